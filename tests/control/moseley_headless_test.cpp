// Moseley's law headless from end to end, and the window on the same file:
// zarn-sim --programme moseley recorded by zarn-cli record, then zarn-cli
// view, evaluate --save (the K-edges on 'Transmission'), set (the atomic
// numbers) and evaluate on 'Moseley'. The window's own code makes the same
// evaluations on the same recording and must give the same R and σ_K, with
// the same errors; and the window opens the headless file on 'Moseley' with
// the table the commands filled.
#include "evaluation/Evaluations.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "control/ZarnMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabBar>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr int PatienceMs = 100000;

struct TFoil
{
    int Z;
    double From, To; // pm, about the jump
};
const TFoil Foils[] = {{40, 66.8, 70.7}, {42, 59.9, 63.9}, {47, 46.6, 50.5}, {49, 42.3, 46.2}};

struct TRun
{
    int ExitCode = -1;
    QString Out, Err;
};

TRun Cli(const QStringList &args)
{
    QProcess process;
    process.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), args);
    TRun run;
    if (!process.waitForFinished(PatienceMs)) {
        process.kill();
        process.waitForFinished();
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = QString::fromUtf8(process.readAllStandardOutput());
    run.Err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

bool RecordMoseley(const QString &file)
{
    QProcess sim;
    sim.start(ToolPath("ZARN_SIM", ZARN_SIM_PATH),
              {QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--idle"),
               QStringLiteral("0.3"), QStringLiteral("--programme"), QStringLiteral("moseley")});
    const QDeadlineTimer deadline(PatienceMs);
    while (!sim.canReadLine() && !deadline.hasExpired() && sim.state() != QProcess::NotRunning)
        sim.waitForReadyRead(100);
    const QString port = QString::fromLocal8Bit(sim.readLine()).trimmed();
    const TRun record =
        Cli({QStringLiteral("record"), QStringLiteral("--port"), port, QStringLiteral("--out"), file,
             QStringLiteral("--crystal"), QStringLiteral("NaCl"), QStringLiteral("--scans"), QStringLiteral("5")});
    sim.kill();
    sim.waitForFinished(PatienceMs);
    return record.ExitCode == 0;
}

// Every decimal number of a result line, in order: R, σ_K, then the
// weighted R, ΔR, σ_K and Δσ_K.
QList<double> Numbers(const QString &line)
{
    QList<double> numbers;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("-?[0-9]+\\.[0-9]+")).globalMatch(line);
    while (it.hasNext())
        numbers << ParseNumber(it.next().captured(0));
    return numbers;
}

int RowNear(const TChannel &x, double value)
{
    int best = -1;
    for (int row = 0; row < x.Count(); ++row)
        if (x.HasValueAt(row) && (best < 0 || std::fabs(x.ValueAt(row) - value) < std::fabs(x.ValueAt(best) - value)))
            best = row;
    return best;
}

} // namespace

TEST(MoseleyHeadless, GivesTheSameRAndSigmaKAsTheWindowOnTheSameFile)
{
    QTemporaryDir dir;
    const QString recorded = dir.filePath(QStringLiteral("recorded.ovx"));
    const QString headless = dir.filePath(QStringLiteral("headless.ovx"));
    ASSERT_TRUE(RecordMoseley(recorded));
    ASSERT_TRUE(QFile::copy(recorded, headless));

    // Headless, as the README's lesson does it.
    auto cli = [](const QStringList &args) {
        const TRun run = Cli(args);
        EXPECT_EQ(run.ExitCode, 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << run.Err.toStdString();
        return run;
    };
    cli({QStringLiteral("view"), headless, QStringLiteral("--tab"), QStringLiteral("Transmission")});
    for (int k = 0; k < 4; ++k)
        cli({QStringLiteral("evaluate"), headless, QStringLiteral("--tab"), QStringLiteral("Transmission"),
             QStringLiteral("--column"), QStringLiteral("T_%1").arg(k + 1), QStringLiteral("--kind"),
             QStringLiteral("kedge"), QStringLiteral("--from"), FormatGeneral(Foils[k].From), QStringLiteral("--to"),
             FormatGeneral(Foils[k].To), QStringLiteral("--save")});
    cli({QStringLiteral("view"), headless, QStringLiteral("--tab"), QStringLiteral("Moseley")});
    cli({QStringLiteral("set"), headless, QStringLiteral("--tab"), QStringLiteral("Moseley"),
         QStringLiteral("--column"), QStringLiteral("Z"), QStringLiteral("--values"), QStringLiteral("40,42,47,49")});
    const TRun line = cli({QStringLiteral("evaluate"), headless, QStringLiteral("--tab"), QStringLiteral("Moseley"),
                           QStringLiteral("--column"), QStringLiteral("1/√λ_K"), QStringLiteral("--kind"),
                           QStringLiteral("xlinefit"), QStringLiteral("--from"), QStringLiteral("40"),
                           QStringLiteral("--to"), QStringLiteral("49"), QStringLiteral("--save")});
    const QString headlessLine = line.Out.section(QLatin1Char('\n'), 0, 0);
    ASSERT_TRUE(headlessLine.startsWith(QStringLiteral("R = "))) << headlessLine.toStdString();
    // The same line as JSON: R and σ_K with the errors the line states.
    const TRun json = cli({QStringLiteral("evaluate"), headless, QStringLiteral("--tab"), QStringLiteral("Moseley"),
                           QStringLiteral("--column"), QStringLiteral("1/√λ_K"), QStringLiteral("--kind"),
                           QStringLiteral("xlinefit"), QStringLiteral("--from"), QStringLiteral("40"),
                           QStringLiteral("--to"), QStringLiteral("49"), QStringLiteral("--json")});
    const QJsonObject values =
        QJsonDocument::fromJson(json.Out.toUtf8()).object().value(QStringLiteral("values")).toObject();
    const QJsonObject jsonR = values.value(QStringLiteral("R")).toObject();
    const QJsonObject jsonSigmaK = values.value(QStringLiteral("sigma_K")).toObject();

    // The window's code on the recording: the K-edges as the range mode
    // makes them, Z typed into the table, Moseley's line.
    TemporarySettings settings;
    TScopedMessageBoxAnswer answers{idNo};
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    WriteStringSetting(QStringLiteral("COM"), dir.filePath(QStringLiteral("no-such-port")));
    auto window = std::make_unique<TMainForm>();
    SetDecimalSeparator(QLatin1Char('.'));
    auto open = [&](const QString &file) {
        window->OnAskOpenFileName = [file](const QString &) { return file; };
        window->FileNewButtonClick();
        window->FileOpenButtonClick();
    };
    auto evaluate = [&](int kind, const TChannel *y, double from, double to) {
        TCurves &curves = window->Diagram()->Curves();
        for (int i = 0; i < curves.Count(); ++i) {
            TCurve *curve = curves.Curve(i);
            if (curve && curve->YAxis() == y && curve->Visible()) {
                const int first = RowNear(*curve->XAxis(), from), last = RowNear(*curve->XAxis(), to);
                window->Diagram()->Evaluations().Add(MakeRangeEvaluation(kind, window->Diagram(), first, last, curve));
                return true;
            }
        }
        return false;
    };
    open(recorded);
    TMeasurement &m = window->Measurement();
    ASSERT_EQ(m.FTransChannels.Count(), 4);
    window->SelectTab(etTransmission);
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(evaluate(ekXMeanValue, m.FTransChannels.Channel(k), Foils[k].From, Foils[k].To));
    for (int k = 0; k < 4; ++k)
        m.ZChannel.SetValueAt(k, Foils[k].Z);
    window->SelectTab(etMoseley);
    ASSERT_TRUE(evaluate(ekXLineFit, &m.LambdaK1Channel, 40, 49));
    const QString windowLine = window->Diagram()->StatusLine();
    std::printf("window:   %s\nheadless: %s\n", windowLine.toUtf8().constData(), headlessLine.toUtf8().constData());

    const QList<double> fromWindow = Numbers(windowLine), fromHeadless = Numbers(headlessLine);
    ASSERT_EQ(fromWindow.size(), 6) << windowLine.toStdString();
    EXPECT_EQ(fromHeadless, fromWindow);
    EXPECT_NEAR(fromHeadless.value(0), 1.097, 0.03 * 1.097);
    EXPECT_NEAR(jsonR.value(QStringLiteral("unweighted")).toDouble(), fromHeadless.value(0), 0.0005);
    EXPECT_NEAR(jsonR.value(QStringLiteral("value")).toDouble(), fromHeadless.value(2), 0.0005);
    EXPECT_NEAR(jsonR.value(QStringLiteral("standard_error")).toDouble(), fromHeadless.value(3), 0.0005);
    EXPECT_NEAR(jsonSigmaK.value(QStringLiteral("value")).toDouble(), fromHeadless.value(4), 0.005);
    EXPECT_NEAR(jsonSigmaK.value(QStringLiteral("standard_error")).toDouble(), fromHeadless.value(5), 0.005);
    EXPECT_EQ(jsonR.value(QStringLiteral("error_basis")).toString(), QStringLiteral("weighted"));

    // The headless file in the window: on 'Moseley', with the table the
    // commands filled, the errors of λ_K with it, and the window's line.
    const std::vector<double> lambdaK{m.LambdaKChannel.ValueAt(0), m.LambdaKChannel.ValueAt(1),
                                      m.LambdaKChannel.ValueAt(2), m.LambdaKChannel.ValueAt(3)};
    open(headless);
    TMeasurement &h = window->Measurement();
    EXPECT_EQ(window->ZarnControl()->currentIndex(), int(etMoseley));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(h.ZChannel.ValueAt(k), Foils[k].Z);
        EXPECT_EQ(h.LambdaKChannel.ValueAt(k), lambdaK[size_t(k)]);
        EXPECT_TRUE(h.LambdaKErrors.At(h.LambdaKChannel, k).has_value()) << k;
    }
    EXPECT_EQ(window->Diagram()->StatusLine(), windowLine) << "the file opens showing R as the window showed it";
}
