#include "common/UnitStrings.h"

#include <QStringList>

#include <cstdlib>

namespace {

void ReplaceAll(QString &s, const char *from, const char *to)
{
    const QLatin1String f(from);
    const QLatin1String t(to);
    while (s.contains(f))
        s.replace(f, t);
}

// Factor of the SI prefix at the start of a unit; 0 when it is no prefix.
double PrefixFactor(QChar c)
{
    switch (c.unicode()) {
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 0xB5: return 1e-6; // micro sign
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    default: return 0;
    }
}

QString StripAll(const QString &text, QChar c)
{
    if (text.size() == 1)
        return text;
    QString result = text;
    result.remove(c);
    return result;
}

// True when the whole text is one parenthesised group: "(m*s)", but not
// "(a)*(b)", whose first and last parentheses do not belong together.
bool EnclosedInParentheses(const QString &s)
{
    if (!s.startsWith(QLatin1Char('(')) || !s.endsWith(QLatin1Char(')')))
        return false;
    int depth = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s.at(i) == QLatin1Char('('))
            ++depth;
        else if (s.at(i) == QLatin1Char(')') && --depth == 0)
            return i == s.size() - 1;
    }
    return false;
}

} // namespace

QString SimplifyUnit(const QString &unit)
{
    QString u = unit;
    // Factors of 1 go first. Left to right, x/1*y is x*y and x*1/y is x/y.
    for (;;) {
        const QString before = u;
        ReplaceAll(u, "/1*", "*");
        ReplaceAll(u, "*1/", "/");
        while (u.startsWith(QLatin1String("1*")))
            u.remove(0, 2);
        if (u == before)
            break;
    }
    if (u.contains(QLatin1Char('(')) || !u.contains(QLatin1Char('/')))
        return u;

    u.prepend(QLatin1Char('*'));
    if (u.startsWith(QLatin1String("*1/")) || u.startsWith(QLatin1String("*1*")))
        u.remove(0, 2);
    QStringList numerator;
    QStringList denominator;
    qsizetype i = 0;
    while (i < u.size()) {
        const bool divides = u.at(i) == QLatin1Char('/');
        qsizetype end = i + 1;
        while (end < u.size() && u.at(end) != QLatin1Char('*') && u.at(end) != QLatin1Char('/'))
            ++end;
        const QString factor = u.mid(i + 1, end - i - 1);
        // An empty factor ("m//s") stands for nothing.
        if (!factor.isEmpty())
            (divides ? denominator : numerator).append(factor);
        i = end;
    }
    QString below = denominator.join(QLatin1Char('*'));
    if (denominator.size() > 1)
        below = QLatin1Char('(') + below + QLatin1Char(')');
    QString above = numerator.join(QLatin1Char('*'));
    if (above.isEmpty())
        above = QStringLiteral("1");
    if (below.isEmpty())
        return above;
    return above + QLatin1Char('/') + below;
}

QString MultiplyUnits(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return SimplifyUnit(b);
    if (b.isEmpty())
        return SimplifyUnit(a);
    return SimplifyUnit(a + QLatin1Char('*') + b);
}

QString DivideUnits(const QString &a, const QString &b)
{
    if (b.isEmpty())
        return SimplifyUnit(a);
    QString divisor = b;
    if (!divisor.contains(QLatin1Char('('))) {
        // Dividing by a chain divides by each of its factors: a/(m*s) = a/m/s.
        for (QChar &c : divisor) {
            if (c == QLatin1Char('*'))
                c = QLatin1Char('/');
            else if (c == QLatin1Char('/'))
                c = QLatin1Char('*');
        }
    } else if (!EnclosedInParentheses(divisor)) {
        divisor = QLatin1Char('(') + divisor + QLatin1Char(')');
    }
    return SimplifyUnit((a.isEmpty() ? QStringLiteral("1/") : a + QLatin1Char('/')) + divisor);
}

double UnitRatio(const QString &u1, const QString &u2)
{
    const qsizetype l1 = u1.size();
    const qsizetype l2 = u2.size();
    const qsizetype n = l1 == l2 ? l1 - 1 : std::min(l1, l2);
    if (n <= 0 || std::abs(l1 - l2) > 1 || u1.right(n) != u2.right(n))
        return 1;
    auto factor = [n](const QString &u) { return u.size() == n ? 1.0 : PrefixFactor(u.at(0)); };
    const double f1 = factor(u1);
    const double f2 = factor(u2);
    if (f1 == 0 || f2 == 0)
        return 1;
    return f1 / f2;
}

QString StripUnderscores(const QString &text)
{
    return StripAll(text, QLatin1Char('_'));
}

QString StripCarets(const QString &text)
{
    return StripAll(text, QLatin1Char('^'));
}

QString SpecialCharsToMarkup(const QString &text)
{
    QString result;
    result.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i > 0 && text.at(i - 1) == QLatin1Char('&')) {
            result += c;
            continue;
        }
        switch (c.unicode()) {
        case 0xB5: // micro sign: Greek mu of the Symbol page
            result += QLatin1String("&m");
            break;
        case 0xB0: // degree sign, taken from the Symbol page at the same code
        case 0xB1: // plus-minus sign, likewise
            result += QLatin1Char('&');
            result += c;
            break;
        case 0xB2: // superscript two
            result += QLatin1String("^2");
            break;
        case 0xA9: // copyright sign, at 0xD3 on the Symbol page
            result += QLatin1Char('&');
            result += QChar(0xD3);
            break;
        default: result += c; break;
        }
    }
    return result;
}
