#include "common/FormatSettings.h"

#include "common/NumberText.h"

#include <QLocale>

namespace {

TFormatSettings SystemFormatSettings()
{
    const QLocale locale = QLocale::system();
    TFormatSettings s;
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    s.DecimalSeparator = point.isEmpty() ? QChar(u'.') : point.at(0);
    s.ThousandSeparator = group.isEmpty() ? QChar(u',') : group.at(0);
    s.CurrencyString = locale.currencySymbol();
    s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, d mmmm yyyy");
    s.ShortTimeFormat = QStringLiteral("hh:nn");
    s.LongTimeFormat = QStringLiteral("hh:nn:ss");
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int month = 1; month <= 12; ++month) {
        s.ShortMonthNames << locale.monthName(month, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(month, QLocale::LongFormat);
    }
    // Sunday first, as the day-name lists are kept.
    for (int day : {7, 1, 2, 3, 4, 5, 6}) {
        s.ShortDayNames << locale.dayName(day, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(day, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings &CurrentSettings()
{
    static TFormatSettings settings = SystemFormatSettings();
    return settings;
}

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString NameAt(const QStringList &names, int index)
{
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

bool StartsWithNoCase(const QString &text, qsizetype at, QLatin1StringView word)
{
    return text.mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

class TDateTimeFormatter
{
public:
    TDateTimeFormatter(const QDateTime &value, const TFormatSettings &settings) : FValue(value), FSettings(settings) {}

    void Append(const QString &format, int depth)
    {
        // A date format that names itself (ddddd inside ShortDateFormat)
        // must not recurse for ever.
        if (depth > 2)
            return;
        const bool twelveHours = UsesTwelveHours(format);
        QChar lastLetter;
        qsizetype i = 0;
        while (i < format.size()) {
            const QChar c = format.at(i);
            QChar token = c.toUpper();
            if (token.isLetter() && token.unicode() < 128) {
                if (token == u'M' && lastLetter == u'H')
                    token = QChar(u'N');
                lastLetter = token;
            }
            const qsizetype run = RunLength(format, i);
            switch (token.unicode()) {
            case u'"':
            case u'\'': {
                const qsizetype end = format.indexOf(c, i + 1);
                const qsizetype stop = end < 0 ? format.size() : end;
                FOut += format.mid(i + 1, stop - i - 1);
                i = end < 0 ? format.size() : end + 1;
                continue;
            }
            case u'/': FOut += FSettings.DateSeparator; break;
            case u':': FOut += FSettings.TimeSeparator; break;
            case u'C':
                Append(FSettings.ShortDateFormat, depth + 1);
                if (FValue.time() != QTime(0, 0)) {
                    FOut += QLatin1Char(' ');
                    Append(FSettings.LongTimeFormat, depth + 1);
                }
                break;
            case u'D':
                AppendDay(run, depth);
                i += run;
                continue;
            case u'M':
                if (run >= 4)
                    FOut += NameAt(FSettings.LongMonthNames, FValue.date().month() - 1);
                else if (run == 3)
                    FOut += NameAt(FSettings.ShortMonthNames, FValue.date().month() - 1);
                else
                    FOut += run == 2 ? TwoDigits(FValue.date().month()) : QString::number(FValue.date().month());
                i += run;
                continue;
            case u'Y':
                FOut += run <= 2 ? TwoDigits(FValue.date().year() % 100)
                                 : QStringLiteral("%1").arg(FValue.date().year(), 4, 10, QLatin1Char('0'));
                i += run;
                continue;
            case u'H': {
                int hour = FValue.time().hour();
                if (twelveHours) {
                    hour %= 12;
                    if (hour == 0)
                        hour = 12;
                }
                FOut += run >= 2 ? TwoDigits(hour) : QString::number(hour);
                i += std::min<qsizetype>(run, 2);
                continue;
            }
            case u'N':
                FOut += run >= 2 ? TwoDigits(FValue.time().minute()) : QString::number(FValue.time().minute());
                i += std::min<qsizetype>(run, 2);
                continue;
            case u'S':
                FOut += run >= 2 ? TwoDigits(FValue.time().second()) : QString::number(FValue.time().second());
                i += std::min<qsizetype>(run, 2);
                continue;
            case u'Z':
                FOut += run >= 3 ? QStringLiteral("%1").arg(FValue.time().msec(), 3, 10, QLatin1Char('0'))
                                 : QString::number(FValue.time().msec());
                i += run >= 3 ? 3 : 1;
                continue;
            case u'T':
                Append(run >= 2 ? FSettings.LongTimeFormat : FSettings.ShortTimeFormat, depth + 1);
                i += std::min<qsizetype>(run, 2);
                continue;
            case u'A': i += AppendAmPm(format, i); continue;
            default: FOut += c; break;
            }
            ++i;
        }
    }

    QString Text() const { return FOut; }

private:
    static qsizetype RunLength(const QString &format, qsizetype at)
    {
        const QChar c = format.at(at).toUpper();
        qsizetype end = at + 1;
        while (end < format.size() && format.at(end).toUpper() == c)
            ++end;
        return end - at;
    }

    static bool UsesTwelveHours(const QString &format)
    {
        for (qsizetype i = 0; i < format.size(); ++i) {
            if (StartsWithNoCase(format, i, QLatin1StringView("am/pm"))
                || StartsWithNoCase(format, i, QLatin1StringView("a/p"))
                || StartsWithNoCase(format, i, QLatin1StringView("ampm")))
                return true;
        }
        return false;
    }

    void AppendDay(qsizetype run, int depth)
    {
        const QDate date = FValue.date();
        const int weekday = date.dayOfWeek() % 7; // Sunday 0
        switch (run) {
        case 1: FOut += QString::number(date.day()); break;
        case 2: FOut += TwoDigits(date.day()); break;
        case 3: FOut += NameAt(FSettings.ShortDayNames, weekday); break;
        case 4: FOut += NameAt(FSettings.LongDayNames, weekday); break;
        case 5: Append(FSettings.ShortDateFormat, depth + 1); break;
        default: Append(FSettings.LongDateFormat, depth + 1); break;
        }
    }

    qsizetype AppendAmPm(const QString &format, qsizetype at)
    {
        const bool morning = FValue.time().hour() < 12;
        if (StartsWithNoCase(format, at, QLatin1StringView("am/pm"))) {
            // The case of the specifier is the case of the text.
            const QString text = format.mid(morning ? at : at + 3, 2);
            FOut += text;
            return 5;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("a/p"))) {
            FOut += format.at(morning ? at : at + 2);
            return 3;
        }
        if (StartsWithNoCase(format, at, QLatin1StringView("ampm"))) {
            FOut += morning ? FSettings.TimeAMString : FSettings.TimePMString;
            return 4;
        }
        FOut += format.at(at);
        return 1;
    }

    const QDateTime &FValue;
    const TFormatSettings &FSettings;
    QString FOut;
};

} // namespace

const TFormatSettings &FormatSettings()
{
    return CurrentSettings();
}

void SetFormatSettings(const TFormatSettings &settings)
{
    CurrentSettings() = settings;
    SetDecimalSeparator(settings.DecimalSeparator);
}

QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &settings)
{
    TDateTimeFormatter formatter(value, settings);
    formatter.Append(format.isEmpty() ? QStringLiteral("c") : format, 0);
    return formatter.Text();
}
