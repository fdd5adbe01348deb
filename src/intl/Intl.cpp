#include "intl/Intl.h"

#include "common/ZarnErrors.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int LanguageIdFromCode(const QString &code)
{
    if (code.isEmpty())
        return NoLanguageId;
    const QString upper = code.left(2).toUpper();
    if (code.compare(QLatin1StringView("DFM"), Qt::CaseInsensitive) == 0)
        return BaseLanguageId;
    const int low = upper.at(0).unicode() & 0xFF;
    const int high = upper.size() > 1 ? upper.at(1).unicode() & 0xFF : 0;
    return low | (high << 8);
}

QString CodeFromLanguageId(int id)
{
    if (id == BaseLanguageId)
        return QStringLiteral("dfm");
    const char low = char((id & 0xFF) & ~0x80);
    const char high = char((id >> 8) & 0xFF);
    QString code;
    code += QLatin1Char(low);
    if (high != 0)
        code += QLatin1Char(high);
    return code;
}

TIntlLanguagesList &TIntlLanguagesList::Instance()
{
    static TIntlLanguagesList list;
    return list;
}

TIntlLanguagesList::~TIntlLanguagesList()
{
    // The application may be gone at program end; the translator is then
    // no longer installed anywhere.
    if (QCoreApplication::instance()) {
        if (FTranslator)
            QCoreApplication::removeTranslator(FTranslator.get());
        if (FQtTranslator)
            QCoreApplication::removeTranslator(FQtTranslator.get());
    }
}

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

void TIntlLanguagesList::SetLanguages(const QList<TIntlLanguage> &languages)
{
    FLanguages = languages;
    FCurrent = 0;
    FShown = -1;
    if (OnLanguagesChanged)
        OnLanguagesChanged();
}

const TIntlLanguage &TIntlLanguagesList::Item(int index) const
{
    if (index < 0 || index >= Count())
        throw EListIndexError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return FLanguages.at(index);
}

int TIntlLanguagesList::CurrentId() const
{
    return FLanguages.isEmpty() ? BaseLanguageId : FLanguages.at(FCurrent).LanguageId;
}

const TIntlLanguage *TIntlLanguagesList::Current() const
{
    return FLanguages.isEmpty() ? nullptr : &FLanguages.at(FCurrent);
}

int TIntlLanguagesList::IndexOfId(int id) const
{
    if (id == NoLanguageId)
        return FLanguages.isEmpty() ? -1 : FCurrent;
    for (int i = 0; i < Count(); ++i) {
        if (FLanguages.at(i).LanguageId == id)
            return i;
    }
    return -1;
}

int TIntlLanguagesList::IndexOfName(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FLanguages.at(i).LanguageName.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void TIntlLanguagesList::ApplyLocale(int index)
{
    SetFormatSettings(FLanguages.at(index).Locale);
}

void TIntlLanguagesList::SelectIndex(int index)
{
    if (index == -1 || (index == FCurrent && index == FShown)) {
        if (!FLanguages.isEmpty())
            ApplyLocale(FCurrent);
        return;
    }
    const TIntlLanguage &language = Item(index);
    FCurrent = index;
    ApplyLocale(index);

    // The new translations go in before the old ones come out, so that the
    // windows retranslate once into the new language rather than passing
    // through the texts of the code.
    // Qt's own catalogue goes the same way, for the texts of Qt's dialogs.
    auto translator = std::make_unique<QTranslator>();
    const bool loaded = !language.Translation.isEmpty() && translator->load(language.Translation);
    auto qtTranslator = std::make_unique<QTranslator>();
    const bool qtLoaded =
        !language.QtTranslation.isEmpty() && qtTranslator->load(language.QtTranslation, QtTranslationsFolder());
    if (QCoreApplication::instance()) {
        if (qtLoaded)
            QCoreApplication::installTranslator(qtTranslator.get());
        if (loaded)
            QCoreApplication::installTranslator(translator.get());
        if (FQtTranslator)
            QCoreApplication::removeTranslator(FQtTranslator.get());
        if (FTranslator)
            QCoreApplication::removeTranslator(FTranslator.get());
    }
    FTranslator = loaded ? std::move(translator) : nullptr;
    FQtTranslator = qtLoaded ? std::move(qtTranslator) : nullptr;
    // Qt's dialogs write dates and numbers by the default locale (the file
    // dialog's dates, the print dialog's margins): the language's own.
    if (!language.QtTranslation.isEmpty())
        QLocale::setDefault(QLocale(language.QtTranslation.section(QLatin1Char('_'), 1)));
    FShown = index;
    if (OnLanguageChanged)
        OnLanguageChanged();
}

void TIntlLanguagesList::SelectId(int id)
{
    SelectIndex(IndexOfId(id));
}

const TIntlMessageTexts &CurrentMessageTexts()
{
    static const TIntlMessageTexts none;
    const TIntlLanguage *language = TIntlLanguagesList::Instance().Current();
    return language ? language->Messages : none;
}
