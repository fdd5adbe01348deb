// The languages of the main window with their locale values and texts.
#include "intl/Intl.h"

namespace {

QStringList Words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}

struct TLanguageRow
{
    int Id;
    const char *Name, *Help, *Translation, *QtTranslation;
    char16_t Decimal, Thousand, Date, Time;
    const char *ShortDate, *LongDate, *ShortTime, *LongTime, *Currency, *Am, *Pm;
    int CurrencyFormat, NegCurrFormat;
    const char *ShortMonths, *LongMonths, *ShortDays, *LongDays; // days from Sunday
    const char *Buttons;  // Yes No OK Cancel Abort Retry Ignore All Help, separated by '|'
    const char *Captions; // Warning Error Information Confirmation
};

// Locale values as the program has always stored them (the French thousand
// separator included).
const TLanguageRow Rows[] = {
    {BaseLanguageId,
     "Deutsch",
     "HILFE",
     ":/i18n/zarn_de.qm",
     "qtbase_de",
     u',',
     u'.',
     u'.',
     u':',
     "dd.MM.yyyy",
     "dddd, d. mmmm yyyy",
     "hh:mm",
     "hh:mm:ss",
     "DM",
     "",
     "",
     3,
     8,
     "Jan Feb Mär Apr Mai Jun Jul Aug Sep Okt Nov Dez",
     "Januar Februar März April Mai Juni Juli August September Oktober November Dezember",
     "So Mo Di Mi Do Fr Sa",
     "Sonntag Montag Dienstag Mittwoch Donnerstag Freitag Samstag",
     "&Ja|&Nein|OK|Abbruch|&Abbrechen|&Wiederholen|&Ignorieren|&Alle|&Hilfe",
     "Warnung|Fehler|Information|Bestätigung"},
    {20037,
     "English",
     "HELP",
     ":/i18n/zarn_en.qm",
     "qtbase_en",
     u'.',
     u',',
     u'-',
     u':',
     "MM/DD/YYYY",
     "dddd, mmmm d, yyyy",
     "HH:NN",
     "HH:NN:SS",
     "$US",
     "AM",
     "PM",
     0,
     0,
     "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec",
     "January February March April May June July August September October November December",
     "Sun Mon Tue Wed Thu Fri Sat",
     "Sunday Monday Tuesday Wednesday Thursday Friday Saturday",
     "&Yes|&No|OK|Cancel|&Abort|&Retry|&Ignore|&All|&Help",
     "Warning|Error|Information|Confirm"},
    {21062,
     "Français",
     "AIDE",
     ":/i18n/zarn_fr.qm",
     "qtbase_fr",
     u',',
     u'#',
     u'/',
     u':',
     "DD/MM/YYYY",
     "dddd d mmmm yyyy",
     "HH:NN",
     "HH:NN:SS",
     "FF",
     "",
     "",
     3,
     8,
     "jan fév mar avr mai jun jul aoû sep oct nov déc",
     "janvier février mars avril mai juin juillet août septembre octobre novembre décembre",
     "dim lun mar mer jeu ven sam",
     "dimanche lundi mardi mercredi jeudi vendredi samedi",
     "&Oui|&Non|OK|Annuler|&Abandonner|&Réessayer|&Ignorer|&Tous|Aid&e",
     "Avertissement|Erreur|Information|Confirmation"},
    {20563,
     "Español",
     "AYUDA",
     ":/i18n/zarn_es.qm",
     "qtbase_es",
     u',',
     u'.',
     u'/',
     u':',
     "dd.MM.yyyy",
     "dddd, d' de 'mmmm' de 'yyyy",
     "h:mm",
     "h:mm:ss",
     "Pts",
     "",
     "",
     3,
     8,
     "ene feb mar abr may jun jul ago sep oct nov dic",
     "enero febrero marzo abril mayo junio julio agosto septiembre octubre noviembre diciembre",
     "dom lun mar mié jue vie sáb",
     "domingo lunes martes miércoles jueves viernes sábado",
     "&Sí|&No|Aceptar|Cancelar|&Anular|&Reintentar|&Ignorar|&Todo|A&yuda",
     "Advertencia|Error|Información|Confirmación"},
    {21577,
     "Italiano",
     "AIUTO",
     ":/i18n/zarn_it.qm",
     "qtbase_it",
     u',',
     u'.',
     u'.',
     u':',
     "MM.DD.YYYY",
     "dddd d mmmm yyyy",
     "hh:mm",
     "hh:mm:ss",
     "LIR",
     "",
     "",
     2,
     9,
     "gen feb mar apr mag giu lug ago set ott nov dic",
     "gennaio febbraio marzo aprile maggio giugno luglio agosto settembre ottobre novembre dicembre",
     "dom lun mar mer gio ven sab",
     "domenica lunedì martedì mercoledì giovedì venerdì sabato",
     "&Sì|&No|OK|Annulla|&Interrompi|&Riprova|I&gnora|&Tutti|&Aiuto",
     "Avviso|Errore|Informazione|Conferma"},
};

} // namespace

QList<TIntlLanguage> ZarnLanguages()
{
    QList<TIntlLanguage> languages;
    for (const TLanguageRow &row : Rows) {
        TIntlLanguage language;
        language.LanguageId = row.Id;
        language.LanguageName = QString::fromUtf8(row.Name);
        language.HelpFile = QString::fromUtf8(row.Help);
        language.Translation = QString::fromUtf8(row.Translation);
        language.QtTranslation = QString::fromUtf8(row.QtTranslation);
        TFormatSettings &l = language.Locale;
        l.DecimalSeparator = QChar(row.Decimal);
        l.ThousandSeparator = QChar(row.Thousand);
        l.DateSeparator = QChar(row.Date);
        l.TimeSeparator = QChar(row.Time);
        l.ShortDateFormat = QString::fromUtf8(row.ShortDate);
        l.LongDateFormat = QString::fromUtf8(row.LongDate);
        l.ShortTimeFormat = QString::fromUtf8(row.ShortTime);
        l.LongTimeFormat = QString::fromUtf8(row.LongTime);
        l.CurrencyString = QString::fromUtf8(row.Currency);
        l.CurrencyFormat = row.CurrencyFormat;
        l.NegCurrFormat = row.NegCurrFormat;
        l.CurrencyDecimals = 2;
        l.TimeAMString = QString::fromUtf8(row.Am);
        l.TimePMString = QString::fromUtf8(row.Pm);
        l.ShortMonthNames = Words(row.ShortMonths);
        l.LongMonthNames = Words(row.LongMonths);
        l.ShortDayNames = Words(row.ShortDays);
        l.LongDayNames = Words(row.LongDays);
        const QStringList buttons = QString::fromUtf8(row.Buttons).split(QLatin1Char('|'));
        const QStringList captions = QString::fromUtf8(row.Captions).split(QLatin1Char('|'));
        TIntlMessageTexts &m = language.Messages;
        m.Yes = buttons.at(0);
        m.No = buttons.at(1);
        m.OK = buttons.at(2);
        m.Cancel = buttons.at(3);
        m.Abort = buttons.at(4);
        m.Retry = buttons.at(5);
        m.Ignore = buttons.at(6);
        m.All = buttons.at(7);
        m.Help = buttons.at(8);
        m.Warning = captions.at(0);
        m.Error = captions.at(1);
        m.Information = captions.at(2);
        m.Confirmation = captions.at(3);
        languages << language;
    }
    return languages;
}
