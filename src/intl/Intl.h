#pragma once
// The languages of the program and the one in use. A language carries its
// locale settings (separators, date and time formats, month and day names),
// its message-box texts, its help folder and its compiled translations.
// Selecting one makes its settings program-wide and installs its
// translations, which sends every live window a LanguageChange event: each
// window retranslates itself in place, so positions and sizes stay.
#include "common/FormatSettings.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QTranslator;

// The base language (German, the language every window starts in) and the
// identifier that stands for "no fixed language".
constexpr int BaseLanguageId = 10;
constexpr int NoLanguageId = -2;

// A language identifier is its two-letter code, first letter in the low
// byte, both upper case: EN = 0x4E45 = 20037. "DFM" is the base language.
int LanguageIdFromCode(const QString &code);
QString CodeFromLanguageId(int id);

struct TIntlMessageTexts
{
    QString Yes, No, OK, Cancel, Abort, Retry, Ignore, All, Help;
    QString Warning, Error, Information, Confirmation;
};

struct TIntlLanguage
{
    int LanguageId = BaseLanguageId;
    QString LanguageName;
    // Folder of the help pages (HILFE, HELP, ...).
    QString HelpFile;
    // Compiled translations (a resource path); empty: the texts of the code.
    QString Translation;
    // Qt's own catalogue for the texts of its dialogs and standard buttons
    // (file dialogs, print dialog): its base name in Qt's translations
    // folder, "qtbase_de"; empty: Qt's English texts.
    QString QtTranslation;
    TFormatSettings Locale;
    TIntlMessageTexts Messages;
};

// The five languages the program offers, in list order: Deutsch, English,
// Français, Español, Italiano.
QList<TIntlLanguage> ZarnLanguages();

// The one process-wide language list and the language in use.
class TIntlLanguagesList
{
public:
    static TIntlLanguagesList &Instance();
    ~TIntlLanguagesList();

    // Replaces the list (the current index becomes 0, nothing is shown yet:
    // the next selection installs its translations even for index 0).
    void SetLanguages(const QList<TIntlLanguage> &languages);
    int Count() const { return int(FLanguages.size()); }
    const TIntlLanguage &Item(int index) const;

    int CurrentIndex() const { return FCurrent; }
    // The current language's identifier; the base language when the list is
    // empty.
    int CurrentId() const;
    const TIntlLanguage *Current() const;
    // -2 stands for the current index; -1: not found.
    int IndexOfId(int id) const;
    // Case-insensitive; -1: not found.
    int IndexOfName(const QString &name) const;

    // Selects language `index`. The one already shown (or -1) only has its
    // locale settings applied again; an index outside the list raises
    // EListIndexError. Otherwise its settings become program-wide and its
    // translations replace the former ones.
    void SelectIndex(int index);
    // Selects by identifier; an identifier not in the list changes nothing
    // but the locale settings of the current language.
    void SelectId(int id);

    // Called after every selection that changed the language (for help
    // folders, message-box texts and the language lists of dialogs).
    std::function<void()> OnLanguageChanged;
    // Called whenever the list itself was replaced.
    std::function<void()> OnLanguagesChanged;

private:
    TIntlLanguagesList() = default;
    void ApplyLocale(int index);

    QList<TIntlLanguage> FLanguages;
    int FCurrent = 0;
    int FShown = -1; // the language whose translations are installed
    std::unique_ptr<QTranslator> FTranslator;
    std::unique_ptr<QTranslator> FQtTranslator;
};

// The folder Qt's own catalogues are loaded from (qt6-translations-l10n
// fills it).
QString QtTranslationsFolder();

// Shortcuts for the current language's texts and settings.
const TIntlMessageTexts &CurrentMessageTexts();
