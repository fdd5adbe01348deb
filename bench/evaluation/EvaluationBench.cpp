// What the evaluations cost.
//
// Each range evaluation (K-edge, peak centre, the three straight-line fits,
// the peak sum) is made as the diagram makes it, on a curve of 100 000 rows
// over the whole range: goal under 5 ms each. A diagram of 10 scans of 2 600
// rows carrying 50 evaluations (of every kind made here) is repainted against
// the same diagram without them: goal at most 1.2 times.
#include "common/CurvePalette.h"
#include "components/Diagrams.h"
#include "evaluation/Evaluations.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const QSize kPlot(800, 600);

double Spectrum(int scan, double x)
{
    return 20 + 0.2 * x + 300 * std::exp(-std::pow((x - 40 - scan) / 2.0, 2)) + 5 * std::sin(x * 3.1 + scan);
}

struct TPlot
{
    QWidget Window;
    TScale *XS = new TScale(&Window);
    TScale *YS = new TScale(&Window);
    TDiagram *D = new TDiagram(&Window);
    TChannel X;
    std::vector<std::unique_ptr<TChannel>> Y;

    TPlot(int scans, int rows)
    {
        X.SetMin(0);
        X.SetMax(100);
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
        for (int i = 0; i < rows; ++i)
            X.SetValueAt(i, 100.0 * i / rows);
        X.EndUpdate(chgValues);
        for (int s = 0; s < scans; ++s) {
            auto y = std::make_unique<TChannel>();
            y->SetMin(0);
            y->SetMax(400);
            y->SetPen(QPen(QColor::fromRgb(CurvePaletteColor(s)), 1));
            y->BeginUpdate();
            for (int i = 0; i < rows; ++i)
                y->SetValueAt(i, Spectrum(s, X.ValueAt(i)));
            y->EndUpdate(chgValues);
            D->Curves().Add(new TCurve(D, y.get(), &X));
            Y.push_back(std::move(y));
        }
        YS->SetChannel(Y.front().get());
        SetupEvaluations(*D);
        Window.resize(kPlot.width() + 80, kPlot.height() + 41);
        Window.show();
        QApplication::processEvents();
        D->Redraw();
    }
    ~TPlot() { delete D; }
};

constexpr int kRows = 100000;

void BM_RangeEvaluation(benchmark::State &state)
{
    static TPlot *plot = nullptr;
    if (!plot)
        plot = new TPlot(1, kRows); // kept for every kind; freed with the process
    const int kind = int(state.range(0));
    TCurve *curve = plot->D->Curves().Curve(0);
    for (auto _ : state) {
        std::unique_ptr<TEvaluation> e(MakeRangeEvaluation(kind, plot->D, 0, kRows - 1, curve));
        benchmark::DoNotOptimize(e.get());
    }
    state.SetLabel(EvaluationKindName(kind).toStdString());
}

// 50 evaluations of every kind made here, spread over the 10 scans.
void AddEvaluations(TPlot &plot, int rows)
{
    const int range[] = {ekXMeanValue, ekPeakMeanValue, ekLineFit, ekLineFitOrigin, ekXLineFit, ekPeakSum};
    TDiagram &d = *plot.D;
    for (int k = 0; k < 50; ++k) {
        TCurve *curve = d.Curves().Curve(k % d.Curves().Count());
        const int kind = k % 10;
        const int first = (k * 37) % (rows / 2), last = first + rows / 8;
        TDiagramEvaluation *e = nullptr;
        if (kind < 6) {
            e = MakeRangeEvaluation(range[kind], &d, first, last, curve);
        } else if (kind == 6) {
            TTextMarkData text;
            text.Text = QStringLiteral("K&a_1 = %1").arg(k);
            text.Size = 14;
            e = new TTextMark(&d, curve, QPoint(20 + 13 * k, 30 + 9 * k), text, nullptr);
        } else if (kind == 7) {
            e = new TVertMark(&d, curve, QPoint(15 * k, 100), nullptr);
        } else if (kind == 8) {
            e = new THorzMark(&d, curve, QPoint(100, 11 * k), nullptr);
        } else {
            e = new TDistMark(&d, curve, QPoint(10 * k, 300), QPoint(10 * k + 80, 200));
        }
        d.Evaluations().Add(e);
    }
}

void BM_Repaint(benchmark::State &state)
{
    const int rows = 2600;
    TPlot plot(10, rows);
    if (state.range(0))
        AddEvaluations(plot, rows);
    for (auto _ : state) {
        plot.D->Redraw();
        benchmark::DoNotOptimize(plot.D->PlotImage().constBits());
    }
    state.SetLabel(state.range(0) ? "with 50 evaluations" : "without evaluations");
}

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

BENCHMARK(BM_RangeEvaluation)
    ->Arg(ekXMeanValue)
    ->Arg(ekPeakMeanValue)
    ->Arg(ekLineFit)
    ->Arg(ekLineFitOrigin)
    ->Arg(ekXLineFit)
    ->Arg(ekPeakSum)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    TRecorder recorder;
    benchmark::RunSpecifiedBenchmarks(&recorder);
    benchmark::Shutdown();
    std::printf("\n");
    for (const int kind : {ekXMeanValue, ekPeakMeanValue, ekLineFit, ekLineFitOrigin, ekXLineFit, ekPeakSum}) {
        const double t = recorder.Times["BM_RangeEvaluation/" + std::to_string(kind)];
        if (t > 0)
            std::printf("%-16s on %d rows: %.2f ms (goal: under 5 ms)\n",
                        EvaluationKindName(kind).toStdString().c_str(), kRows, t / 1e6);
    }
    const double without = recorder.Times["BM_Repaint/0"], with = recorder.Times["BM_Repaint/1"];
    if (without > 0 && with > 0)
        std::printf(
            "Repaint of 10 scans: %.2f ms without, %.2f ms with 50 evaluations: ratio %.2f (goal: at most 1.2)\n",
            without / 1e6, with / 1e6, with / without);
    return 0;
}
