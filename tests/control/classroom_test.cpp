// The whole classroom experiment against the simulated apparatus, once in
// the window (as the mouse would make the evaluations) and once through
// zarn-cli evaluate: Planck's constant from the short-wavelength limits of
// four spectra, the Rydberg constant from the K-edges of four absorbers.
// Both ways must give the same numbers, and those near the true constants.
//
// The ranges follow the simulator's physics (app/zarn-sim/SimPhysics.cpp):
// - The continuum rises after Kramers as (λ/λmin − 1)/λ² from
//   λmin = 1239.84 pm·kV / U. The edge fit takes λmin + 1 pm (the row that
//   holds the limit is only partly lit) to 1.15·λmin: far enough for a
//   dozen counts above the background, short enough that the curvature
//   moves the crossing by about 1 % (and below the Mo Kβ line at 63.1 pm
//   for every voltage above 20 kV, which alone has no lines).
// - An absorber's transmission jumps at its K-edge (Zr 68.88, Mo 61.98,
//   Ag 48.58, In 44.39 pm), smeared by the 0.12° line width (about 1.2 pm
//   on NaCl). The K-edge range runs from 2 pm below to 2 pm above the edge,
//   so its mean lies on the grid row nearest the edge.
// The simulator's own edges follow Moseley's law with R = 1.082·10^7 /m;
// the 0.1° grid moves the edges by up to half a row, giving R ≈ 1.10.
#include "ClassroomChain.h"
#include "control/DiagramCommands.h"
#include "displays/LargeDisplay.h"
#include "control/MainStatusBar.h"
#include "control/Settings.h"
#include "evaluation/Evaluations.h"
#include "measurement/ExperimentErrors.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "components/Tabulars.h"
#include "control/ZarnMain.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// What the user does in the window besides evaluating: switches the tab and
// types the atomic numbers into the Moseley table, then saves.
void EditFile(const QString &file, int tab, bool atomicNumbers)
{
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(file, m, view);
    view.Tab = tab;
    if (atomicNumbers)
        for (int i = 0; i < 4; ++i)
            m.ZChannel.SetValueAt(i, Absorbers[i].Z);
    SaveMeasurementFile(file, m, view);
}

class ClassroomTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        Recorded = RecordClassroom(PlanckFile(), MoseleyFile());
    }
    static void TearDownTestSuite() { delete Dir; }
    static QString PlanckFile() { return Dir->filePath(QStringLiteral("planck.ovx")); }
    static QString MoseleyFile() { return Dir->filePath(QStringLiteral("moseley.ovx")); }

    void SetUp() override
    {
        ASSERT_TRUE(Recorded);
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir->filePath(QStringLiteral("no-such-port")));
        Window = std::make_unique<TMainForm>();
        SetDecimalSeparator(QLatin1Char('.'));
    }
    // Started as from the command line with the file: the window shown,
    // its status line and Large display following the diagram.
    void StartWith(const QString &file)
    {
        Window->ZarnExecuteMacro(QStringLiteral("[open(") + file + QStringLiteral(")]"));
        Window->show();
        const QDeadlineTimer deadline(60000);
        while (Window->StartState() != TMainForm::ssReady && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        ASSERT_EQ(Window->StartState(), TMainForm::ssReady);
    }
    void Open(const QString &file)
    {
        Window->OnAskOpenFileName = [file](const QString &) { return file; };
        Window->FileNewButtonClick();
        Window->FileOpenButtonClick();
    }
    TCurve *CurveOf(const TChannel *y) const { return ShownCurveOf(*Window, y); }
    // The evaluation as the diagram's range mode makes it from two clicks.
    void Evaluate(int kind, const TChannel *y, double from, double to) { EvaluateRange(*Window, kind, y, from, to); }

    static QTemporaryDir *Dir;
    static bool Recorded;
    TemporarySettings Settings;
    TScopedMessageBoxAnswer Answers{idNo};
    std::unique_ptr<TMainForm> Window;
};

QTemporaryDir *ClassroomTest::Dir = nullptr;
bool ClassroomTest::Recorded = false;

QString Number(double x)
{
    return FormatGeneral(x);
}

} // namespace

TEST_F(ClassroomTest, PlanckConstantFromFourSpectraInTheWindowAndHeadless)
{
    // The window: an edge fit per spectrum on 'Bragg', then the line
    // through the origin on 'Planck'.
    Open(PlanckFile());
    TMeasurement &m = Window->Measurement();
    ASSERT_EQ(m.FRateChannels.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        const double lambdaMin = HcKeVPm / Voltages[i];
        Evaluate(ekXLineFit, m.FRateChannels.Channel(i), lambdaMin + 1, 1.15 * lambdaMin);
        EXPECT_TRUE(Window->Diagram()->StatusLine().startsWith(QStringLiteral("&lmin = ")));
    }
    ASSERT_EQ(m.UChannel.Count(), 4);
    Window->SelectTab(etPlanck);
    Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 1 / Voltages[0], 1 / Voltages[3]);
    const QString windowLine = Window->Diagram()->StatusLine();
    const double h = Constant(windowLine, QStringLiteral("h"));
    EXPECT_NEAR(h, 6.626, 0.03 * 6.626) << windowLine.toStdString();

    // The same headless, the Planck table filled by evaluate --save.
    for (int i = 0; i < 4; ++i) {
        const double lambdaMin = HcKeVPm / Voltages[i];
        const TRun run = Cli({QStringLiteral("evaluate"), PlanckFile(), QStringLiteral("--tab"), QStringLiteral("Bragg"),
                              QStringLiteral("--column"), QStringLiteral("R_%1").arg(i), QStringLiteral("--kind"),
                              QStringLiteral("xlinefit"), QStringLiteral("--from"), Number(lambdaMin + 1),
                              QStringLiteral("--to"), Number(1.15 * lambdaMin), QStringLiteral("--save")});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_TRUE(run.Out.startsWith(QStringLiteral("λmin = "))) << run.Out.toStdString();
    }
    TMeasurement saved;
    TMeasurementView view;
    LoadMeasurementFile(PlanckFile(), saved, view);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(saved.UChannel.ValueAt(i), m.UChannel.ValueAt(i));
        EXPECT_EQ(saved.LambdaMinChannel.ValueAt(i), m.LambdaMinChannel.ValueAt(i)) << i;
    }
    const TRun planck = Cli({QStringLiteral("evaluate"), PlanckFile(), QStringLiteral("--tab"),
                             QStringLiteral("Planck"), QStringLiteral("--column"), saved.LambdaMinChannel.Symbol(),
                             QStringLiteral("--kind"), QStringLiteral("origin"), QStringLiteral("--from"),
                             Number(1 / Voltages[0]), QStringLiteral("--to"), Number(1 / Voltages[3])});
    ASSERT_EQ(planck.ExitCode, 0) << planck.Err.toStdString();
    EXPECT_EQ(Constant(planck.Out, QStringLiteral("h")), h) << planck.Out.toStdString();
    std::printf("h: window \"%s\", zarn-cli \"%s\"\n", windowLine.toUtf8().constData(),
                planck.Out.section(QLatin1Char('\n'), 0, 0).toUtf8().constData());
}

TEST_F(ClassroomTest, RydbergConstantFromFourAbsorbersInTheWindowAndHeadless)
{
    Open(MoseleyFile());
    TMeasurement &m = Window->Measurement();
    ASSERT_EQ(m.FTransChannels.Count(), 4);
    Window->SelectTab(etTransmission);
    for (int i = 0; i < 4; ++i)
        Evaluate(ekXMeanValue, m.FTransChannels.Channel(i), Absorbers[i].KEdge - 2, Absorbers[i].KEdge + 2);
    ASSERT_EQ(m.LambdaKChannel.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(m.LambdaKChannel.ValueAt(i), Absorbers[i].KEdge, 0.6) << Absorbers[i].Name;
        m.ZChannel.SetValueAt(i, Absorbers[i].Z); // typed into the table
    }
    Window->SelectTab(etMoseley);
    Evaluate(ekXLineFit, &m.LambdaK1Channel, Absorbers[0].Z, Absorbers[3].Z);
    const QString windowLine = Window->Diagram()->StatusLine();
    const double r = Constant(windowLine, QStringLiteral("R"));
    EXPECT_NEAR(r, 1.097, 0.03 * 1.097) << windowLine.toStdString();
    EXPECT_TRUE(windowLine.contains(QStringLiteral("*10^7 /m,   &s_K = "))) << windowLine.toStdString();

    // Headless: the K-edges by evaluate --save on the 'Transmission' tab.
    EditFile(MoseleyFile(), etTransmission, false);
    for (int i = 0; i < 4; ++i) {
        const TRun run =
            Cli({QStringLiteral("evaluate"), MoseleyFile(), QStringLiteral("--tab"), QStringLiteral("Transmission"),
                 QStringLiteral("--column"), QStringLiteral("T_%1").arg(i + 1), QStringLiteral("--kind"),
                 QStringLiteral("kedge"), QStringLiteral("--from"), Number(Absorbers[i].KEdge - 2),
                 QStringLiteral("--to"), Number(Absorbers[i].KEdge + 2), QStringLiteral("--save")});
        ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    }
    EditFile(MoseleyFile(), etMoseley, true);
    TMeasurement saved;
    TMeasurementView view;
    LoadMeasurementFile(MoseleyFile(), saved, view);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(saved.LambdaKChannel.ValueAt(i), m.LambdaKChannel.ValueAt(i)) << i;
    const TRun moseley = Cli({QStringLiteral("evaluate"), MoseleyFile(), QStringLiteral("--tab"),
                              QStringLiteral("Moseley"), QStringLiteral("--column"), saved.LambdaK1Channel.Symbol(),
                              QStringLiteral("--kind"), QStringLiteral("xlinefit"), QStringLiteral("--from"),
                              QString::number(Absorbers[0].Z), QStringLiteral("--to"), QString::number(Absorbers[3].Z)});
    ASSERT_EQ(moseley.ExitCode, 0) << moseley.Err.toStdString();
    EXPECT_EQ(Constant(moseley.Out, QStringLiteral("R")), r) << moseley.Out.toStdString();
    std::printf("R: window \"%s\", zarn-cli \"%s\"\n", windowLine.toUtf8().constData(),
                moseley.Out.section(QLatin1Char('\n'), 0, 0).toUtf8().constData());
}

// A result on show when the language changes is re-formed in the new
// language's numbers, in the status line and the Large display alike, as the
// table and the axes are.
TEST_F(ClassroomTest, ShownResultFollowsTheLanguagesDecimalSeparator)
{
    // Started as from the command line with the file, so that the status
    // line and the Large display show the diagram's results.
    Window->ZarnExecuteMacro(QStringLiteral("[open(") + PlanckFile() + QStringLiteral(")]"));
    Window->show();
    const QDeadlineTimer deadline(60000);
    while (Window->StartState() != TMainForm::ssReady && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(Window->StartState(), TMainForm::ssReady);
    TMeasurement &m = Window->Measurement();
    const double lambdaMin = HcKeVPm / Voltages[0];
    Window->SettingsForm()->SetLanguage(2); // English
    Evaluate(ekXLineFit, m.FRateChannels.Channel(0), lambdaMin + 1, 1.15 * lambdaMin);
    const QString english = Window->Diagram()->StatusLine();
    const QRegularExpression number(QStringLiteral("\\d([.,])\\d"));
    const QRegularExpressionMatch first = number.match(english);
    ASSERT_TRUE(first.hasMatch()) << english.toStdString();
    EXPECT_EQ(first.captured(1), QStringLiteral(".")) << english.toStdString();
    const QString german =
        QString(english).replace(QRegularExpression(QStringLiteral("(\\d)\\.(?=\\d)")), QStringLiteral("\\1,"));

    const struct
    {
        int Language;
        QString Line;
    } cases[] = {{1, german}, {2, english}, {3, german}};
    for (const auto &c : cases) {
        Window->SettingsForm()->SetLanguage(c.Language);
        EXPECT_EQ(Window->Diagram()->StatusLine(), c.Line) << c.Language;
        EXPECT_EQ(Window->MainStatusBar()->PanelText(0), c.Line) << c.Language;
        EXPECT_EQ(Window->LargeDisplay()->DisplayText(), c.Line) << c.Language;
    }
}

// A line fit on 'Planck' follows the λmin values under it: a new edge fit
// that replaces one of them fits the line again, and h in the status line is
// the one the table now gives (the same as a fresh fit).
TEST_F(ClassroomTest, PlanckFitFollowsNewEdgeFits)
{
    Open(PlanckFile());
    TMeasurement &m = Window->Measurement();
    for (int i = 0; i < 4; ++i) {
        const double lambdaMin = HcKeVPm / Voltages[i];
        Evaluate(ekXLineFit, m.FRateChannels.Channel(i), lambdaMin + 1, 1.15 * lambdaMin);
    }
    Window->SelectTab(etPlanck);
    Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 1 / Voltages[0], 1 / Voltages[3]);
    auto *fit =
        dynamic_cast<TLineFits *>(Window->Diagram()->Evaluations().Items(Window->Diagram()->Evaluations().Count() - 1));
    ASSERT_TRUE(fit);
    const double slope = fit->Slope();
    const double h = Constant(Window->Diagram()->StatusLine(), QStringLiteral("h"));

    // A poorer edge fit of the last spectrum replaces its λmin; the user
    // is back on 'Planck'.
    Window->SelectTab(etBragg);
    const double lambdaMin = HcKeVPm / Voltages[3];
    Evaluate(ekXLineFit, m.FRateChannels.Channel(3), lambdaMin + 4, 1.4 * lambdaMin);
    const double replaced = m.LambdaMinChannel.ValueAt(3);
    Window->SelectTab(etPlanck);
    QCoreApplication::processEvents();
    ASSERT_EQ(Window->Diagram()->Evaluations().Items(Window->Diagram()->Evaluations().Count() - 2), fit)
        << "the fit stays, fitted again";
    EXPECT_NE(fit->Slope(), slope);

    // What a fresh fit on the table gives now.
    Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 1 / Voltages[0], 1 / Voltages[3]);
    auto *fresh =
        dynamic_cast<TLineFits *>(Window->Diagram()->Evaluations().Items(Window->Diagram()->Evaluations().Count() - 1));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fit->Slope(), fresh->Slope());
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(3), replaced);
    const double freshH = Constant(Window->Diagram()->StatusLine(), QStringLiteral("h"));
    EXPECT_NE(freshH, h);

    // The status line of the refitted fit, shown when it is the latest.
    Window->Diagram()->Evaluations().DeleteLast();
    Window->SelectTab(etBragg);
    Evaluate(ekXLineFit, m.FRateChannels.Channel(3), lambdaMin + 1, 1.15 * lambdaMin);
    Window->SelectTab(etPlanck);
    QCoreApplication::processEvents();
    EXPECT_EQ(fit->Slope(), slope) << "the first edge fit again";

    // A λmin typed into the table while the fit's result is shown: the
    // status line gives the h of the table's values.
    Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 1 / Voltages[0], 1 / Voltages[3]);
    m.LambdaMinChannel.SetValueAt(2, m.LambdaMinChannel.ValueAt(2) * 1.05);
    QCoreApplication::processEvents();
    const double typedH = Constant(Window->Diagram()->StatusLine(), QStringLiteral("h"));
    Window->Diagram()->Evaluations().DeleteLast();
    Evaluate(ekLineFitOrigin, &m.LambdaMinChannel, 1 / Voltages[0], 1 / Voltages[3]);
    EXPECT_EQ(Constant(Window->Diagram()->StatusLine(), QStringLiteral("h")), typedH);
    EXPECT_NE(typedH, h);
}

// The atomic numbers typed into the Moseley table as a user does it: the
// digits, Enter to the next row; an arrow key after Enter moves one row on
// from where Enter left the cursor.
TEST_F(ClassroomTest, TypingAtomicNumbersMovesOneRowPerEnterAndArrow)
{
    StartWith(MoseleyFile());
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    TMeasurement &m = Window->Measurement();
    Window->SelectTab(etTransmission);
    for (int i = 0; i < 4; ++i)
        Evaluate(ekXMeanValue, m.FTransChannels.Channel(i), Absorbers[i].KEdge - 2, Absorbers[i].KEdge + 2);
    Window->SelectTab(etMoseley);
    QCoreApplication::processEvents();
    TTabular *table = Window->Tabular();
    table->SelectCell(&m.ZChannel, 0);
    const int zColumn = table->Col();
    ASSERT_GE(zColumn, 0);
    ASSERT_EQ(table->Row(), 1);
    ASSERT_EQ(QApplication::focusWidget(), table);
    // Each key goes where the keyboard focus is: the open editor, else the table.
    const auto target = []() -> QWidget * { return QApplication::focusWidget(); };
    // The event loop comes round between keys, as it does between a user's keys.
    const auto press = [&target](Qt::Key key) {
        QTest::keyClick(target(), key);
        QCoreApplication::processEvents();
    };
    const auto type = [&target](const QString &digits) {
        for (const QChar digit : digits) {
            QTest::keyClick(target(), digit.toLatin1());
            QCoreApplication::processEvents();
        }
    };
    type(QString::number(Absorbers[0].Z));
    press(Qt::Key_Return);
    EXPECT_EQ(m.ZChannel.ValueAt(0), Absorbers[0].Z);
    EXPECT_EQ(table->Row(), 2) << "Enter moves one row down";
    press(Qt::Key_Down);
    EXPECT_EQ(table->Row(), 3) << "Down after Enter moves one more row";
    press(Qt::Key_Up);
    EXPECT_EQ(table->Row(), 2);
    for (int i = 1; i < 4; ++i) {
        type(QString::number(Absorbers[i].Z));
        press(Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(table->Row(), i + 2) << i;
        EXPECT_EQ(table->Col(), zColumn) << i;
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.ZChannel.ValueAt(i), Absorbers[i].Z) << i;
    press(Qt::Key_Up);
    EXPECT_EQ(table->Row(), 4);
    // Below the data, where each value makes a new row.
    press(Qt::Key_Down);
    press(Qt::Key_Down);
    ASSERT_EQ(table->Row(), 6);
    for (int i = 0; i < 4; ++i) {
        type(QStringLiteral("5%1").arg(i));
        press(Qt::Key_Return);
        EXPECT_EQ(table->Row(), 7 + i) << "Enter below the data " << i;
        press(Qt::Key_Down);
        EXPECT_EQ(table->Row(), 8 + i) << "Down below the data " << i;
        press(Qt::Key_Up);
    }
}

// The Large display shows what the status line shows: the result, a clicked
// point's values in its place, and nothing once the line was cleared.
TEST_F(ClassroomTest, LargeDisplayFollowsTheStatusLine)
{
    StartWith(MoseleyFile());
    TMeasurement &m = Window->Measurement();
    Window->SelectTab(etTransmission);
    for (int i = 0; i < 4; ++i) {
        Evaluate(ekXMeanValue, m.FTransChannels.Channel(i), Absorbers[i].KEdge - 2, Absorbers[i].KEdge + 2);
        m.ZChannel.SetValueAt(i, Absorbers[i].Z);
    }
    Window->SelectTab(etMoseley);
    Evaluate(ekXLineFit, &m.LambdaK1Channel, Absorbers[0].Z, Absorbers[3].Z);
    const QString result = Window->Diagram()->StatusLine();
    ASSERT_TRUE(result.startsWith(QStringLiteral("R = "))) << result.toStdString();
    const auto expectShown = [this](const QString &line, const char *when) {
        EXPECT_EQ(Window->MainStatusBar()->PanelText(0), line) << when;
        EXPECT_EQ(Window->LargeDisplay()->DisplayText(), line) << when;
    };
    expectShown(result, "the result");
    Window->DiagramCurveClick(CurveOf(&m.LambdaK1Channel), 1);
    const QString point = Window->MainStatusBar()->PanelText(0);
    EXPECT_TRUE(point.startsWith(QStringLiteral("Z = "))) << point.toStdString();
    expectShown(point, "a point clicked");
    Window->Diagram()->SetStatusLine(QString());
    expectShown(QString(), "the line cleared");
}

// At its default size the Large display shows every form of the Moseley
// result line (R and σ_K with each kind of error text) in readable type, as
// far as the screen is wide enough; the main window opens it at that size.
TEST_F(ClassroomTest, LargeDisplayDefaultSizeHoldsTheLongestMoseleyLine)
{
    const QStringList forms = MoseleyStatusLineForms();
    ASSERT_EQ(forms.size(), 5);
    const struct
    {
        const char *Language;
        int Index;
    } languages[] = {{"German", 1}, {"English", 2}, {"French", 3}, {"Spanish", 6}, {"Italian", 4}};
    for (const auto &language : languages) {
        SCOPED_TRACE(language.Language);
        Window->SettingsForm()->SetLanguage(language.Index);
        const QStringList lines = MoseleyStatusLineForms();
        TLargeDisplayForm display;
        display.resize(LargeDisplayDefaultSize(lines, 10000));
        display.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&display));
        for (const QString &line : lines) {
            display.SetDisplayText(line);
            QCoreApplication::processEvents();
            EXPECT_GE(display.TextHeight(), LargeDisplayReadableCell) << line.toStdString();
        }
    }
    // A narrow screen limits the width; the window's own display has the size.
    EXPECT_EQ(LargeDisplayDefaultSize(forms, 600).width(), 600);
    EXPECT_EQ(LargeDisplayDefaultSize({QStringLiteral("U = 35 kV")}, 600), QSize(423, 111));
    const int screenWidth = Window->screen()->availableGeometry().width();
    Window->SettingsForm()->SetLanguage(2);
    EXPECT_EQ(Window->LargeDisplay()->size(), LargeDisplayDefaultSize(MoseleyStatusLineForms(), screenWidth));
    EXPECT_GT(Window->LargeDisplay()->width(), 423);
}
