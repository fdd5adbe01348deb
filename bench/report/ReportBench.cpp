// What the lab report costs: ten scans of 6 000 rows each on NaCl at 20 to
// 38 kV, a straight-line edge fit on every spectrum (entered into the Planck
// table), the line through the origin on 'Planck', a K-edge on each of the
// nine transmissions (entered into the Moseley table with atomic numbers) and
// Moseley's line; the whole report (title block, four tab sections with
// their diagrams, evaluations, scan parameters and tables of some 250 pages,
// the results) written as an A4 PDF file.
//
// Goal: under 1 s, so that the report is there when the teacher asks for it.
#include "measurement/BraggParams.h"
#include "components/Curves.h"
#include "components/Diagrams.h"
#include "evaluation/Evaluations.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "report_pictures/ReportPictures.h"
#include "report_pictures/TabDiagram.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

constexpr int Scans = 10;
constexpr int Rows = 6000;
constexpr double FirstAngle = 2.5;

TCurve *VisibleCurve(TDiagram &diagram, const TChannel *y)
{
    for (int i = 0; i < diagram.Curves().Count(); ++i) {
        TCurve *curve = diagram.Curves().Curve(i);
        if (curve && curve->YAxis() == y && curve->Visible())
            return curve;
    }
    return nullptr;
}

// The evaluations a class makes on one tab, as records of the file.
template<class F>
QStringList Evaluate(TMeasurement &m, const TMeasurementView &view, int tab, F make)
{
    TDiagramPanel panel;
    panel.resize(1400, 1000);
    SetUpTabDiagram(panel, m, view, tab, false);
    make(*panel.Diagram());
    const QStringList records = TEvaluations(*panel.Diagram()).StoreEvaluations(&m.FAllChannels);
    ClearTabDiagram(panel);
    return records;
}

struct TFixture
{
    QTemporaryDir Dir;
    TMeasurement M;
    TMeasurementView View;
    TReportInfo Info;

    TFixture()
    {
        M.ApplyCrystal(NaClSpacing, emAngular);
        M.ExtendAngleAxis(FirstAngle + (Rows - 1) * 0.01, FirstAngle);
        for (int c = 0; c < Scans; ++c) {
            if (c > 0)
                M.AddTransColumn()->OnOutOfRange = nullptr;
            TChannel *column = M.AddRateColumn();
            column->OnOutOfRange = nullptr;
            const double u = 20 + 2 * c;
            column->SetAttachedObject(std::make_unique<TBraggParams>(u, 1, 2, 0.01));
            column->Setdt(u);
            // Kramers' continuum from λmin = 1239.84 pm·kV / U, with noise.
            const double lambdaMin = 1239.84 / u;
            column->BeginUpdate();
            for (int row = 0; row < Rows; ++row) {
                const double lambda = NaClSpacing * std::sin((FirstAngle + row * 0.01) * M_PI / 180);
                const double rate = lambda > lambdaMin ? 4e4 * (lambda / lambdaMin - 1) / (lambda * lambda) : 0;
                column->SetValueAt(row, std::round(5 * (rate + 0.5 + 0.3 * std::sin(row * 1.7 + c))) / 5);
            }
            column->EndUpdate(chgValues);
        }
        M.RecomputeAngleRows();
        for (int k = 1; k < Scans; ++k)
            M.ComputeTransColumn(k);

        // The edge of every spectrum, its λ_min into the Planck table.
        QStringList records = Evaluate(M, View, etBragg, [this](TDiagram &d) {
            for (int c = 0; c < Scans; ++c) {
                TChannel *rate = M.FRateChannels.Channel(c);
                const double lambdaMin = 1239.84 / rate->dt();
                const int first = RowOf(lambdaMin + 1), last = RowOf(1.15 * lambdaMin);
                auto *fit =
                    dynamic_cast<TLineFits *>(MakeRangeEvaluation(ekXLineFit, &d, first, last, VisibleCurve(d, rate)));
                d.Evaluations().Add(fit);
                M.UChannel.SetValueAt(c, rate->dt());
                M.LambdaMinChannel.SetValueAt(c, fit->Intercept());
            }
        });
        records += Evaluate(M, View, etPlanck, [this](TDiagram &d) {
            d.Evaluations().Add(
                MakeRangeEvaluation(ekLineFitOrigin, &d, 0, Scans - 1, VisibleCurve(d, &M.LambdaMinChannel)));
        });
        // A K-edge on each transmission, λ_K into the Moseley table.
        records += Evaluate(M, View, etTransmission, [this](TDiagram &d) {
            for (int k = 0; k + 1 < Scans; ++k) {
                const int first = 1000 + 400 * k;
                auto *edge =
                    dynamic_cast<TXMeanValue *>(MakeRangeEvaluation(ekXMeanValue, &d, first, first + 40,
                                                                    VisibleCurve(d, M.FTransChannels.Channel(k))));
                d.Evaluations().Add(edge);
                M.LambdaKChannel.SetValueAt(k, edge->Mean());
                M.ZChannel.SetValueAt(k, 50 - 2 * k);
            }
        });
        records += Evaluate(M, View, etMoseley, [this](TDiagram &d) {
            d.Evaluations().Add(MakeRangeEvaluation(ekXLineFit, &d, 0, Scans - 2, VisibleCurve(d, &M.LambdaK1Channel)));
        });
        View.EvaluationRecords = records;
        Info.Title = QStringLiteral("classroom");
    }
    int RowOf(double lambda) const
    {
        const double beta = std::asin(lambda / NaClSpacing) * 180 / M_PI;
        return int(std::lround((beta - FirstAngle) / 0.01));
    }
};

// The fixture holds widgets' channels the report's diagrams show: main owns
// it, made when the benchmark first asks for it.
std::unique_ptr<TFixture> *FixtureHolder = nullptr;

TFixture &Fixture()
{
    if (!*FixtureHolder)
        *FixtureHolder = std::make_unique<TFixture>();
    return **FixtureHolder;
}

void BM_ReportToPdf(benchmark::State &state)
{
    TFixture &f = Fixture();
    const QString file = f.Dir.filePath(QStringLiteral("report.pdf"));
    for (auto _ : state) {
        TMeasurementPictures pictures(f.M, f.View);
        WriteReportPdf(file, f.M, f.Info, pictures, QPageSize(QPageSize::A4));
    }
}
BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "qt.qpa.*=false");
    QApplication application(argc, argv);
    std::unique_ptr<TFixture> fixture;
    FixtureHolder = &fixture;
    benchmark::Initialize(&argc, argv);
    std::printf("Goal: the lab report of %d scans x %d rows with their evaluations written as a PDF in under 1 s.\n",
                Scans, Rows);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
