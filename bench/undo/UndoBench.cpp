// What undo and redo cost on a large measurement: ten recorded scans of 6000
// rows each (-300° .. 299.9°) with their nine transmission columns, shown
// in the window. Deleting R_0 frees R_0 and T_1 and recomputes every other
// transmission; its undo brings the whole document back from the step's
// bytes and rebuilds table and diagram.
//
// Goal: an undo or redo of that Delete Column under 0.5 s, and the state an
// edit takes (written once per edit) under 0.2 s, so that neither is felt
// as a wait; a step keeps one measurement file of memory.
#include "RecordedWindow.h"
#include "link/Bragg.h"
#include "control/DiagramCommands.h"
#include "measurement/MeasurementFile.h"
#include "measurement/OpenCommand.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "control/UndoHistory.h"
#include "control/ZarnMain.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int Scans = 10;
constexpr int Rows = 6000;
constexpr double FirstAngle = -300.0;

TBragg Line(int row, int scan)
{
    TBragg bragg;
    bragg.Mode = 'C';
    bragg.U = 20 + scan;
    bragg.I = 1;
    bragg.dt = 1;
    bragg.Beta1 = FirstAngle;
    bragg.Beta2 = FirstAngle + 0.1 * (Rows - 1);
    bragg.dBeta = 0.1;
    bragg.Beta = bragg.BetaT = FirstAngle + 0.1 * row;
    bragg.N = qint32(200 + 40 * scan + 3000 * std::exp(-std::pow((std::fmod(std::fabs(bragg.Beta), 20) - 7.3) / 0.3, 2))
                     + (row * 37 + scan * 11) % 50);
    return bragg;
}

struct TLargeWindow : TRecordedWindow
{
    TLargeWindow() : TRecordedWindow(QStringLiteral("ten-large-scans.ovx"), Scans, Rows, Line, 60000, idYes) {}
    bool Loaded() { return Window->Measurement().FRateChannels.Count() == Scans; }
    void DeleteR0()
    {
        Window->Commands()->SetTableColumn(1);
        Window->Commands()->DiagramPopupMenuPopup();
        Window->Commands()->DeleteColumnClick();
        QCoreApplication::processEvents();
    }
};

void BM_UndoRedoDeleteColumn(benchmark::State &state)
{
    TLargeWindow w;
    if (!w.Loaded()) {
        state.SkipWithError("the recorded scans were not loaded");
        return;
    }
    w.DeleteR0();
    if (w.Window->Measurement().FRateChannels.Count() != Scans - 1) {
        state.SkipWithError("the column was not deleted");
        return;
    }
    bool undo = true;
    for (auto _ : state) {
        if (undo)
            w.Window->UndoClick();
        else
            w.Window->RedoClick();
        // What the event loop does next: paint the table and diagram.
        QCoreApplication::processEvents();
        undo = !undo;
    }
    state.counters["bytes per state"] = double(w.Window->UndoHistory().Capture()->File.size());
    state.counters["rows"] = double(w.Window->Measurement().FRateChannels.Channel(0)->Count());
    state.counters["columns"] = double(w.Window->Measurement().FRateChannels.Count());
    w.Window->SetModified(false);
}
BENCHMARK(BM_UndoRedoDeleteColumn)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_StateTakenPerEdit(benchmark::State &state)
{
    TLargeWindow w;
    if (!w.Loaded()) {
        state.SkipWithError("the recorded scans were not loaded");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(w.Window->UndoHistory().Capture());
    w.Window->SetModified(false);
}
BENCHMARK(BM_StateTakenPerEdit)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char **argv)
{
    return RunWindowBenchmarks(argc, argv,
                               "Goal: undo or redo of a Delete Column on 10 scans of 6000 rows under 0.5 s; "
                               "the state an edit takes under 0.2 s.");
}
