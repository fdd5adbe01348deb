// The about box, the help window and the window utilities.
#include "control/About.h"
#include "link/FirmwareImage.h"
#include "control/HelpViewer.h"
#include "components/MathCtrls.h"
#include "common/VersionInfo.h"
#include "control/WindowUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(AboutBox, ShowsTitleVersionAndCopyright)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zarn Apparatus"));
    QWidget owner;
    TAboutBox box(&owner);
    box.show(); // the splash box: not modal
    EXPECT_FALSE(box.isModal());
    EXPECT_EQ(box.objectName(), QStringLiteral("AboutBox"));
    EXPECT_EQ(box.windowTitle(), QStringLiteral("Zarn Apparatus"));
    EXPECT_EQ(box.findChild<QLabel *>(QStringLiteral("Version"))->text(),
              VersionString(QStringLiteral("ProductVersion")));
    EXPECT_EQ(box.findChild<QLabel *>(QStringLiteral("CopyRightLabel"))->text(),
              VersionString(QStringLiteral("LegalCopyright")));
    EXPECT_FALSE(box.findChild<QLabel *>(QStringLiteral("Version"))->text().isEmpty());
    // It says which firmware image the program carries, and when it is the test pattern.
    const QString firmware = box.findChild<QLabel *>(QStringLiteral("FirmwareLabel"))->text();
    EXPECT_TRUE(firmware.contains(QLatin1String("2.0"))) << firmware.toStdString();
    EXPECT_TRUE(firmware.contains(TFirmwareImage::Embedded().Source())) << firmware.toStdString();
    EXPECT_EQ(firmware.contains(QLatin1String("test pattern")), TFirmwareImage::Embedded().TestPattern())
        << firmware.toStdString();
    const QPixmap picture = box.findChild<QLabel *>(QStringLiteral("Image256"))->pixmap();
    EXPECT_EQ(picture.size(), QSize(TAboutBox::PictureSize, TAboutBox::PictureSize));

    box.findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    EXPECT_FALSE(box.isVisible()) << "OK hides the box";

    // The modal about box ends with OK as well.
    QTimer::singleShot(0, &box, [&] { box.findChild<QPushButton *>(QStringLiteral("OkButton"))->click(); });
    EXPECT_EQ(box.exec(), QDialog::Accepted);
    EXPECT_FALSE(box.isVisible());
}

// The program's icon comes from the embedded SVG and is drawn at every size
// a window, a menu or the about box asks for; the about box shows it
// beside the program's name.
TEST(AboutBox, ShowsTheProgramIcon)
{
    const QIcon icon = ZarnIcon();
    ASSERT_FALSE(icon.isNull());
    for (int size : {16, 32, 256}) {
        const QImage image = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size)) << size;
        // The rounded square is opaque in the middle, clear in the corner.
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 8)), 255) << size;
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << size;
        QSet<QRgb> colours;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 4) << size << ": beam, crystal and ground are drawn";
    }
    TAboutBox box;
    box.show();
    const QLabel *shown = box.findChild<QLabel *>(QStringLiteral("ProgramIcon"));
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->pixmap().isNull());
    EXPECT_GE(shown->pixmap().height(), 24);
    box.hide();
}

TEST(AboutBox, PictureInManyAndFewColours)
{
    for (bool many : {true, false}) {
        const QImage image = TAboutBox::Picture(many).toImage();
        EXPECT_EQ(image.size(), QSize(300, 300));
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3)
                colours.insert(image.pixel(x, y));
        EXPECT_GT(colours.size(), 3) << many << ": something is drawn";
        if (!many) {
            EXPECT_LE(colours.size(), 16) << "few colours, no antialiasing";
        }
    }
}

TEST(HelpViewer, FoldersAndFallbackToEnglish)
{
    const struct
    {
        int Language;
        const char *Folder;
        const char *Page;
    } cases[] = {
        {1, "HILFE", ":/help/HILFE/zarn.html"}, {2, "HELP", ":/help/HELP/zarn.html"},
        {3, "AIDE", ":/help/AIDE/zarn.html"},   {4, "AIUTO", ":/help/AIUTO/zarn.html"},
        {6, "AYUDA", ":/help/AYUDA/zarn.html"}, {5, "HELP", ":/help/HELP/zarn.html"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HelpFolder(c.Language), QLatin1String(c.Folder)) << c.Language;
        EXPECT_EQ(HelpPagePath(c.Language), QLatin1String(c.Page)) << c.Language;
    }
    EXPECT_EQ(HelpPageUrl(1, 30), QUrl(QStringLiteral("qrc:/help/HILFE/zarn.html#30")));
}

// Every context the program opens has its anchor in every language.
TEST(HelpViewer, EveryContextHasItsAnchor)
{
    const int contexts[] = {10,  15,  30,  100, 101, 102, 111, 112, 113, 114, 115, 116, 117, 118,
                            119, 120, 121, 122, 123, 124, 131, 132, 133, 134, 140, 150, 151, 160};
    for (int language : {1, 2, 3, 4, 6}) {
        THelpViewer viewer;
        SetHelpLanguage(language);
        viewer.ShowContext(10);
        const QString html = viewer.Browser()->toHtml();
        ASSERT_FALSE(viewer.Browser()->document()->isEmpty()) << language;
        for (int context : contexts)
            EXPECT_TRUE(html.contains(QStringLiteral("name=\"%1\"").arg(context))) << language << ' ' << context;
    }
    SetHelpLanguage(1);
}

TEST(HelpViewer, OneWindowOpensAtTheContext)
{
    SetHelpLanguage(2);
    QWidget owner;
    owner.resize(300, 200);
    THelpViewer *viewer = ShowHelp(10, &owner);
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(viewer->Context(), 10);
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains(QStringLiteral("Zarn records the spectra")));
    viewer->resize(300, 150);
    EXPECT_EQ(ShowHelp(160, &owner), viewer) << "one help window";
    EXPECT_EQ(viewer->Browser()->source(), QUrl(QStringLiteral("qrc:/help/HELP/zarn.html")));
    EXPECT_GT(viewer->Browser()->verticalScrollBar()->value(), 0) << "scrolled down to the last context";

    SetHelpLanguage(1);
    ShowHelp(15, &owner);
    EXPECT_TRUE(viewer->Browser()->toPlainText().contains(QStringLiteral("Netzebenenabstand")));
    viewer->close();
}

// A modal dialog blocks every window but its own, so help asked for from it
// belongs to it.
TEST(HelpViewer, HelpFromAModalDialogIsUsable)
{
    QWidget owner;
    QDialog dialog(&owner);
    THelpViewer *viewer = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        viewer = ShowHelp(30, &owner);
        dialog.reject();
    });
    dialog.exec();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->parentWidget(), &dialog);
    EXPECT_EQ(viewer->Context(), 30);
    EXPECT_EQ(ShowHelp(10, &owner)->parentWidget(), &owner) << "back with the main window afterwards";
    viewer->close();
}

TEST(WindowUtils, CopyControlClipsToTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct
    {
        QPoint Position;
        QSize Expected;
    } cases[] = {
        {screen.topLeft() + QPoint(10, 10), QSize(120, 80)},
        {QPoint(screen.right() - 39, screen.top() + 10), QSize(40, 80)},
        {QPoint(screen.right() + 100, screen.top()), QSize()},
    };
    for (const auto &c : cases) {
        QWidget window;
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setStyleSheet(QStringLiteral("background: #ff0000"));
        window.resize(120, 80);
        window.move(c.Position);
        window.show();
        QApplication::clipboard()->clear();
        const bool copied = CopyControlToClipboard(&window);
        EXPECT_EQ(copied, c.Expected.isValid()) << c.Position.x();
        if (copied) {
            const QImage image = QApplication::clipboard()->image();
            EXPECT_EQ(image.size() / image.devicePixelRatio(), c.Expected) << c.Position.x();
        }
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

TEST(WindowUtils, ToolWindowsGoAndComeWithTheMainWindow)
{
    QWidget main;
    QWidget status(&main, Qt::Tool);
    QWidget large(&main, Qt::Tool);
    QWidget closed(&main, Qt::Tool);
    main.show();
    status.show();
    large.show();
    TOwnedWindows owned;
    owned.HideOwnedWindows(&main);
    EXPECT_EQ(owned.HiddenCount(), 2);
    EXPECT_FALSE(status.isVisible());
    EXPECT_FALSE(large.isVisible());
    EXPECT_TRUE(main.isVisible());
    owned.ShowOwnedWindows();
    EXPECT_TRUE(status.isVisible());
    EXPECT_TRUE(large.isVisible());
    EXPECT_FALSE(closed.isVisible()) << "a window that was closed stays closed";
    EXPECT_EQ(owned.HiddenCount(), 0);

    // A window destroyed while hidden is skipped.
    auto *gone = new QWidget(&main, Qt::Tool);
    gone->show();
    owned.HideOwnedWindows(&main);
    delete gone;
    owned.ShowOwnedWindows();
    EXPECT_TRUE(status.isVisible());
}

TEST(WindowUtils, LabelsTakeTheSizeOfTheirNewText)
{
    QWidget window;
    auto *plain = new QLabel(QStringLiteral("ab"), &window);
    auto *math = new TMathLabel(QStringLiteral("&b"), &window);
    plain->adjustSize();
    math->AdjustBounds();
    const int plainWidth = plain->width();
    const int mathWidth = math->width();
    QFont big = window.font();
    big.setPointSize(big.pointSize() * 3);
    window.setFont(big);
    RelayoutLabels(&window);
    EXPECT_GT(plain->width(), plainWidth);
    EXPECT_GT(math->width(), mathWidth);
}

} // namespace
