#pragma once
// The classroom experiments against the simulated apparatus, as the tests of
// the whole chain take them: the series recorded from zarn-sim by zarn-cli
// record, zarn-cli run on them, and the evaluations made in the window as the
// diagram's range mode makes them from two clicks.
//
// The series: four NaCl spectra at 20, 25, 30 and 35 kV for Planck's
// constant, and a spectrum at 35 kV with and without four absorbers (Zr, Mo,
// Ag, In at their K-edges) for the Rydberg constant.
#include "ProcessRun.h"
#include "ToolPath.h"
#include "common/NumberText.h"
#include "components/Curves.h"
#include "components/Diagrams.h"
#include "control/ZarnMain.h"
#include "evaluation/Evaluations.h"
#include "session/RecordingSession.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>

inline constexpr double HcKeVPm = 1239.84;

inline const double Voltages[] = {20, 25, 30, 35};
struct TAbsorber
{
    const char *Name;
    int Z;
    double KEdge;
};
inline const TAbsorber Absorbers[] = {{"Zr", 40, 68.88}, {"Mo", 42, 61.98}, {"Ag", 47, 48.58}, {"In", 49, 44.39}};

// zarn-cli with these arguments; `environment` adds NAME=value entries to
// the test's own environment.
inline TRun Cli(const QStringList &args, const QStringList &environment = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &entry : environment)
        env.insert(entry.section(QLatin1Char('='), 0, 0), entry.section(QLatin1Char('='), 1));
    return RunText(ToolPath("ZARN_CLI", ZARN_CLI_PATH), args, env);
}

// One simulator session with its scans, recorded by zarn-cli record.
inline bool Record(const QString &file, const QStringList &scans, int seed)
{
    QStringList args{QStringLiteral("--unpaced"), QStringLiteral("--seed"), QString::number(seed),
                     QStringLiteral("--idle"), QStringLiteral("0.3")};
    for (const QString &scan : scans)
        args << QStringLiteral("--scan") << scan;
    QProcess sim;
    sim.start(ToolPath("ZARN_SIM", ZARN_SIM_PATH), args);
    const QDeadlineTimer deadline(ProcessPatienceMs);
    while (!sim.canReadLine() && !deadline.hasExpired() && sim.state() != QProcess::NotRunning)
        sim.waitForReadyRead(100);
    const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
    const TRun record = Cli({QStringLiteral("record"), QStringLiteral("--port"), port, QStringLiteral("--out"), file,
                             QStringLiteral("--crystal"), QStringLiteral("NaCl"), QStringLiteral("--scans"),
                             QString::number(scans.size())});
    sim.kill();
    sim.waitForFinished(ProcessPatienceMs);
    return record.ExitCode == 0;
}

// The two series of the classroom: Planck's four spectra into `planckFile`,
// the spectrum without and with each absorber into `moseleyFile`.
inline bool RecordClassroom(const QString &planckFile, const QString &moseleyFile)
{
    QStringList planck, moseley;
    for (double u : Voltages)
        planck << QStringLiteral("U=%1,b1=2.5,b2=9,dt=5").arg(u);
    const QString absorbed = QStringLiteral("U=35,b1=3.5,b2=8,dt=5");
    moseley << absorbed;
    for (const TAbsorber &a : Absorbers)
        moseley << absorbed + QStringLiteral(",absorber=") + QLatin1String(a.Name);
    return Record(planckFile, planck, 11) && Record(moseleyFile, moseley, 12);
}

// The number after "name = " in a status line ("h = 6.61*10^-34 Js").
inline double Constant(const QString &line, const QString &name)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(name) + QStringLiteral(" = (-?[0-9]+[.,][0-9]+)")).match(line);
    return match.hasMatch() ? ParseNumber(match.captured(1)) : std::nan("");
}

// The row of the column whose x lies nearest, as zarn-cli evaluate takes it.
inline int RowNear(const TChannel &x, double value)
{
    int best = -1;
    for (int row = 0; row < x.Count(); ++row)
        if (x.HasValueAt(row) && (best < 0 || std::fabs(x.ValueAt(row) - value) < std::fabs(x.ValueAt(best) - value)))
            best = row;
    return best;
}

// The visible curve of channel `y` in the window's diagram.
inline TCurve *ShownCurveOf(TMainForm &window, const TChannel *y)
{
    TCurves &curves = window.Diagram()->Curves();
    for (int i = 0; i < curves.Count(); ++i)
        if (curves.Curve(i) && curves.Curve(i)->YAxis() == y && curves.Curve(i)->Visible())
            return curves.Curve(i);
    return nullptr;
}

// The evaluation of `kind` over the curve of `y` from the row nearest `from`
// to the row nearest `to`, as the diagram's range mode makes it from two
// clicks.
inline void EvaluateRange(TMainForm &window, int kind, const TChannel *y, double from, double to)
{
    TCurve *curve = ShownCurveOf(window, y);
    ASSERT_TRUE(curve) << y->Symbol().toStdString();
    const int first = RowNear(*curve->XAxis(), from), last = RowNear(*curve->XAxis(), to);
    window.Diagram()->Evaluations().Add(
        MakeRangeEvaluation(kind, window.Diagram(), first, last, curve, TRecordingSession::GateTime(*curve->YAxis())));
}
