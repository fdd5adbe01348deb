// What a first-time user meets in the window: the name the first save
// offers, the title bar's mark for unsaved work, Esc in the help window, the
// tool windows' places and titles, the splitter, the mouse wheel.
#include "HelpViewer.h"
#include "SaveName.h"
#include "SettingsStore.h"
#include "StringRessource.h"
#include "ToolWindowPlaces.h"
#include "TemporarySettings.h"
#include "ZarnMain.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

#include <memory>

namespace {

class WindowPolishTest : public ::testing::Test
{
protected:
    WindowPolishTest()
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

TEST_F(WindowPolishTest, FirstSaveOffersTheFolderAndANameFromDateAndTab)
{
    const QString folder = Dir.filePath(QStringLiteral("class 9b"));
    ASSERT_TRUE(QDir().mkpath(folder));
    WriteStringSetting(QStringLiteral("Directory"), folder);
    Window = std::make_unique<TMainForm>();
    Window->show();  // the window takes its settings when it is shown
    Window->SelectTab(etMoseley);
    Window->Measurement().ZChannel.SetValueAt(0, 40);
    QString offered;
    const QString chosen = Dir.filePath(QStringLiteral("mine.ovx"));
    Window->OnAskSaveFileName = [&](const QString &preset) {
        offered = preset;
        return chosen;
    };
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_EQ(offered, QDir(folder).filePath(QDate::currentDate().toString(Qt::ISODate) + QStringLiteral(" Moseley.ovx")));
    // Once saved, the file's own name is offered again.
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_EQ(offered, chosen);
}

TEST_F(WindowPolishTest, TitleBarMarksUnsavedWork)
{
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus"));
    // A value typed into a table changes the measurement without telling
    // the window; the mark follows all the same.
    Window->Measurement().UChannel.SetValueAt(0, 25);
    EXPECT_TRUE(QTest::qWaitFor([this] { return Window->isWindowModified(); }, 10000));
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus[*]"));
    Window->OnAskSaveFileName = [this](const QString &) { return Dir.filePath(QStringLiteral("scan1.ovx")); };
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_FALSE(Window->isWindowModified());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - scan1"));
}

TEST_F(WindowPolishTest, EscClosesTheHelpWindow)
{
    THelpViewer *viewer = ShowHelp(100, Window.get());
    ASSERT_TRUE(viewer->isVisible());
    QTest::keyClick(viewer->Browser(), Qt::Key_Escape);
    EXPECT_FALSE(viewer->isVisible());
}

TEST(ToolWindowPlaces, FirstPlaceBesideTheWindowClearOfItsToolbar)
{
    const QRect screen(0, 0, 1920, 1080);
    const QSize size(336, 286);
    // Room on the right of the window.
    EXPECT_EQ(FirstToolWindowPlace(QRect(100, 50, 1000, 700), screen, size, 80).topLeft(), QPoint(1108, 130));
    // On the left when the right has none.
    EXPECT_EQ(FirstToolWindowPlace(QRect(800, 50, 1100, 700), screen, size, 80).topLeft(), QPoint(456, 130));
    // A maximised window: inside its right edge, below toolbar and tabs.
    const QRect place = FirstToolWindowPlace(screen, screen, size, 80);
    EXPECT_EQ(place.topLeft(), QPoint(1920 - 8 - 336, 80));
    EXPECT_TRUE(screen.contains(place));
    // Never off the screen.
    EXPECT_TRUE(screen.contains(FirstToolWindowPlace(QRect(0, 900, 1920, 180), screen, size, 80)));

    QRect kept;
    EXPECT_TRUE(PlaceFromText(PlaceText(QRect(-200, 30, 400, 300)), kept));
    EXPECT_EQ(kept, QRect(-200, 30, 400, 300));
    for (const char *bad : {"", "1,2,3", "a,b,c,d", "0,0,5,5", "0,0,100000,100"}) {
        QRect unchanged(1, 2, 3, 4);
        EXPECT_FALSE(PlaceFromText(QString::fromLatin1(bad), unchanged)) << bad;
        EXPECT_EQ(unchanged, QRect(1, 2, 3, 4));
    }
}

TEST_F(WindowPolishTest, ToolWindowsHaveTitlesOfTheirOwnAndKeepTheirPlace)
{
    Window->setWindowState(Qt::WindowNoState);
    Window->setGeometry(40, 40, 700, 500);
    Window->show();
    QTest::keyClick(Window.get(), Qt::Key_F7);
    QTest::keyClick(Window.get(), Qt::Key_F6);
    QWidget *status = reinterpret_cast<QWidget *>(Window->StatusDisplay());
    QWidget *large = reinterpret_cast<QWidget *>(Window->LargeDisplay());
    ASSERT_TRUE(status->isVisible());
    ASSERT_TRUE(large->isVisible());
    EXPECT_TRUE(status->windowTitle().endsWith(QStringLiteral(" - Status and Angle Display")));
    EXPECT_TRUE(large->windowTitle().endsWith(QStringLiteral(" - Large Display")));
    // Neither lies over the toolbar, and they do not lie on each other.
    const int toolbarBottom = Window->mapToGlobal(QPoint(0, 29)).y();
    EXPECT_GE(status->frameGeometry().top(), toolbarBottom);
    EXPECT_GE(large->frameGeometry().top(), toolbarBottom);
    EXPECT_FALSE(status->frameGeometry().intersects(large->frameGeometry()));

    // Where the user puts one is where it opens next time.
    status->move(300, 320);
    const QRect moved = status->geometry();
    QTest::keyClick(Window.get(), Qt::Key_F7);
    ASSERT_FALSE(status->isVisible());
    Window = std::make_unique<TMainForm>();
    Window->show();
    QTest::keyClick(Window.get(), Qt::Key_F7);
    status = reinterpret_cast<QWidget *>(Window->StatusDisplay());
    ASSERT_TRUE(status->isVisible());
    EXPECT_EQ(status->geometry(), moved);
}
