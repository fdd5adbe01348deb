#include "displays/StatusValue.h"

#include "components/MathCtrls.h"
#include "common/NumberText.h"
#include "common/ZarnErrors.h"

#include <QFont>
#include <QRegularExpression>

namespace {

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ');
}

// Ends a unit text: the next blank, or a list separator between results.
bool EndsUnit(QChar c)
{
    return IsBlank(c) || c == QLatin1Char(',') || c == QLatin1Char(';');
}

int SkipBlanks(const QString &text, int i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

// The end of the unit text that starts after the number ending at `end`, or
// `end` when none follows: a word that is itself followed by "=" is the next
// result's symbol, not a unit.
int UnitEnd(const QString &text, int end)
{
    if (end < text.size() && EndsUnit(text[end]) && !IsBlank(text[end]))
        return end;
    const int start = SkipBlanks(text, end);
    int stop = start;
    while (stop < text.size() && !EndsUnit(text[stop]))
        ++stop;
    if (stop == start || text[start].isDigit() || text[start] == QLatin1Char('='))
        return end;
    const int next = SkipBlanks(text, stop);
    if (next < text.size() && text[next] == QLatin1Char('='))
        return end;
    return stop;
}

} // namespace

TStatusValue StatusValueAt(const QString &text, int index)
{
    static const QRegularExpression number(QStringLiteral("[+-]?(?:\\d+(?:[.,]\\d*)?|[.,]\\d+)(?:[eE][+-]?\\d+)?"));
    TStatusValue result;
    if (index < 0 || index >= text.size())
        return result;
    for (int equals = text.indexOf(QLatin1Char('=')); equals >= 0 && equals < index;
         equals = text.indexOf(QLatin1Char('='), equals + 1)) {
        const int start = SkipBlanks(text, equals + 1);
        const QRegularExpressionMatch match =
            number.match(text, start, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        if (!match.hasMatch())
            continue;
        QString digits = match.captured(0);
        const bool stripped = digits.endsWith(QLatin1Char('.')) || digits.endsWith(QLatin1Char(','));
        if (stripped)
            digits.chop(1);
        const int end = start + digits.size();
        if (index < start || index >= end)
            continue;
        try {
            result.Value = ParseNumber(digits);
        } catch (const EConvertError &) {
            return result;
        }
        result.Found = true;
        // A point or comma right behind the number ends a sentence or a list,
        // so what follows it is no unit of this number.
        result.Text = stripped ? digits : text.mid(start, UnitEnd(text, end) - start);
        return result;
    }
    return result;
}

int MarkupIndexAt(const QFont &font, const QString &text, int x, const QPaintDevice *device)
{
    if (x < 0 || text.isEmpty())
        return -1;
    // The width of a prefix grows with its length (markup characters add
    // nothing), so the character under x is the last one whose prefix ends
    // at or before x: found by halving instead of measuring every prefix.
    int low = 0, high = text.size(); // width(left(low)) <= x < width(left(high))?
    if (MathTextWidth(font, text, device) <= x)
        return -1;
    while (high - low > 1) {
        const int middle = (low + high) / 2;
        if (MathTextWidth(font, text.left(middle), device) <= x)
            low = middle;
        else
            high = middle;
    }
    return high - 1;
}
