// End to end: zarn-sim runs the reference scan and the four foils Zr, Mo, Ag
// and In at a gate time of 2 s, zarn-cli record writes them, and the K-edge on
// each transmission gives λ_K with a standard error from the counts of its
// two rates, which holds the edge the foil was made with.
#include "ProcessRun.h"
#include "ToolPath.h"

#include "channels/Channels.h"
#include "measurement/ExperimentErrors.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int PatienceMs = 120000; // generous: the machine may be loaded

struct TFoil
{
    const char *Name;
    double Edge; // pm
};
const TFoil Foils[] = {{"Zr", 68.88}, {"Mo", 61.98}, {"Ag", 48.58}, {"In", 44.39}};

class KEdgeChain : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        File = Dir->filePath(QStringLiteral("moseley.ovx"));
        QStringList
            args{QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("7"),
                 QStringLiteral("--idle"),    QStringLiteral("0.3"),    QStringLiteral("--crystal"),
                 QStringLiteral("NaCl"),      QStringLiteral("--scan"), QStringLiteral("U=35,b1=4.0,b2=9.0,dt=2")};
        for (const TFoil &f : Foils)
            args << QStringLiteral("--scan")
                 << QStringLiteral("U=35,b1=4.0,b2=9.0,dt=2,absorber=%1").arg(QLatin1String(f.Name));
        QProcess sim;
        sim.start(ToolPath("ZARN_SIM", ZARN_SIM_PATH), args);
        const QDeadlineTimer deadline(PatienceMs);
        while (!sim.canReadLine() && !deadline.hasExpired() && sim.state() != QProcess::NotRunning)
            sim.waitForReadyRead(100);
        const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
        Record = RunCli({QStringLiteral("record"), QStringLiteral("--port"), port, QStringLiteral("--out"), File,
                         QStringLiteral("--crystal"), QStringLiteral("NaCl"), QStringLiteral("--scans"),
                         QStringLiteral("5")});
        sim.kill();
        sim.waitForFinished(PatienceMs);
    }
    static void TearDownTestSuite() { delete Dir; }

    static QTemporaryDir *Dir;
    static QString File;
    static TRun Record;
};

QTemporaryDir *KEdgeChain::Dir = nullptr;
QString KEdgeChain::File;
TRun KEdgeChain::Record;

} // namespace

TEST_F(KEdgeChain, TheKEdgeTellsAnErrorOfLambdaKFromTheCountsThatHoldsTheFoilsEdge)
{
    ASSERT_EQ(Record.ExitCode, 0) << Record.Err.toStdString();
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    ASSERT_EQ(m.FTransChannels.Count(), 4);
    for (int k = 1; k <= 4; ++k) {
        const TFoil &foil = Foils[k - 1];
        SCOPED_TRACE(foil.Name);
        // The rows about the jump, as a class picks them.
        const TRun run =
            RunCli({QStringLiteral("evaluate"), File, QStringLiteral("--tab"), QStringLiteral("Transmission"),
                    QStringLiteral("--column"), QStringLiteral("T_%1").arg(k), QStringLiteral("--kind"),
                    QStringLiteral("kedge"), QStringLiteral("--from"), QString::number(foil.Edge - 2.6),
                    QStringLiteral("--to"), QString::number(foil.Edge + 2.6)});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        ASSERT_EQ(run.Lines.size(), 2);
        // The K-edge's own line, then the error of λ_K from the counts.
        const QString &line = run.Lines[0];
        const qsizetype at = line.indexOf(QStringLiteral("   (Δλ_K = "));
        ASSERT_GT(at, 0) << line.toStdString();
        EXPECT_TRUE(line.left(at).contains(QStringLiteral(" ± "))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral(" pm)"))) << line.toStdString();
        const double lambda = ParseNumber(run.Lines[1]);
        const double sigma = ParseNumber(line.mid(at + 11, line.indexOf(QLatin1Char(' '), at + 11) - at - 11));
        EXPECT_GT(sigma, 0.1) << "the rows lie about 1 pm apart: the edge is known no better than that";
        EXPECT_LT(sigma, 1.0);
        EXPECT_LE(std::fabs(lambda - foil.Edge), 2 * sigma) << lambda << " ± " << sigma;

        // The same error as the window would give it from the file.
        TChannel &x = m.LambdaChannel;
        TChannel &t = *m.FTransChannels.Channel(k - 1);
        int first = -1, last = -1;
        for (int row = 0; row < x.Count(); ++row)
            if (const double *v = x.FindValueAt(row); v && std::fabs(*v - foil.Edge) <= 2.6) {
                first = first < 0 ? row : first;
                last = row;
            }
        ASSERT_GE(first, 0);
        double sum = 0;
        for (int row = first; row <= last; ++row)
            sum += x.ValueAt(row);
        EXPECT_NEAR(KEdgeSigma(m, x, t, first, last, sum / (last - first + 1)), sigma, 0.006);
    }
}

TEST(TransmissionStep, FindsTheStepAndItsErrorFromThePoints)
{
    const double nan = std::nan("");
    struct TCase
    {
        const char *Name;
        std::vector<TStepPoint> Points;
        double Edge, Sigma; // NaN: no step
    } cases[] = {
        // A sharp jump tells only the interval it lies in: its middle, and
        // the spacing over √12.
        {"sharp jump", {{8, 3, 0.2}, {9, 2.8, 0.2}, {10, 2.6, 0.2}, {11, 60, 2}, {12, 58, 2}}, 10.5, 1 / std::sqrt(12.0)},
        // A ramp of three steep rises: where it crosses half its height.
        {"ramp", {{0, 10, 0.5}, {1, 10, 0.5}, {2, 20, 0.5}, {3, 30, 0.5}, {4, 40, 0.5}, {5, 40, 0.5}}, 2.5, nan},
        {"within the scatter", {{0, 10, 2}, {1, 11, 2}, {2, 10.5, 2}, {3, 12, 2}}, nan, nan},
        {"falling only", {{0, 50, 1}, {1, 40, 1}, {2, 30, 1}}, nan, nan},
        {"one point", {{0, 50, 1}}, nan, nan},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        const TTransmissionStep step = TransmissionStep(c.Points);
        if (std::isnan(c.Edge)) {
            EXPECT_TRUE(std::isnan(step.Edge)) << step.Edge;
            EXPECT_TRUE(std::isnan(step.SigmaEdge));
            continue;
        }
        EXPECT_NEAR(step.Edge, c.Edge, 1e-9);
        if (!std::isnan(c.Sigma)) {
            EXPECT_NEAR(step.SigmaEdge, c.Sigma, 1e-6);
        }
    }
    // On the ramp the crossing moves with the two points it lies between and
    // with the ends that set the half height: x = 2 + (h − 20)/10 with
    // h = (T_1 + T_4)/2, so ∂x/∂T = 0.05, -0.05, -0.05, 0.05 and
    // 0.5·√(4·0.0025) = 0.05 from the counts, and the spacing of the two
    // points over √12.
    const TTransmissionStep ramp =
        TransmissionStep({{0, 10, 0.5}, {1, 10, 0.5}, {2, 20, 0.5}, {3, 30, 0.5}, {4, 40, 0.5}, {5, 40, 0.5}});
    EXPECT_NEAR(ramp.SigmaEdge, std::sqrt(0.05 * 0.05 + 1.0 / 12), 1e-6);
}
