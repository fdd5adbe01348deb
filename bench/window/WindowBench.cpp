// What one status line costs the main thread during a scan: the status
// display takes the record, the measurement stores the reading, and the
// window's table, diagram and scales follow it, including the repaint. The
// window shows ten recorded scans of 600 rows each on the 'Bragg' tab while
// an eleventh runs. Every line carries counts (one reading per line), the
// heaviest case; the apparatus sends about nine lines a second.
//
// Goal: under 2 ms per status line, so that the window stays responsive at
// the apparatus's rate with room to spare.
#include "RecordedWindow.h"
#include "link/Bragg.h"
#include "measurement/MeasurementFile.h"
#include "measurement/OpenCommand.h"
#include "common/SettingsStore.h"
#include "control/ZarnMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int Scans = 10;
constexpr int Rows = 600;
constexpr double FirstAngle = 4.0;

// A Bragg spectrum good enough to give the curves their real shapes.
qint32 Counts(int row, int scan)
{
    const double beta = FirstAngle + 0.1 * row;
    double rate = 200 + 40 * scan + 3000 * std::exp(-std::pow((beta - 7.3) / 0.15, 2))
                  + 900 * std::exp(-std::pow((beta - 6.5) / 0.15, 2));
    return qint32(rate + (row * 37 + scan * 11) % 50);
}

TBragg Line(int row, qint32 counts)
{
    return ScanLine(FirstAngle, Rows, row, counts);
}

void BM_StatusLineDuringScan(benchmark::State &state)
{
    // The window loads the scans at its first idle moment, as when another
    // program asked for the file, and so skips the apparatus check.
    TRecordedWindow shown(
        QStringLiteral("ten-scans.ovx"), Scans, Rows, [](int row, int scan) { return Line(row, Counts(row, scan)); },
        30000);
    std::unique_ptr<TMainForm> &window = shown.Window;
    TMeasurement &m = window->Measurement();
    if (m.FRateChannels.Count() != Scans) {
        state.SkipWithError("the recorded scans were not loaded");
        return;
    }

    int row = 0;
    window->Session().StartStop(true);
    for (auto _ : state) {
        TBragg bragg = Line(row, Counts(row, Scans));
        window->Session().ReceiveBragg(bragg);
        // What the event loop does before the next line: paint.
        QCoreApplication::processEvents();
        if (++row == Rows) {
            // The scan ended: start the next from an empty live column.
            state.PauseTiming();
            window->Session().StartStop(false);
            m.FTransChannels.Delete(m.FTransChannels.Count() - 1);
            m.FRateChannels.Delete(m.FRateChannels.Count() - 1);
            window->ZarnControlChange();
            window->Session().StartStop(true);
            QCoreApplication::processEvents();
            row = 0;
            state.ResumeTiming();
        }
    }
    const bool recorded = m.FRateChannels.Count() == Scans + 1 && m.FRateChannels.Channel(Scans)->Count() > 0;
    const bool painted = !window->Diagram()->PlotImage().isNull();
    window->Session().StartStop(false);
    window->SetModified(false);
    if (!recorded || !painted)
        state.SkipWithError("the live scan was not recorded or not drawn");
}
BENCHMARK(BM_StatusLineDuringScan)->Unit(benchmark::kMillisecond)->Iterations(2900);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv,
                               "Goal: under 2 ms of main-thread time per status line during a scan "
                               "(10 recorded scans of 600 rows, table and diagram visible).");
}
