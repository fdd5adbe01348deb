// Cost of one reading arriving at a channel during a scan, without any
// drawing: SetValueAt with the automatic range on, an OnOutOfRange handler,
// a channel list forwarding to its owner and a listener that reads the range
// on every format change (what a scale does). The goal is far below 1 ms per
// reading at 100 000 stored values; the table's and the diagram's benchmarks
// add their drawing on top of this.
#include "channels/Channels.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace {

struct TScaleLike : TObject
{
    double Min = 0, Max = 0;
    long Changes = 0;
};

struct TSetup
{
    TChannel Channel;
    TChannels List{false};
    TScaleLike Scale;
    long ListChanges = 0;
    long OutOfRange = 0;

    explicit TSetup(int Values)
    {
        Channel.SetAutoRange(true);
        Channel.OnOutOfRange = [this](TObject *, double, double) { ++OutOfRange; };
        List.OnChange = [this](TObject *, TChangedFlag) { ++ListChanges; };
        List.Add(&Channel);
        Channel.SetListener(&Scale, [this](TObject *, TChangedFlag Kind) {
            if (Kind == chgFormat) {
                Scale.Min = Channel.Min();
                Scale.Max = Channel.Max();
            }
            ++Scale.Changes;
        });
        Channel.BeginUpdate();
        for (int i = 0; i < Values; ++i)
            Channel.SetValueAt(i, Reading(i));
        Channel.EndUpdate(chgValues);
    }
    // A spectrum-like series: a slowly rising background with peaks.
    static double Reading(int I) { return 100 + 0.01 * I + 50 * std::sin(I * 0.01); }
};

// A new row at the end of the series, as every reading of a scan brings.
void BM_AppendReading(benchmark::State &State)
{
    TSetup setup(static_cast<int>(State.range(0)));
    int i = setup.Channel.Count();
    for (auto _ : State) {
        setup.Channel.SetValueAt(i, TSetup::Reading(i) * 2); // keeps widening the range
        ++i;
    }
    State.counters["stored"] = static_cast<double>(setup.Channel.Count());
}

// The same row stored again with a new rate while the gate time runs; the
// row holds the maximum, so each store takes the edge of the range away and
// the range must be found again.
void BM_RestoreMaximum(benchmark::State &State)
{
    TSetup setup(static_cast<int>(State.range(0)));
    const int row = setup.Channel.Count() - 1;
    double x = 1e6;
    for (auto _ : State) {
        setup.Channel.SetValueAt(row, x);
        x = x == 1e6 ? 2e6 : 1e6;
    }
}

// The live value of the status display, notified on every status line.
void BM_LiveValue(benchmark::State &State)
{
    TSetup setup(static_cast<int>(State.range(0)));
    double x = 0;
    for (auto _ : State)
        setup.Channel.SetValue(x += 1);
}

} // namespace

// Appending grows the series; a fixed number of iterations keeps the size
// near the named one.
BENCHMARK(BM_AppendReading)->Arg(1000)->Arg(10000)->Arg(100000)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestoreMaximum)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiveValue)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    std::printf("Goal: one reading (SetValueAt with listeners and automatic range) far under 1000 us "
                "at 100000 stored values.\n");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
