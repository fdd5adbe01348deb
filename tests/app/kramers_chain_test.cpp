// End to end: zarn-sim runs four NaCl scans over the short-wavelength edge
// (20, 25, 30, 35 kV), zarn-cli record writes them, zarn-cli evaluate finds
// λ_min on each by the Kramers fit and by the straight line, and Planck's
// constant follows from the line of λ_min over 1/U through the origin. The
// Kramers chain gives h within 1 %; the straight line lands short of the
// edge, so its h comes out low.
#include "ProcessRun.h"
#include "ToolPath.h"

#include "channels/Channels.h"
#include "evaluation_core/EvaluationMath.h"
#include "evaluation_core/EvaluationRecords.h"
#include "measurement/ExperimentErrors.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

constexpr int PatienceMs = 120000;     // generous: the machine may be loaded
constexpr double HcOverE = 1239.84198; // pm·kV
constexpr double Planck = 6.62607015;  // 10^-34 Js

struct TScan
{
    double U;
    double From, To; // the angles of the scan
};

// Each scan from about 0.9 to 1.6 λ_min; below the Mo K-beta line (63.09 pm)
// where the tube excites the lines (above 20 kV).
const TScan Scans[] = {{20, 5.0, 9.0}, {25, 3.0, 6.0}, {30, 2.6, 5.6}, {35, 2.2, 5.2}};

class KramersChain : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        File = Dir->filePath(QStringLiteral("planck.ovx"));
        QStringList args{QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("11"),
                         QStringLiteral("--idle"),    QStringLiteral("0.3"),    QStringLiteral("--crystal"),
                         QStringLiteral("NaCl")};
        for (const TScan &s : Scans)
            args << QStringLiteral("--scan")
                 << QStringLiteral("U=%1,I=1,b1=%2,b2=%3,db=0.1,dt=2").arg(s.U).arg(s.From, 0, 'f', 1).arg(s.To, 0, 'f', 1);
        QProcess sim;
        sim.start(ToolPath("ZARN_SIM", ZARN_SIM_PATH), args);
        const QDeadlineTimer deadline(PatienceMs);
        while (!sim.canReadLine() && !deadline.hasExpired() && sim.state() != QProcess::NotRunning)
            sim.waitForReadyRead(100);
        const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
        Record = RunCli({QStringLiteral("record"), QStringLiteral("--port"), port, QStringLiteral("--out"), File,
                         QStringLiteral("--crystal"), QStringLiteral("NaCl"), QStringLiteral("--scans"),
                         QStringLiteral("4")});
        sim.kill();
        sim.waitForFinished(PatienceMs);
    }
    static void TearDownTestSuite() { delete Dir; }

    // λ_min of every scan by one kind of fit over the given wavelengths.
    static std::vector<double> LambdaMins(const char *kind, double from, double to)
    {
        std::vector<double> lambdas;
        for (int i = 0; i < 4; ++i) {
            const double edge = HcOverE / Scans[i].U;
            const double upper = Scans[i].U > 20 ? std::min(to * edge, 60.0) : to * edge;
            const TRun run =
                RunCli({QStringLiteral("evaluate"), File, QStringLiteral("--column"), QStringLiteral("R_%1").arg(i),
                        QStringLiteral("--kind"), QLatin1String(kind), QStringLiteral("--from"),
                        QString::number(from * edge), QStringLiteral("--to"), QString::number(upper)});
            EXPECT_EQ(run.ExitCode, 0) << kind << " R_" << i << ": " << run.Err.toStdString();
            if (run.Lines.size() != 2)
                return {};
            lambdas.push_back(ParseNumber(run.Lines[1]));
        }
        return lambdas;
    }

    // h (10^-34 Js) with its standard error from the Planck line through the origin.
    static TPlanckWithError PlanckOf(const std::vector<double> &lambdas)
    {
        TChannel u1, lambdaMin;
        for (size_t i = 0; i < lambdas.size(); ++i) {
            u1.SetValueAt(int(i), 1 / Scans[i].U);
            lambdaMin.SetValueAt(int(i), lambdas[i]);
        }
        const TLineFitErrors line = LineFitErrors(ekLineFitOrigin, u1, lambdaMin, 0, int(lambdas.size()) - 1);
        return PlanckFromSlope(line.A, line.SigmaA);
    }

    static QTemporaryDir *Dir;
    static QString File;
    static TRun Record;
};

QTemporaryDir *KramersChain::Dir = nullptr;
QString KramersChain::File;
TRun KramersChain::Record;

} // namespace

TEST_F(KramersChain, TheKramersFitGivesPlanckWithinOnePercentAndTheStraightLineLow)
{
    ASSERT_EQ(Record.ExitCode, 0) << Record.Err.toStdString();
    const std::vector<double> kramers = LambdaMins("kramers", 0.8, 1.6);
    // The steep part of the edge, as a class would pick it.
    const std::vector<double> straight = LambdaMins("xlinefit", 0.97, 1.12);
    ASSERT_EQ(kramers.size(), 4u);
    ASSERT_EQ(straight.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const double edge = HcOverE / Scans[i].U;
        EXPECT_NEAR(kramers[size_t(i)], edge, 0.015 * edge) << Scans[i].U << " kV";
        EXPECT_LT(straight[size_t(i)], edge) << "the straight line lands short of the edge at " << Scans[i].U << " kV";
    }
    const TPlanckWithError hk = PlanckOf(kramers), hs = PlanckOf(straight);
    std::printf("h by the Kramers fit: %.4f ± %.4f e-34 Js (%+.2f %%); by the straight line: %.4f ± %.4f e-34 Js "
                "(%+.2f %%)\n",
                hk.H, hk.SigmaH, 100 * (hk.H / Planck - 1), hs.H, hs.SigmaH, 100 * (hs.H / Planck - 1));
    EXPECT_NEAR(hk.H, Planck, 0.01 * Planck);
    EXPECT_LT(hs.H, hk.H);
    EXPECT_NEAR(hs.H, Planck, 0.05 * Planck);
    EXPECT_GT(hk.SigmaH, 0);
    EXPECT_LT(hk.SigmaH, 0.05 * Planck);
}

TEST_F(KramersChain, EvaluateSavesTheFitAndTheFileKeepsIt)
{
    ASSERT_EQ(Record.ExitCode, 0) << Record.Err.toStdString();
    const QString copy = Dir->filePath(QStringLiteral("saved.ovx"));
    ASSERT_TRUE(QFile::copy(File, copy));
    const TRun run =
        RunCli({QStringLiteral("evaluate"), copy, QStringLiteral("--column"), QStringLiteral("R_3"),
                QStringLiteral("--kind"), QStringLiteral("kramers"), QStringLiteral("--from"), QStringLiteral("28"),
                QStringLiteral("--to"), QStringLiteral("56"), QStringLiteral("--save")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    ASSERT_EQ(run.Lines.size(), 2);
    // Entered into the Planck table as the straight-line edge is.
    EXPECT_TRUE(run.Lines[0].startsWith(QStringLiteral("λmin = "))) << run.Lines[0].toStdString();
    EXPECT_TRUE(run.Lines[0].contains(QStringLiteral(" ± "))) << run.Lines[0].toStdString();
    EXPECT_TRUE(run.Lines[0].endsWith(QStringLiteral(" pm"))) << run.Lines[0].toStdString();
    EXPECT_TRUE(run.Lines[0].contains(run.Lines[1]));

    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(copy, m, view);
    ASSERT_EQ(view.EvaluationRecords.size(), 1);
    const TEvaluationRecord r = ParseEvaluationRecord(view.EvaluationRecords[0]);
    ASSERT_TRUE(IsKramersRecord(r));
    const TKramersRecord k = KramersRecordFrom(r);
    EXPECT_EQ(k.Head.Curve, 3);
    EXPECT_NEAR(k.Edge, ParseNumber(run.Lines[1]), 0.01);
    EXPECT_EQ(k.Axis, 0);
    EXPECT_GT(k.EdgeError, 0);
    // Saved again, byte for byte.
    const QString again = Dir->filePath(QStringLiteral("again.ovx"));
    SaveMeasurementFile(again, m, view);
    QFile a(copy), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    const TRun info = RunCli({QStringLiteral("info"), copy});
    EXPECT_TRUE(info.Lines.contains(QStringLiteral("  1: TKramersFit")))
        << info.Lines.join(QLatin1Char('\n')).toStdString();

    // A range without an edge: nothing is saved.
    const TRun flat =
        RunCli({QStringLiteral("evaluate"), copy, QStringLiteral("--column"), QStringLiteral("R_3"),
                QStringLiteral("--kind"), QStringLiteral("kramers"), QStringLiteral("--from"), QStringLiteral("20"),
                QStringLiteral("--to"), QStringLiteral("30"), QStringLiteral("--save")});
    EXPECT_EQ(flat.ExitCode, 1);
    EXPECT_TRUE(flat.Err.contains(QStringLiteral("Evaluation not valid."))) << flat.Err.toStdString();
}
