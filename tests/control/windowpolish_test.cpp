// What a first-time user meets in the window: the name the first save
// offers, the title bar's mark for unsaved work, Esc in the help window, the
// tool windows' places and titles, the splitter, the mouse wheel.
#include "HelpViewer.h"
#include "SaveName.h"
#include "SettingsStore.h"
#include "StringRessource.h"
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
