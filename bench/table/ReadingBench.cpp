// One reading arriving during a scan: SetValueAt on a rate channel that a
// table and an automatically ranged scale listen to, including the repaint
// that the reading causes. Measured with 1 000, 10 000 and 100 000 values
// already stored, for the two ways a reading arrives: at a new position (the
// goniometer moved on; the table draws one new cell) and again at the
// current position (several status lines per angle step; the value changes).
//
// Goal: under 1 ms per reading at 100 000 stored values, so that the window
// never lags behind the apparatus even on an overnight series.
#include <QApplication>
#include <QHBoxLayout>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "channels/Channels.h"
#include "components/Scales.h"
#include "components/Tabulars.h"

namespace {

struct TScan
{
    QWidget Window;
    TChannel Angle, Rate;
    TTabular *Table;
    TScale *Scale;

    explicit TScan(int stored)
    {
        Angle.SetSymbol(QStringLiteral("&b"));
        Angle.SetUnits(QString::fromUtf8("°"));
        Rate.SetSymbol(QStringLiteral("R"));
        Rate.SetUnits(QStringLiteral("1/s"));
        Rate.SetAutoRange(true);
        Rate.BeginUpdate();
        Angle.BeginUpdate();
        for (int i = 0; i < stored; ++i) {
            Angle.SetValueAt(i, 0.1 * i);
            Rate.SetValueAt(i, 100 + (i * 37) % 500);
        }
        Angle.EndUpdate(chgValues);
        Rate.EndUpdate(chgValues);

        auto *layout = new QHBoxLayout(&Window);
        Table = new TTabular(&Window);
        Table->SetAutoScroll(true);
        Table->Channels().Add(&Angle);
        Table->Channels().Add(&Rate);
        Scale = new TScale(&Window);
        Scale->SetKind(sclLeft);
        Scale->SetChannel(&Rate);
        layout->addWidget(Table);
        layout->addWidget(Scale);
        Window.resize(400, 500);
        Window.show();
        // at the end of the table, as during a scan
        Table->SetTopRow(Table->RowCount());
        QCoreApplication::processEvents();
    }
};

// A reading at the next angle of the grid: angle and rate at a new position.
// With paint set, the repaint that the reading causes is part of its cost.
void ReadingsAtNewPositions(benchmark::State &state, bool paint)
{
    TScan scan(int(state.range(0)));
    int position = scan.Rate.Count();
    for (auto _ : state) {
        scan.Angle.SetValueAt(position, 0.1 * position);
        scan.Rate.SetValueAt(position, 100 + (position * 37) % 500);
        ++position;
        if (paint)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    state.counters["stored"] = double(scan.Rate.Count());
}

void BM_ReadingAtNewPosition(benchmark::State &state)
{
    ReadingsAtNewPositions(state, true);
}

void BM_ReadingAtSamePosition(benchmark::State &state)
{
    TScan scan(int(state.range(0)));
    const int position = scan.Rate.Count() - 1;
    int reading = 0;
    for (auto _ : state) {
        scan.Rate.SetValueAt(position, 100 + (reading++ % 400));
        QCoreApplication::processEvents();
    }
}

// The same without the repaint: what the notification itself costs (the
// channel, the table's append path and the scale's listener). Updates that
// pile up are coalesced by Qt and painted once after the loop.
void BM_ReadingNotificationOnly(benchmark::State &state)
{
    ReadingsAtNewPositions(state, false);
}

BENCHMARK(BM_ReadingAtNewPosition)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadingAtSamePosition)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadingNotificationOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform complains about every window it cannot size.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::printf("Goal: under 1000 us per reading at 100000 stored values.\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
