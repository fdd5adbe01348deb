// How the diagram's drawing compares with what the painter can do at best.
//
// A full repaint draws 20 curves of 6 000 points each (with the grid) into the
// plot image; the same points, already in pixels, drawn as plain polylines on
// an image of the same size are the yardstick. Goals: the repaint takes at
// most 1.0 times the raw polylines, and one value appended to a channel
// during a scan is drawn (incrementally) in under 1 ms.
//
// Huge series: 3 curves of 1 000 000 points repainted with min-max
// decimation (goal: under 50 ms) and with every point drawn, side by side.
#include "common/CurvePalette.h"
#include "components/Diagrams.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kCurves = 20;
constexpr int kPoints = 6000;
constexpr int kHugeCurves = 3;
constexpr int kHugePoints = 1000000;
const QSize kPlot(800, 600);

double Sample(int curve, int i)
{
    return 50 + 40 * std::sin(i * 0.004 + curve * 0.3) + 5 * std::sin(i * 0.37 + curve);
}

// A diagram between its two scales, holding the curves of the benchmark.
struct TPlot
{
    QWidget Window;
    TScale *XS = new TScale(&Window);
    TScale *YS = new TScale(&Window);
    TDiagram *D = new TDiagram(&Window);
    TChannel X;
    std::vector<std::unique_ptr<TChannel>> Y;

    explicit TPlot(int points, int curves = kCurves, int range = kPoints)
    {
        X.SetMin(0);
        X.SetMax(range);
        const int tickStep = range / 6; // labelled ticks a whole number of points apart
        X.SetScale(tickStep);
        XS->SetKind(sclBottom);
        YS->SetKind(sclLeft);
        YS->setGeometry(0, 0, 80, kPlot.height());
        D->setGeometry(80, 0, kPlot.width(), kPlot.height());
        XS->setGeometry(0, kPlot.height(), kPlot.width() + 80, 41);
        XS->Margin().SetLeft(80);
        XS->SetChannel(&X);
        D->SetXScale(XS);
        D->SetYScale(YS);
        D->SetGrid(true);
        X.BeginUpdate();
        for (int i = 0; i < points; ++i)
            X.SetValueAt(i, i);
        X.EndUpdate(chgValues);
        for (int c = 0; c < curves; ++c) {
            auto y = std::make_unique<TChannel>();
            y->SetMin(0);
            y->SetMax(100);
            y->SetPen(QPen(QColor::fromRgb(CurvePaletteColor(c)), 1));
            y->BeginUpdate();
            for (int i = 0; i < points; ++i)
                y->SetValueAt(i, Sample(c, i));
            y->EndUpdate(chgValues);
            auto *curve = new TCurve(D);
            curve->SetXAxis(&X);
            curve->SetYAxis(y.get());
            D->Curves().Add(curve);
            Y.push_back(std::move(y));
        }
        YS->SetChannel(Y.front().get());
        Window.resize(kPlot.width() + 80, kPlot.height() + 41);
        Window.show();
        QApplication::processEvents();
        D->Redraw();
    }
    ~TPlot() { delete D; }
};

void BM_DiagramFullRepaint(benchmark::State &state)
{
    TPlot plot(kPoints);
    for (auto _ : state) {
        plot.D->Redraw();
        benchmark::DoNotOptimize(plot.D->PlotImage().constBits());
    }
}

void HugeRepaint(benchmark::State &state, bool decimation)
{
    TPlot plot(kHugePoints, kHugeCurves, kHugePoints);
    for (TCurve *curve : plot.D->Curves())
        curve->SetMinMaxDecimation(decimation);
    for (auto _ : state) {
        plot.D->Redraw();
        benchmark::DoNotOptimize(plot.D->PlotImage().constBits());
    }
}

void BM_HugeRepaintDecimated(benchmark::State &state)
{
    HugeRepaint(state, true);
}

void BM_HugeRepaintEveryPoint(benchmark::State &state)
{
    HugeRepaint(state, false);
}

void BM_RawPolylines(benchmark::State &state)
{
    TPlot plot(kPoints);
    std::vector<QPolygon> polys;
    std::vector<QPen> pens;
    for (int c = 0; c < kCurves; ++c) {
        TCurve *curve = plot.D->Curves().Curve(c);
        QPolygon poly;
        for (int i = 0; i < kPoints; ++i)
            poly << curve->PointToPixel(i, Sample(c, i));
        polys.push_back(poly);
        pens.push_back(plot.Y[size_t(c)]->Pen());
    }
    QImage image(plot.D->PlotImage().size(), plot.D->PlotImage().format());
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        for (int c = 0; c < kCurves; ++c) {
            p.setPen(pens[size_t(c)]);
            p.drawPolyline(polys[size_t(c)]);
        }
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void BM_AppendOnePoint(benchmark::State &state)
{
    // The scan goes on beyond the prepared points; the x range holds them all.
    TPlot plot(kPoints - 2000);
    int i = kPoints - 2000;
    TChannel *y = plot.Y.front().get();
    for (auto _ : state) {
        plot.X.SetValueAt(i, i);
        y->SetValueAt(i, Sample(0, i));
        ++i;
        if (plot.D->RedrawPending())
            state.SkipWithError("an appended point redrew the whole plot");
    }
}

// Keeps the measured times so that main can put them side by side.
class TRecorder : public benchmark::ConsoleReporter
{
public:
    std::map<std::string, double> Times; // ns per iteration
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs)
            if (!run.error_occurred)
                Times[run.benchmark_name()] = run.GetAdjustedRealTime()
                                              * (run.time_unit == benchmark::kMicrosecond   ? 1e3
                                                 : run.time_unit == benchmark::kMillisecond ? 1e6
                                                                                            : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

BENCHMARK(BM_DiagramFullRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AppendOnePoint)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HugeRepaintDecimated)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HugeRepaintEveryPoint)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    const double full = recorder.Times["BM_DiagramFullRepaint"];
    const double raw = recorder.Times["BM_RawPolylines"];
    const double append = recorder.Times["BM_AppendOnePoint/iterations:2000"];
    if (full > 0 && raw > 0)
        std::printf("\nFull repaint %.2f ms, raw polylines %.2f ms: ratio %.2f (goal: at most 1.0)\n", full / 1e6,
                    raw / 1e6, full / raw);
    if (append > 0)
        std::printf("One appended point drawn incrementally: %.1f us (goal: under 1000 us)\n", append / 1e3);
    const double huge = recorder.Times["BM_HugeRepaintDecimated"];
    const double hugeFull = recorder.Times["BM_HugeRepaintEveryPoint"];
    if (huge > 0 && hugeFull > 0)
        std::printf("3 x 1 000 000 points: %.1f ms with min-max decimation (goal: under 50 ms), %.1f ms with every "
                    "point drawn\n",
                    huge / 1e6, hugeFull / 1e6);
    return 0;
}
