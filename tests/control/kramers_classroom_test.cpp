// Planck's constant by the Kramers fit, against the simulated apparatus: four
// NaCl spectra at 20, 25, 30 and 35 kV recorded from zarn-sim, the edge of
// each fitted in the window as the context menu's "Fit Kramers Edge" makes
// it, λ_min entered into the Planck table as the straight-line edge enters
// it, and h with its standard error from the line through the origin; the
// same through zarn-cli evaluate. The straight-line chain on the same file
// lands a little low, because the continuum is curved near the edge.
//
// The simulator's continuum follows Kramers, (λ/λmin − 1)/λ², from
// λmin = 1239.84 pm·kV / U (app/zarn-sim/SimPhysics.cpp). The Kramers range
// runs from 0.8·λmin (background below the edge) to 1.6·λmin, and stays below
// the Mo Kβ line at 63.1 pm for every voltage above 20 kV (20 kV excites no
// lines). The straight line takes λmin + 1 pm to 1.15·λmin, as a class would.
#include "ProcessRun.h"
#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "control/ZarnMain.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

constexpr int PatienceMs = 120000; // generous: the machine may be loaded
constexpr double HcKeVPm = 1239.84;
constexpr double Planck = 6.626;
const double Voltages[] = {20, 25, 30, 35};

TRun Run(const QString &program, const QStringList &args)
{
    return RunText(program, args);
}

TRun Cli(const QStringList &args)
{
    return Run(ToolPath("ZARN_CLI", ZARN_CLI_PATH), args);
}

bool Record(const QString &file)
{
    QStringList args{QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("19"),
                     QStringLiteral("--idle"), QStringLiteral("0.3")};
    for (double u : Voltages)
        args << QStringLiteral("--scan") << QStringLiteral("U=%1,b1=2.0,b2=9.5,dt=5").arg(u);
    QProcess sim;
    sim.start(ToolPath("ZARN_SIM", ZARN_SIM_PATH), args);
    const QDeadlineTimer deadline(PatienceMs);
    while (!sim.canReadLine() && !deadline.hasExpired() && sim.state() != QProcess::NotRunning)
        sim.waitForReadyRead(100);
    const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
    const TRun record =
        Cli({QStringLiteral("record"), QStringLiteral("--port"), port, QStringLiteral("--out"), file,
             QStringLiteral("--crystal"), QStringLiteral("NaCl"), QStringLiteral("--scans"), QStringLiteral("4")});
    sim.kill();
    sim.waitForFinished(PatienceMs);
    return record.ExitCode == 0;
}

// The number after "name = " in a status line ("h = 6.61*10^-34 Js").
double Constant(const QString &line, const QString &name)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(" = (-?[0-9]+[.,][0-9]+)")).match(line);
    return match.hasMatch() ? ParseNumber(match.captured(1)) : std::nan("");
}

int RowNear(const TChannel &x, double value)
{
    int best = -1;
    for (int row = 0; row < x.Count(); ++row)
        if (x.HasValueAt(row) && (best < 0 || std::fabs(x.ValueAt(row) - value) < std::fabs(x.ValueAt(best) - value)))
            best = row;
    return best;
}

double KramersFrom(double u)
{
    return 0.8 * HcKeVPm / u;
}
double KramersTo(double u)
{
    return std::min(1.6 * HcKeVPm / u, u > 20 ? 60.0 : 1e9);
}

class KramersClassroomTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        Recorded = Record(File());
    }
    static void TearDownTestSuite() { delete Dir; }
    static QString File() { return Dir->filePath(QStringLiteral("planck.ovx")); }

    void SetUp() override
    {
        ASSERT_TRUE(Recorded);
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir->filePath(QStringLiteral("no-such-port")));
        Window = std::make_unique<TMainForm>();
        SetDecimalSeparator(QLatin1Char('.'));
        Window->OnAskOpenFileName = [](const QString &) { return File(); };
        Window->FileNewButtonClick();
        Window->FileOpenButtonClick();
    }
    TCurve *CurveOf(const TChannel *y) const
    {
        TCurves &curves = Window->Diagram()->Curves();
        for (int i = 0; i < curves.Count(); ++i)
            if (curves.Curve(i) && curves.Curve(i)->YAxis() == y && curves.Curve(i)->Visible())
                return curves.Curve(i);
        return nullptr;
    }
    // As the diagram's range mode makes it from two clicks.
    void Evaluate(int kind, const TChannel *y, double from, double to)
    {
        TCurve *curve = CurveOf(y);
        ASSERT_TRUE(curve) << y->Symbol().toStdString();
        const int first = RowNear(*curve->XAxis(), from), last = RowNear(*curve->XAxis(), to);
        Window->Diagram()->Evaluations().Add(MakeRangeEvaluation(kind, Window->Diagram(), first, last, curve,
                                                                 TRecordingSession::GateTime(*curve->YAxis())));
    }
    // λ_min of every spectrum by one kind of edge fit, then the Planck line.
    QString PlanckChain(int edgeKind)
    {
        TMeasurement &m = Window->Measurement();
        m.UChannel.ClearValues();
        m.LambdaMinChannel.ClearValues();
        Window->SelectTab(etBragg);
        for (int i = 0; i < 4; ++i) {
            const double u = Voltages[i], edge = HcKeVPm / u;
            if (edgeKind == ekKramersFit)
                Evaluate(edgeKind, m.FRateChannels.Channel(i), KramersFrom(u), KramersTo(u));
            else
                Evaluate(edgeKind, m.FRateChannels.Channel(i), edge + 1, 1.15 * edge);
            const QString line = Window->Diagram()->StatusLine();
            EXPECT_TRUE(line.startsWith(QStringLiteral("&lmin = "))) << line.toStdString();
            if (edgeKind == ekKramersFit) {
                EXPECT_TRUE(line.contains(QStringLiteral(" ± "))) << line.toStdString();
            }
        }
        EXPECT_EQ(m.UChannel.Count(), 4);
        Window->SelectTab(etPlanck);
        Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 1 / Voltages[0], 1 / Voltages[3]);
        return Window->Diagram()->StatusLine();
    }

    static QTemporaryDir *Dir;
    static bool Recorded;
    TemporarySettings Settings;
    TScopedMessageBoxAnswer Answers{idNo};
    std::unique_ptr<TMainForm> Window;
};

QTemporaryDir *KramersClassroomTest::Dir = nullptr;
bool KramersClassroomTest::Recorded = false;

} // namespace

TEST_F(KramersClassroomTest, TheMenuOffersTheFitOnTheBraggTab)
{
    TDiagramCommands *commands = Window->Commands();
    ASSERT_TRUE(commands->KramersFit);
    EXPECT_EQ(commands->KramersFit->text(), QStringLiteral("Fit Kramers &Edge"));
    EXPECT_GT(commands->KramersFit->property("HelpContext").toInt(), 100);
    for (int tab : {etBragg, etPlanck, etTransmission, etMoseley}) {
        Window->SelectTab(tab);
        commands->DiagramPopupMenuPopup();
        EXPECT_EQ(commands->KramersFit->isEnabled(), tab == etBragg) << tab;
    }
    Window->SelectTab(etBragg);
    commands->KramersFitClick();
    EXPECT_TRUE(Window->Diagram()->ModeActive());
    QTest::keyClick(Window->Diagram()->viewport(), Qt::Key_Escape);
}

TEST_F(KramersClassroomTest, PlanckByTheKramersFitWithinOnePercentInTheWindowAndHeadless)
{
    const QString kramers = PlanckChain(ekKramersFit);
    const double h = Constant(kramers, QStringLiteral("h"));
    const double sigma = Constant(kramers, QStringLiteral("&Dh"));
    EXPECT_NEAR(h, Planck, 0.01 * Planck) << kramers.toStdString();
    EXPECT_GT(sigma, 0) << kramers.toStdString();
    EXPECT_LT(sigma, 0.05 * Planck) << kramers.toStdString();
    // The Planck line keeps its "(h = ...)" bracket; the error follows it in one of its own.
    EXPECT_TRUE(kramers.contains(QStringLiteral("   (h = "))) << kramers.toStdString();
    EXPECT_TRUE(kramers.endsWith(QStringLiteral("*10^-34 Js)"))) << kramers.toStdString();

    const QString straight = PlanckChain(ekXLineFit);
    const double hs = Constant(straight, QStringLiteral("h"));
    EXPECT_LT(hs, h) << straight.toStdString();
    EXPECT_NEAR(hs, Planck, 0.03 * Planck) << straight.toStdString();
    std::printf("window: Kramers chain \"%s\"; straight-line chain \"%s\"\n", kramers.toUtf8().constData(),
                straight.toUtf8().constData());

    // Headless: evaluate --save enters each λ_min, the Planck line gives the same h.
    const QString copy = Dir->filePath(QStringLiteral("headless.ovx"));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(File(), copy));
    for (int i = 0; i < 4; ++i) {
        const double u = Voltages[i];
        const TRun run = Cli({QStringLiteral("evaluate"), copy, QStringLiteral("--column"),
                              QStringLiteral("R_%1").arg(i), QStringLiteral("--kind"), QStringLiteral("kramers"),
                              QStringLiteral("--from"), FormatGeneral(KramersFrom(u)), QStringLiteral("--to"),
                              FormatGeneral(KramersTo(u)), QStringLiteral("--save")});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.startsWith(QStringLiteral("λmin = "))) << run.Out.toStdString();
    }
    TMeasurement saved;
    TMeasurementView view;
    LoadMeasurementFile(copy, saved, view);
    const TRun planck = Cli({QStringLiteral("evaluate"), copy, QStringLiteral("--tab"), QStringLiteral("Planck"),
                             QStringLiteral("--column"), saved.LambdaMinChannel.Symbol(), QStringLiteral("--kind"),
                             QStringLiteral("origin"), QStringLiteral("--from"), FormatGeneral(1 / Voltages[0]),
                             QStringLiteral("--to"), FormatGeneral(1 / Voltages[3])});
    ASSERT_EQ(planck.ExitCode, 0) << planck.Err.toStdString();
    EXPECT_EQ(Constant(planck.Out, QStringLiteral("h")), h) << planck.Out.toStdString();
    EXPECT_EQ(Constant(planck.Out, QStringLiteral("Δh")), sigma) << planck.Out.toStdString();
}
