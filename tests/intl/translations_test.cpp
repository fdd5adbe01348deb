// Every visible text has a translation in every language, and the compiled
// translations are what the program loads.
#include "intl/Intl.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

const char *const Languages[] = {"de", "en", "fr", "es", "it"};

QString TranslationSource(const char *language)
{
    return QStringLiteral(ZARN_SOURCE_DIR "/resources/translations/zarn_%1.ts").arg(QString::fromLatin1(language));
}

// Source texts of the messages that have no finished translation.
QStringList UntranslatedTexts(const QString &tsFile)
{
    QFile file(tsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(cannot read %1)").arg(tsFile)};
    QStringList untranslated;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (!xml.readNextStartElement())
            continue;
        if (xml.name() == QLatin1StringView("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1StringView("translation")) {
            const QString type = xml.attributes().value(QLatin1StringView("type")).toString();
            const QString text = xml.readElementText();
            if (type == QLatin1StringView("unfinished") || (text.isEmpty() && !source.isEmpty()))
                untranslated << source;
        }
    }
    return untranslated;
}

} // namespace

TEST(Translations, EveryTextInTheCodeIsTranslatedInEveryLanguage)
{
    // lupdate collects the texts of today's code into copies of the files:
    // a text added without translating it shows up as unfinished.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList copies;
    for (const char *language : Languages) {
        const QString copy = dir.filePath(QStringLiteral("zarn_%1.ts").arg(QString::fromLatin1(language)));
        ASSERT_TRUE(QFile::copy(TranslationSource(language), copy)) << language;
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        copies << copy;
    }
    QProcess lupdate;
    lupdate.setWorkingDirectory(QStringLiteral(ZARN_SOURCE_DIR));
    lupdate.start(QStringLiteral(LUPDATE_PATH),
                  QStringList{QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
                              QStringLiteral("src"), QStringLiteral("app"), QStringLiteral("-ts")}
                      + copies);
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    for (const QString &copy : copies) {
        const QStringList missing = UntranslatedTexts(copy);
        EXPECT_TRUE(missing.isEmpty()) << QFileInfo(copy).fileName().toStdString()
                                       << " lacks: " << missing.join(QStringLiteral(" | ")).toStdString()
                                       << "\n(run the zarn_lupdate target and translate them)";
    }
}

TEST(Translations, EveryLanguageLoadsItsCompiledTranslations)
{
    const QList<TIntlLanguage> languages = ZarnLanguages();
    const char *const settings[] = {"Einstellungen", "Settings", "Réglages", "Ajustes", "Impostazioni"};
    ASSERT_EQ(languages.size(), 5);
    for (int i = 0; i < languages.size(); ++i) {
        QTranslator translator;
        ASSERT_TRUE(translator.load(languages.at(i).Translation)) << languages.at(i).Translation.toStdString();
        EXPECT_EQ(translator.translate("TSettingsForm", "Settings"), QString::fromUtf8(settings[i]))
            << languages.at(i).LanguageName.toStdString();
    }
}
