// The help's pages in every language: each context and guide is there, every
// picture and link a page shows is found, and every menu item or button a
// guide names (in bold) is a text the program shows in that language, so the
// guides cannot drift from the menus. Then the help window: its contents
// list, its search, its pictures, and F1 on each tab opening the tab's guide.
#include "control/HelpViewer.h"
#include "intl/Intl.h"
#include "control/StringRessource.h"
#include "common/SettingsStore.h"
#include "TemporarySettings.h"
#include "control/ZarnMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSet>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct TLanguage
{
    int Index;
    const char *Folder;
    const char *Code; // of the translation file and of docs/screenshots/<code>
};
const TLanguage Languages[] = {
    {1, "HILFE", "de"}, {2, "HELP", "en"}, {3, "AIDE", "fr"}, {4, "AIUTO", "it"}, {6, "AYUDA", "es"},
};

// The contexts the program opens: the reference's anchors and the guides.
const int ReferenceContexts[] = {10,  15,  30,  100, 101, 102, 111, 112, 113, 114, 115, 116, 117, 118, 119,
                                 120, 121, 122, 123, 124, 131, 132, 133, 134, 140, 150, 151, 160, 170};

QString Read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

QString PagePath(const TLanguage &language, const char *file)
{
    return QStringLiteral(":/help/%1/%2").arg(QLatin1String(language.Folder), QLatin1String(file));
}

// A text as a reader sees it in a menu: without the accelerator marks (a
// doubled "&" is one "&"), the trailing colon of a label or the dots of an
// item that opens a dialog.
QString Shown(QString text)
{
    text.replace(QLatin1String("&&"), QChar(0xE000));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(0xE000), QLatin1Char('&'));
    text = text.trimmed();
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text.trimmed();
}

// Every text of the program in one language, as shown.
QSet<QString> ProgramTexts(const TLanguage &shown)
{
    const char *code = shown.Code;
    QFile file(QStringLiteral(ZARN_SOURCE_DIR "/resources/translations/zarn_%1.ts").arg(QLatin1String(code)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    QSet<QString> texts;
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == QLatin1String("translation")) {
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            texts.insert(Shown(translation.isEmpty() ? source : translation));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // The message boxes' buttons, which each language brings with its locale.
    for (const TIntlLanguage &language : ZarnLanguages()) {
        if (language.HelpFile != QLatin1String(shown.Folder))
            continue;
        const TIntlMessageTexts &m = language.Messages;
        for (const QString &button : {m.Yes, m.No, m.OK, m.Cancel, m.Abort, m.Retry, m.Ignore, m.All, m.Help})
            texts.insert(Shown(button));
    }
    // The print button's two items, German in every language.
    texts.insert(QStringLiteral("Diagramm drucken"));
    texts.insert(QStringLiteral("Tabelle drucken"));
    return texts;
}

// The targets of a page's pictures and links, as written in it.
struct TReference
{
    QString Target;
    bool Picture;
};
QList<TReference> References(const QString &text, bool markdown)
{
    QList<TReference> out;
    static const QRegularExpression mdPicture(QStringLiteral(R"(!\[[^\]]*\]\(([^)\s]+)\))"));
    static const QRegularExpression mdLink(QStringLiteral(R"((?<!!)\[[^\]]*\]\(([^)\s]+)\))"));
    static const QRegularExpression htmlPicture(QStringLiteral(R"x(<img[^>]*\ssrc="([^"]+)")x"));
    static const QRegularExpression htmlLink(QStringLiteral(R"x(<a[^>]*\shref="([^"]+)")x"));
    const auto collect = [&](const QRegularExpression &pattern, bool picture) {
        for (auto it = pattern.globalMatch(text); it.hasNext();)
            out.append({it.next().captured(1), picture});
    };
    collect(htmlPicture, true);
    collect(htmlLink, false);
    if (markdown) {
        collect(mdPicture, true);
        collect(mdLink, false);
    }
    return out;
}

} // namespace

TEST(HelpPages, EveryPageAndContextInEveryLanguage)
{
    for (const TLanguage &language : Languages) {
        for (const THelpPage &page : HelpPages())
            EXPECT_TRUE(QFile::exists(PagePath(language, page.File))) << language.Folder << '/' << page.File;
        const QString reference = Read(PagePath(language, "zarn.html"));
        for (int context : ReferenceContexts) {
            EXPECT_EQ(HelpPageUrl(language.Index, context).path(),
                      QStringLiteral("/help/%1/zarn.html").arg(QLatin1String(language.Folder)));
            EXPECT_TRUE(reference.contains(QStringLiteral("name=\"%1\"").arg(context)))
                << language.Folder << " context " << context;
        }
        // Each tab's context opens the guide to its experiment.
        const char *guides[] = {"bragg.md", "planck.md", "transmission.md", "moseley.md"};
        for (int tab = 0; tab < 4; ++tab) {
            EXPECT_EQ(HelpPageUrl(language.Index, TabHelpContext(tab)),
                      QUrl(QStringLiteral("qrc") + PagePath(language, guides[tab])))
                << language.Folder << " tab " << tab;
        }
    }
}

// Every picture and page a page refers to is embedded in the program, and
// lies where the same relative path finds it in the source tree (where the
// README's links show the guides).
TEST(HelpPages, EveryPictureAndLinkIsFound)
{
    for (const TLanguage &language : Languages) {
        int pictures = 0;
        for (const THelpPage &page : HelpPages()) {
            const QString file = QString::fromLatin1(page.File);
            const QUrl base(QStringLiteral("qrc") + PagePath(language, page.File));
            const QString sourceFolder =
                QStringLiteral(ZARN_SOURCE_DIR "/resources/help/") + QLatin1String(language.Folder);
            for (const TReference &reference :
                 References(Read(PagePath(language, page.File)), file.endsWith(QLatin1String(".md")))) {
                const QUrl target(reference.Target);
                if (!target.scheme().isEmpty() || reference.Target.startsWith(QLatin1Char('#')))
                    continue; // a web address, or a place on the same page
                const QString path = base.resolved(target).path();
                EXPECT_TRUE(QFile::exists(QLatin1Char(':') + path))
                    << language.Folder << '/' << page.File << " shows " << reference.Target.toStdString()
                    << ", not embedded";
                EXPECT_TRUE(QFileInfo::exists(QDir(sourceFolder).filePath(target.path())))
                    << language.Folder << '/' << page.File << " shows " << reference.Target.toStdString()
                    << ", not in the source tree";
                if (reference.Picture) {
                    ++pictures;
                    EXPECT_FALSE(QImage(QLatin1Char(':') + path).isNull()) << path.toStdString();
                }
            }
        }
        EXPECT_GE(pictures, 8) << language.Folder << ": the guides show their screenshots";
        // Each experiment guide shows its tab as the language's window shows it.
        for (const char *tab : {"bragg", "planck", "transmission", "moseley"}) {
            const QString guide = Read(PagePath(language, (std::string(tab) + ".md").c_str()));
            EXPECT_TRUE(guide.contains(
                QStringLiteral("docs/screenshots/%1/%2.png").arg(QLatin1String(language.Code), QLatin1String(tab))))
                << language.Folder << '/' << tab << ".md";
        }
    }
}

// A guide writes the program's own texts (menu items, buttons, tabs, dialog
// pages) in bold, a menu path as "A > B"; each must be a text the program
// shows in the guide's language.
TEST(HelpPages, MenuItemsNamedInTheGuidesAreTheProgramsTexts)
{
    static const QRegularExpression bold(QStringLiteral(R"(\*\*(.+?)\*\*)"));
    for (const TLanguage &language : Languages) {
        const QSet<QString> texts = ProgramTexts(language);
        ASSERT_GT(texts.size(), 100) << language.Code;
        int named = 0;
        for (const THelpPage &page : HelpPages()) {
            if (!QString::fromLatin1(page.File).endsWith(QLatin1String(".md")))
                continue;
            const QString text = Read(PagePath(language, page.File));
            for (auto it = bold.globalMatch(text); it.hasNext();) {
                const QString item = it.next().captured(1);
                for (const QString &part : item.split(QStringLiteral(" > "))) {
                    ++named;
                    EXPECT_TRUE(texts.contains(Shown(part)))
                        << language.Folder << '/' << page.File << ": **" << part.toStdString()
                        << "** is no text of the program in this language";
                }
            }
        }
        EXPECT_GE(named, 30) << language.Folder << ": the guides name the menu items they use";
    }
}

// The check above catches a guide that names a menu item the program does not
// have (here: the English name in the German help).
TEST(HelpPages, ANameTheMenusDoNotHaveIsCaught)
{
    const QSet<QString> german = ProgramTexts(Languages[0]);
    EXPECT_TRUE(german.contains(Shown(QStringLiteral("Kan&te nach Kramers anpassen"))));
    EXPECT_FALSE(german.contains(Shown(QStringLiteral("Fit Kramers &Edge"))));
    EXPECT_TRUE(german.contains(QStringLiteral("Diagramm als Bild exportieren")));
}

TEST(HelpViewer, ContentsListAndSearchInEveryLanguage)
{
    THelpViewer viewer;
    for (const TLanguage &language : Languages) {
        SetHelpLanguage(language.Index);
        viewer.ShowContext(TabHelpContext(1));
        EXPECT_EQ(viewer.Browser()->source().fileName(), QStringLiteral("planck.md")) << language.Folder;
        EXPECT_FALSE(viewer.Browser()->document()->isEmpty());
        // One item per page, with the page's own title, the page shown selected.
        ASSERT_EQ(viewer.Contents()->count(), HelpPages().size()) << language.Folder;
        QSet<QString> titles;
        for (int i = 0; i < viewer.Contents()->count(); ++i)
            titles.insert(viewer.Contents()->item(i)->text());
        EXPECT_EQ(titles.size(), HelpPages().size()) << language.Folder << ": distinct titles";
        EXPECT_FALSE(titles.contains(QString()));
        EXPECT_EQ(viewer.Contents()->currentItem()->data(Qt::UserRole).toString(), QStringLiteral("planck.md"));

        // The search keeps the pages that hold the words; Enter shows them.
        EXPECT_TRUE(viewer.PagesContaining(QStringLiteral("kramers")).contains(QStringLiteral("planck.md")));
        EXPECT_TRUE(viewer.PagesContaining(QStringLiteral("dialout")).contains(QStringLiteral("start.md")));
        viewer.SearchField()->setText(QStringLiteral("kramers λmin"));
        int shown = 0;
        for (int i = 0; i < viewer.Contents()->count(); ++i)
            shown += viewer.Contents()->item(i)->isHidden() ? 0 : 1;
        EXPECT_GE(shown, 1);
        EXPECT_LT(shown, viewer.Contents()->count()) << language.Folder << ": the list keeps only the hits";
        EXPECT_TRUE(viewer.FindNext());
        EXPECT_TRUE(viewer.Browser()->textCursor().hasSelection());
        viewer.SearchField()->setText(QStringLiteral("xyzzy-nowhere"));
        EXPECT_FALSE(viewer.FindNext());
        for (int i = 0; i < viewer.Contents()->count(); ++i)
            EXPECT_TRUE(viewer.Contents()->item(i)->isHidden());
        viewer.SearchField()->clear();
        EXPECT_FALSE(viewer.Contents()->item(0)->isHidden());
        // Ctrl+F from the page goes to the search field.
        QApplication::setActiveWindow(&viewer);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));
        viewer.Browser()->setFocus();
        QTest::keyClick(viewer.Browser(), Qt::Key_F, Qt::ControlModifier);
        EXPECT_TRUE(viewer.SearchField()->hasFocus()) << language.Folder;
    }
    SetHelpLanguage(1);
}

TEST(HelpViewer, ScreenshotsFitTheWindow)
{
    SetHelpLanguage(2);
    THelpViewer viewer;
    viewer.ShowContext(TabHelpContext(0));
    const QVariant picture =
        viewer.Browser()->loadResource(QTextDocument::ImageResource,
                                       viewer.Browser()->source().resolved(
                                           QUrl(QStringLiteral("../../../docs/screenshots/en/bragg.png"))));
    const QImage image = picture.value<QImage>();
    ASSERT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 640);
    EXPECT_GT(image.width(), 300);
    SetHelpLanguage(1);
}

namespace {

class HelpFromTheWindow : public ::testing::Test
{
protected:
    HelpFromTheWindow()
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        Window = std::make_unique<TMainForm>();
    }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idOk};
    std::unique_ptr<TMainForm> Window;
};

} // namespace

// F1 on a tab opens the guide to that tab's experiment, in the language in use.
TEST_F(HelpFromTheWindow, F1OnEachTabOpensItsGuide)
{
    SetHelpLanguage(2);
    Window->show();
    const char *guides[] = {"bragg.md", "planck.md", "transmission.md", "moseley.md"};
    for (int tab = 0; tab < 4; ++tab) {
        Window->ZarnControl()->setCurrentIndex(tab);
        QTest::keyClick(Window.get(), Qt::Key_F1);
        auto *viewer = Window->findChild<THelpViewer *>();
        ASSERT_NE(viewer, nullptr) << tab;
        EXPECT_TRUE(viewer->isVisible());
        EXPECT_EQ(viewer->Context(), TabHelpContext(tab));
        EXPECT_EQ(viewer->Browser()->source().fileName(), QLatin1String(guides[tab])) << tab;
    }
    SetHelpLanguage(1);
}
