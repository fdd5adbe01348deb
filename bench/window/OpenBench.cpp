// Opening a measurement file in the window, for files of 50, 100, 200 and
// 400 recorded scans of 261 rows each ('Bragg' tab, as saved):
// - BM_StartToFirstPaint: `zarn --startup-time FILE`, from the start of the
//   process to the first painted main window, by the program's own clocks;
// - BM_OpenInTheWindow: the file opened into the running window (cleared
//   before, outside the timing, as a fresh open does) until the table and
//   the diagram have been painted showing it.
//
// Goal: starting on 400 scans costs at most 2 times starting on 100 scans,
// so that the window's own work grows no faster than the file. Opening into
// the running window leaves out the start and is then mostly reading the
// file and drawing every curve, which grow with the file; its figures are
// printed beside.
#include "RecordedWindow.h"
#include "link/Bragg.h"
#include "measurement/MeasurementFile.h"
#include "measurement/OpenCommand.h"
#include "common/SettingsStore.h"
#include "components/Tabulars.h"
#include "control/ZarnMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 261;
constexpr double FirstAngle = 4.0;

qint32 Counts(int row, int scan)
{
    const double beta = FirstAngle + 0.1 * row;
    const double rate = 200 + 7 * scan + 3000 * std::exp(-std::pow((beta - 7.3) / 0.15, 2))
                        + 900 * std::exp(-std::pow((beta - 6.5) / 0.15, 2));
    return qint32(rate + (row * 37 + scan * 11) % 50);
}

TBragg Line(int row, qint32 counts)
{
    return ScanLine(FirstAngle, Rows, row, counts);
}

// The files, written once: scans -> path.
std::map<int, QString> &Files()
{
    static std::map<int, QString> files;
    return files;
}

QTemporaryDir &Folder()
{
    static QTemporaryDir dir;
    return dir;
}

QString RecordedScans(int scans)
{
    QString &file = Files()[scans];
    if (!file.isEmpty())
        return file;
    file = Folder().filePath(QStringLiteral("scans-%1.ovx").arg(scans));
    WriteRecordedScans(file, scans, Rows, [](int row, int scan) { return Line(row, Counts(row, scan)); });
    return file;
}

// Counts the paints of the widgets it watches, while Showing holds (what
// is painted then shows what the benchmark waits for).
class TPaintCount : public QObject
{
public:
    int Paints = 0;
    std::function<bool()> Showing = [] { return true; };

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && Showing())
            ++Paints;
        return QObject::eventFilter(watched, event);
    }
};

// Median milliseconds of every run, by benchmark and number of scans.
std::map<std::string, std::map<int, double>> &Medians()
{
    static std::map<std::string, std::map<int, double>> medians;
    return medians;
}

void KeepMedian(const char *name, int scans, std::vector<double> times)
{
    if (times.empty())
        return;
    std::sort(times.begin(), times.end());
    Medians()[name][scans] = times[times.size() / 2];
}

void UseFolderForSettings()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, Folder().path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, Folder().path());
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    WriteStringSetting(QStringLiteral("COM"), Folder().filePath(QStringLiteral("no-port")));
}

// The window started on the file, as when another program asked for it, and
// so without the apparatus check; returns once the table and the diagram
// have been painted with the file's scans, or null.
std::unique_ptr<TMainForm> StartOn(const QString &file, int scans)
{
    auto window = std::make_unique<TMainForm>();
    window->ZarnExecuteMacro(OpenCommand(file));
    window->resize(1280, 900);
    // What is painted before the file is in shows the empty window.
    TPaintCount table, diagram;
    TMainForm *w = window.get();
    table.Showing = diagram.Showing = [w, scans] { return w->Measurement().FRateChannels.Count() == scans; };
    window->Tabular()->viewport()->installEventFilter(&table);
    window->Diagram()->viewport()->installEventFilter(&diagram);
    window->show();
    WaitUntil([&] { return window->StartState() == TMainForm::ssReady && table.Paints > 0 && diagram.Paints > 0; },
              60000);
    window->Tabular()->viewport()->removeEventFilter(&table);
    window->Diagram()->viewport()->removeEventFilter(&diagram);
    if (window->Measurement().FRateChannels.Count() != scans || table.Paints == 0 || diagram.Paints == 0)
        return nullptr;
    return window;
}

void BM_StartToFirstPaint(benchmark::State &state)
{
    const int scans = int(state.range(0));
    const QString file = RecordedScans(scans);
    // A home of its own: no settings of the user, and no running Zarn that
    // would be handed the file instead.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!environment.contains(QStringLiteral("QT_QPA_PLATFORM")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    const QRegularExpression report(QStringLiteral("first paint of the main window ([0-9.]+) ms after the process"));
    std::vector<double> times;
    for (auto _ : state) {
        QProcess zarn;
        zarn.setProcessEnvironment(environment);
        zarn.start(QStringLiteral(ZARN_PATH), {QStringLiteral("--startup-time"), QStringLiteral("--port"),
                                               home.filePath(QStringLiteral("none")), file});
        if (!zarn.waitForFinished(60000)) {
            zarn.kill();
            zarn.waitForFinished();
            state.SkipWithError("zarn did not end after its first paint");
            return;
        }
        const QRegularExpressionMatch match = report.match(QString::fromLocal8Bit(zarn.readAllStandardOutput()));
        if (!match.hasMatch()) {
            state.SkipWithError("zarn --startup-time reported nothing");
            return;
        }
        const double ms = match.captured(1).toDouble();
        times.push_back(ms);
        state.SetIterationTime(ms / 1e3);
    }
    KeepMedian("process start to first paint", scans, times);
}

void BM_OpenInTheWindow(benchmark::State &state)
{
    const int scans = int(state.range(0));
    UseFolderForSettings();
    const QString file = RecordedScans(scans);
    std::unique_ptr<TMainForm> window = StartOn(file, scans);
    if (!window) {
        state.SkipWithError("the file was not loaded at the start");
        return;
    }
    TMeasurement &m = window->Measurement();
    TPaintCount table, diagram;
    window->Tabular()->viewport()->installEventFilter(&table);
    window->Diagram()->viewport()->installEventFilter(&diagram);
    auto painted = [&] { return table.Paints > 0 && diagram.Paints > 0; };

    std::vector<double> times;
    for (auto _ : state) {
        window->SetModified(false);
        window->ClearMeasurement();
        QCoreApplication::processEvents();
        table.Paints = diagram.Paints = 0;

        QElapsedTimer clock;
        clock.start();
        window->LoadMeasurement(file, false);
        // What the event loop does next: lay out and paint what was loaded.
        WaitUntil(painted, 60000);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        times.push_back(ms);
        state.SetIterationTime(ms / 1e3);
        if (m.FRateChannels.Count() != scans || !painted()) {
            state.SkipWithError("the file was not loaded or not drawn");
            return;
        }
    }
    window->SetModified(false);
    KeepMedian("open into the running window", scans, times);
}

BENCHMARK(BM_StartToFirstPaint)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenInTheWindow)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv, nullptr, [] {
        std::printf("\nMedians, to the first paint of the file's scans:\n");
        for (const auto &[name, medians] : Medians()) {
            std::printf("  %s:", name.c_str());
            for (const auto &[scans, ms] : medians)
                std::printf("  %d scans %.1f ms", scans, ms);
            const auto small = medians.find(100), large = medians.find(400);
            if (small != medians.end() && large != medians.end() && small->second > 0)
                std::printf("  (400 scans %.2f times 100 scans)", large->second / small->second);
            std::printf("\n");
        }
        std::printf("Goal: from the process start, 400 scans at most 2 times 100 scans.\n");
    });
}
