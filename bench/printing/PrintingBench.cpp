// What printing and exporting the diagram costs: ten scans of 6 000 rows
// each between their scales, with a straight-line fit and a peak centre on
// them, printed onto an A4 PDF page at 1200 dpi (the diagram fills the width
// at 14 : 10) and written as a PNG picture of 1400 × 1000 pixels.
//
// Goal: each under 300 ms, so that neither command keeps the user waiting.
#include "common/CurvePalette.h"
#include "components/Diagrams.h"
#include "evaluation/Evaluations.h"
#include "components/Printouts.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kScans = 10;
constexpr int kRows = 6000;

struct TScene
{
    TDiagramPanel Panel;
    TChannel X;
    std::vector<std::unique_ptr<TChannel>> Y;

    TScene()
    {
        Panel.resize(1000, 700);
        TDiagram &d = *Panel.Diagram();
        SetupEvaluations(d);
        X.SetSymbol(QStringLiteral("&b"));
        X.SetUnits(QStringLiteral("°"));
        X.SetMin(0);
        X.SetMax(kRows / 10.0);
        X.SetDec(1);
        X.BeginUpdate();
        for (int i = 0; i < kRows; ++i)
            X.SetValueAt(i, i / 10.0);
        X.EndUpdate(chgValues);
        Panel.XScale()->SetChannel(&X);
        d.SetGrid(true);
        for (int s = 0; s < kScans; ++s) {
            auto y = std::make_unique<TChannel>();
            y->SetSymbol(QStringLiteral("R_") + QString::number(s));
            y->SetUnits(QStringLiteral("1/s"));
            y->SetMin(0);
            y->SetMax(400);
            y->SetPen(QPen(QColor::fromRgb(CurvePaletteColor(s))));
            y->BeginUpdate();
            for (int i = 0; i < kRows; ++i)
                y->SetValueAt(i, 150 + 20 * s + 100 * std::sin(i * 0.003 + s)
                                     + 40 * std::exp(-std::pow((i % 600 - 300) / 20.0, 2)));
            y->EndUpdate(chgValues);
            auto *curve = new TCurve(&d);
            curve->SetYAxis(y.get());
            curve->SetXAxis(&X);
            d.Curves().Add(curve);
            Y.push_back(std::move(y));
        }
        Panel.YScale()->SetChannel(Y.front().get());
        Panel.show();
        QCoreApplication::processEvents();
        TCurve *first = d.Curves().Curve(0);
        d.Evaluations().Add(MakeRangeEvaluation(ekLineFit, &d, 100, 900, first));
        d.Evaluations().Add(MakeRangeEvaluation(ekPeakMeanValue, &d, 250, 350, first));
    }
};

// The scene holds widgets, which must go before the application object:
// main owns it, built when a benchmark first asks for it.
std::unique_ptr<TScene> *SceneHolder = nullptr;

TScene &Scene()
{
    if (!*SceneHolder)
        *SceneHolder = std::make_unique<TScene>();
    return **SceneHolder;
}

void BM_PrintDiagramToPdf(benchmark::State &state)
{
    TScene &scene = Scene();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setResolution(1200);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        QPainter canvas(&pdf);
        UsePrintFont(canvas);
        PrintDiagramPage(*scene.Panel.Diagram(), canvas, QSize(pdf.width(), pdf.height()),
                         QStringLiteral("Zarn Apparatus"));
        canvas.end();
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_PrintDiagramToPdf)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_ExportDiagramToPng(benchmark::State &state)
{
    TScene &scene = Scene();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("diagram.png"));
    for (auto _ : state)
        WriteDiagramPicture(*scene.Panel.Diagram(), file, QSize(1400, 1000), QStringLiteral("Zarn Apparatus"));
}
BENCHMARK(BM_ExportDiagramToPng)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication application(argc, argv);
    std::unique_ptr<TScene> scene;
    SceneHolder = &scene;
    benchmark::Initialize(&argc, argv);
    std::printf("Goal: printing the diagram of %d scans x %d rows onto a PDF page and exporting it as a "
                "PNG picture each under 300 ms.\n",
                kScans, kRows);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
