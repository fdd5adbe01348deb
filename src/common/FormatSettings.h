#pragma once
// The program-wide formatting settings of display text: separators, date and
// time formats, month and day names. The language manager replaces them when
// the user picks a language; display code reads them here, so that it needs
// no knowledge of languages. Machine-readable text never uses them.
#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>

struct TFormatSettings
{
    QString CurrencyString;
    int CurrencyFormat = 0;
    int NegCurrFormat = 0;
    int CurrencyDecimals = 2;
    QChar DecimalSeparator{u'.'};
    QChar ThousandSeparator{u','};
    QChar DateSeparator{u'/'};
    QChar TimeSeparator{u':'};
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QString TimeAMString;
    QString TimePMString;
    QStringList ShortMonthNames; // 12, January first
    QStringList LongMonthNames;  // 12
    QStringList ShortDayNames;   // 7, Sunday first
    QStringList LongDayNames;    // 7
};

// The settings in force. Before any language is chosen they describe the
// system's locale.
const TFormatSettings &FormatSettings();
// Makes `settings` the settings in force; the decimal separator of number
// text follows.
void SetFormatSettings(const TFormatSettings &settings);

// Formats a date and time by a format string of the classic kind, letters
// case-insensitive: d, dd (day), ddd, dddd (short and long day name), ddddd
// (short date format), dddddd (long date format), m, mm (month, or minute
// right after an hour), mmm, mmmm (month names), yy, yyyy, h, hh, n, nn
// (minute), s, ss, z, zzz (milliseconds), t (short time format), tt (long
// time format), am/pm, a/p, ampm; "/" and ":" become the date and time
// separators; text in quotes is copied as it stands. An empty format gives
// the short date format followed by the long time format.
QString FormatDateTime(const QString &format, const QDateTime &value, const TFormatSettings &settings = FormatSettings());
