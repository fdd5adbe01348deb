#pragma once
// The window of the benchmarks that measure it: recorded scans written to a
// measurement file, and the window showing that file ('Bragg' tab, 1280 x 900),
// with its settings in a folder of their own and no apparatus on its port.
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "control/ZarnMain.h"
#include "link/Bragg.h"
#include "measurement/MeasurementFile.h"
#include "measurement/OpenCommand.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

// The status line of row `row` of a scan of `rows` rows in steps of 0.1° from
// `firstAngle` at 35 kV, carrying `counts`.
inline TBragg ScanLine(double firstAngle, int rows, int row, qint32 counts)
{
    TBragg bragg;
    bragg.Mode = 'C';
    bragg.U = 35;
    bragg.I = 1;
    bragg.dt = 1;
    bragg.Beta1 = firstAngle;
    bragg.Beta2 = firstAngle + 0.1 * (rows - 1);
    bragg.dBeta = 0.1;
    bragg.Beta = bragg.BetaT = firstAngle + 0.1 * row;
    bragg.BetaS = 2 * bragg.Beta;
    bragg.R = counts;
    bragg.N = counts;
    return bragg;
}

// `scans` scans of `rows` rows on NaCl, row by row as `line` gives them,
// saved into `file`.
inline void WriteRecordedScans(const QString &file, int scans, int rows,
                               const std::function<TBragg(int row, int scan)> &line)
{
    TMeasurement m;
    m.ApplyCrystal(564.02, 0);
    for (int s = 0; s < scans; ++s) {
        m.SetRecording(true);
        for (int row = 0; row < rows; ++row)
            m.ReceiveBragg(line(row, s));
        m.SetRecording(false);
    }
    SaveMeasurementFile(file, m, TMeasurementView{});
}

// Runs the event loop until `done` holds, for `timeoutMs` at the most.
inline void WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

struct TRecordedWindow
{
    // The file `name` of recorded scans, loaded at the window's first idle
    // moment, as when another program asked for the file (which skips the
    // apparatus check). With `answer`, every message box the window asks
    // is answered so.
    TRecordedWindow(const QString &name, int scans, int rows, const std::function<TBragg(int row, int scan)> &line,
                    int timeoutMs, std::optional<int> answer = std::nullopt)
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Dir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Dir.path());
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-port")));
        const QString file = Dir.filePath(name);
        WriteRecordedScans(file, scans, rows, line);
        if (answer)
            Answers.emplace(*answer);
        Window = std::make_unique<TMainForm>();
        Window->ZarnExecuteMacro(OpenCommand(file));
        Window->resize(1280, 900);
        Window->show();
        WaitUntil([&] { return Window->StartState() == TMainForm::ssReady; }, timeoutMs);
    }

    QTemporaryDir Dir;
    std::optional<TScopedMessageBoxAnswer> Answers;
    std::unique_ptr<TMainForm> Window;
};

// The benchmarks named on the command line, run in an application of the
// window (offscreen unless a platform is set); `goal` is printed before them,
// `after` runs once they are done.
inline int RunWindowBenchmarks(int argc, char **argv, const char *goal, const std::function<void()> &after = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (goal)
        std::printf("%s\n", goal);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (after)
        after();
    return 0;
}
