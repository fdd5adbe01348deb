// The apparatus's USB adapter pulled out in the middle of a scan and plugged
// in again, end to end through the window: the port is a symbolic link that
// the test re-points at a new pseudo-terminal.
#include "control/MainStatusBar.h"
#include "PseudoTerminal.h"
#include "measurement/RecordingJournal.h"
#include "ScanLines.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "displays/Status.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "WaitFor.h"
#include "control/ZarnMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sys/resource.h>

namespace {

int Counts(int step)
{
    return 200 + 3 * step;
}

// CPU time of this process (all its threads), in milliseconds.
double CpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

TEST(UnplugTest, PulledMidScanIsShownKeepsEveryReadingIdlesAndRecordingGoesOnWhenBack)
{
    TemporarySettings settings;
    TScopedMessageBoxAnswer answers{idOk};
    QTemporaryDir dir;
    TPseudoTerminal line;
    line.CreateLink(dir.filePath(QStringLiteral("ttyZarn")));
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    WriteStringSetting(QStringLiteral("COM"), TSettingsForm::PortSettingValue(line.PortPath()));
    // The test reads the status bar's English texts.
    WriteStringSetting(QStringLiteral("Language"), QStringLiteral("2"));
    auto window = std::make_unique<TMainForm>();
    window->AboutTimer().setInterval(20);

    QTimer idle;
    QObject::connect(&idle, &QTimer::timeout, [&] {
        if (line.IsOpen())
            line.Write(ScanStatusLine('0', 0, 0));
    });
    idle.start(20);
    window->show();
    ASSERT_TRUE(WaitFor([&] { return window->StartState() == TMainForm::ssReady; }));
    idle.stop();
    EXPECT_TRUE(answers.Requests().isEmpty());

    // The scan's first half.
    constexpr int Before = 15, After = 12;
    TMeasurement &m = window->Measurement();
    // One reading after the other, as the apparatus sends them (the window
    // takes each one on this thread, so the loop runs the event loop).
    const auto send = [&](int step) {
        line.Write(ScanStatusLine('1', step, Counts(step)));
        return WaitFor([&] {
            return m.FRateChannels.Count() == 1 && m.FRateChannels.Channel(0)->HasValueAt(m.RowOfAngle(4.0 + step * 0.1));
        });
    };
    for (int step = 0; step < Before; ++step)
        ASSERT_TRUE(send(step)) << step;

    // Pulled out.
    QElapsedTimer clock;
    clock.start();
    line.Close();
    // The device file goes with the adapter; a link left behind could lead
    // to the terminal of another test that got the same number meanwhile.
    QFile::remove(line.PortPath());
    ASSERT_TRUE(WaitFor([&] { return window->LinkLost(); }));
    const qint64 shownAfter = clock.elapsed();
    const QString lost = QStringLiteral("Connection to the apparatus lost");
    EXPECT_TRUE(window->MainStatusBar()->Warning());
    EXPECT_EQ(window->MainStatusBar()->PanelText(1).trimmed(), lost);
    EXPECT_EQ(window->StatusDisplay()->windowTitle(), lost);
    EXPECT_LT(shownAfter, 1000) << "the pull is shown within a second";
    EXPECT_TRUE(m.Recording()) << "the scan waits for the apparatus";
    for (int step = 0; step < Before; ++step)
        EXPECT_EQ(m.FRateChannels.Channel(0)->ValueAt(m.RowOfAngle(4.0 + step * 0.1)), Counts(step)) << step;
    // ... and on the disk.
    ASSERT_NE(window->Journal(), nullptr);
    {
        TMeasurement journaled;
        TMeasurementView view;
        EXPECT_EQ(RestoreJournal(window->Journal()->FileName(), journaled, view).Readings, Before);
    }

    // Away for a while: the program waits without spinning.
    QElapsedTimer away;
    away.start();
    const double cpuBefore = CpuMs();
    QTest::qWait(3000);
    const double cpu = CpuMs() - cpuBefore;
    const double wall = double(away.elapsed());
    std::cout << "while the device was away: " << cpu << " ms CPU in " << wall << " ms\n";
    EXPECT_LT(cpu, 0.2 * wall) << "the program stays idle while the device is away";
    EXPECT_TRUE(window->LinkLost());

    // Plugged in again: the port opens by itself, the scan goes on in the same column.
    clock.restart();
    line.Reopen();
    ASSERT_TRUE(WaitFor([&] { return !window->LinkLost(); }));
    const qint64 reopenedAfter = clock.elapsed();
    std::cout << "pull shown after " << shownAfter << " ms, port open again " << reopenedAfter
              << " ms after its return\n";
    EXPECT_LT(reopenedAfter, 5000) << "the port reopens within 5 s of the device's return";
    EXPECT_FALSE(window->MainStatusBar()->Warning());
    EXPECT_NE(window->StatusDisplay()->windowTitle(), lost);
    for (int step = Before; step < Before + After; ++step)
        ASSERT_TRUE(send(step)) << step;
    line.Write(ScanStatusLine('0', Before + After, 0));
    ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }));
    ASSERT_EQ(m.FRateChannels.Count(), 1) << "one scan, one column";
    for (int step = 0; step < Before + After; ++step)
        EXPECT_EQ(m.FRateChannels.Channel(0)->ValueAt(m.RowOfAngle(4.0 + step * 0.1)), Counts(step)) << step;
    EXPECT_TRUE(answers.Requests().isEmpty()) << "nothing asked along the way";
    window.reset();
}

} // namespace
