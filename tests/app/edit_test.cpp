// The window's edits of a file, headless: zarn-cli view, set, delete and
// crystal on a copy of the two-scan file of the measurement tests, and the
// rules of evaluate that follow from them (the tab a file shows, the
// quantity --from and --to are read in).
#include "ProcessRun.h"
#include "evaluation_core/EvaluationRecords.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "SourceFolder.h"
#include "ToolPath.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TRun Cli(const QStringList &args)
{
    return RunCli(args);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The two-scan file: NaCl in energy mode 1, R_0 (35 kV) and R_1, T_1; the
// Planck table U 25, 30 kV with λmin 49.6, 41.3 pm; Z 40 with λ_K 68.6 pm;
// a peak centre on R_0 and an integral on R_1; it shows 'Transmission'.
class EditCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath(QStringLiteral("series.ovx"));
        ASSERT_TRUE(
            QFile::copy(SourceFolderOf(__FILE__) + QStringLiteral("/../measurement/files/two-scans/input.ovx"), File));
        QFile::setPermissions(File, QFile::ReadOwner | QFile::WriteOwner);
        Original = ReadAll(File);
        ASSERT_FALSE(Original.isEmpty());
    }
    void Load(TMeasurement &m, TMeasurementView &view) const { LoadMeasurementFile(File, m, view); }

    QTemporaryDir Dir;
    QString File;
    QByteArray Original;
};

} // namespace

TEST_F(EditCommands, ViewShowsATabAndKeepsTheEvaluationsOfTheOneBefore)
{
    const TRun bragg = Cli({QStringLiteral("view"), File, QStringLiteral("--tab"), QStringLiteral("Bragg")});
    ASSERT_EQ(bragg.ExitCode, 0) << bragg.Err.toStdString();
    EXPECT_EQ(bragg.Lines, QStringList{File
                                       + QStringLiteral(" shows the tab 'Bragg'; it shows the 2 evaluations made on "
                                                        "'Bragg' before")});
    const TRun planck = Cli({QStringLiteral("view"), File, QStringLiteral("--tab"), QStringLiteral("planck")});
    ASSERT_EQ(planck.ExitCode, 0) << planck.Err.toStdString();
    EXPECT_EQ(planck.Lines,
              QStringList{File
                          + QStringLiteral(" shows the tab 'Planck'; the 2 evaluations of 'Bragg' stay in the file, "
                                           "not shown on 'Planck' ('zarn-cli view ")
                          + File + QStringLiteral(" --tab Bragg' shows them again)")});
    TMeasurement m;
    TMeasurementView view;
    Load(m, view);
    EXPECT_EQ(view.Tab, etPlanck);
    EXPECT_EQ(view.EvaluationRecords.size(), 2);

    // Wrong arguments and an unreadable file leave the file alone.
    const QByteArray now = ReadAll(File);
    EXPECT_EQ(Cli({QStringLiteral("view"), File, QStringLiteral("--tab"), QStringLiteral("Mars")}).ExitCode, 2);
    EXPECT_EQ(Cli({QStringLiteral("view"), File}).ExitCode, 2);
    EXPECT_EQ(Cli({QStringLiteral("view"), Dir.filePath(QStringLiteral("none.ovx")), QStringLiteral("--tab"),
                   QStringLiteral("Bragg")})
                  .ExitCode,
              1);
    EXPECT_EQ(ReadAll(File), now);
}

TEST_F(EditCommands, EvaluateSavesOnlyOnTheTabShownAndSaysWhichCommandShowsIt)
{
    const QStringList origin{QStringLiteral("evaluate"), File,
                             QStringLiteral("--tab"),    QStringLiteral("Planck"),
                             QStringLiteral("--column"), QStringLiteral("λ_min"),
                             QStringLiteral("--kind"),   QStringLiteral("origin"),
                             QStringLiteral("--from"),   QStringLiteral("0.03"),
                             QStringLiteral("--to"),     QStringLiteral("0.04"),
                             QStringLiteral("--save")};
    const TRun refused = Cli(origin);
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_TRUE(refused.Lines.isEmpty()) << "nothing printed before the refusal";
    EXPECT_TRUE(refused.Err.contains(QStringLiteral("'zarn-cli view ") + File + QStringLiteral(" --tab Planck'")))
        << refused.Err.toStdString();
    EXPECT_FALSE(refused.Err.contains(QLatin1String("Usage:"))) << "no usage text for a file on another tab";
    EXPECT_EQ(ReadAll(File), Original);

    ASSERT_EQ(Cli({QStringLiteral("view"), File, QStringLiteral("--tab"), QStringLiteral("Planck")}).ExitCode, 0);
    const TRun saved = Cli(origin);
    ASSERT_EQ(saved.ExitCode, 0) << saved.Err.toStdString();
    ASSERT_EQ(saved.Lines.size(), 2);
    EXPECT_TRUE(saved.Lines[0].contains(QStringLiteral("(h = "))) << saved.Lines[0].toStdString();
    TMeasurement m;
    TMeasurementView view;
    Load(m, view);
    EXPECT_EQ(view.EvaluationRecords.size(), 3);
}

TEST_F(EditCommands, EvaluateNamesTheQuantityOfFromAndToInHelpAndInEveryError)
{
    const TRun help = Cli({QStringLiteral("evaluate"), QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    for (const char *quantity : {"angle β in degrees", "nλ in pm", "E in keV", "1/U in 1/kV", "atomic number Z"})
        EXPECT_TRUE(help.Lines.join(QLatin1Char(' ')).contains(QString::fromUtf8(quantity))) << quantity;

    // The README's old example on a NaCl file in energy mode 0: 8 and 9.5 are
    // no wavelengths of the scans, and the error says what they are read as.
    ASSERT_EQ(Cli({QStringLiteral("crystal"), File, QStringLiteral("--crystal"), QStringLiteral("NaCl")}).ExitCode, 0);
    struct TCase
    {
        QStringList Args;
        int ExitCode;
        const char *Message;
    } cases[] = {
        {{QStringLiteral("--column"), QStringLiteral("R_0"), QStringLiteral("--kind"), QStringLiteral("peak"),
          QStringLiteral("--from"), QStringLiteral("8"), QStringLiteral("--to"), QStringLiteral("9.5")},
         1,
         "empty range: 8 and 9.5 lie nearest the same row 0 (--from and --to are read as nλ in pm, the x axis of the "
         "tab 'Bragg' of this file)"},
        {{QStringLiteral("--tab"), QStringLiteral("Moseley"), QStringLiteral("--column"), QStringLiteral("R_0"),
          QStringLiteral("--kind"), QStringLiteral("peak"), QStringLiteral("--from"), QStringLiteral("8"),
          QStringLiteral("--to"), QStringLiteral("9.5")},
         2,
         "(--from and --to are read as Z, the x axis of the tab 'Moseley' of this file)"},
        {{QStringLiteral("--column"), QStringLiteral("R_0"), QStringLiteral("--kind"), QStringLiteral("peak"),
          QStringLiteral("--from"), QStringLiteral("eight"), QStringLiteral("--to"), QStringLiteral("9.5")},
         2,
         "--from needs a number, not 'eight' (--from and --to are read as nλ in pm, the x axis of the tab 'Bragg'"},
        {{QStringLiteral("--tab"), QStringLiteral("Planck"), QStringLiteral("--column"), QStringLiteral("λ_min"),
          QStringLiteral("--kind"), QStringLiteral("hline"), QStringLiteral("--from"), QStringLiteral("40"),
          QStringLiteral("--save")},
         1,
         "(--from is read as λ_min in pm, the y axis of the tab 'Planck' of this file)"},
    };
    for (const TCase &c : cases) {
        const TRun run = Cli(QStringList{QStringLiteral("evaluate"), File} + c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Message;
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
        EXPECT_EQ(run.Err.contains(QLatin1String("Usage:")), c.ExitCode == 2) << c.Message;
        EXPECT_TRUE(run.Lines.isEmpty());
    }
    // Without a crystal the angle, in energy mode 1 the energy.
    ASSERT_EQ(Cli({QStringLiteral("crystal"), File, QStringLiteral("--crystal"), QStringLiteral("none")}).ExitCode, 0);
    const TRun angle = Cli({QStringLiteral("evaluate"), File, QStringLiteral("--column"), QStringLiteral("R_0"),
                            QStringLiteral("--kind"), QStringLiteral("peak"), QStringLiteral("--from"),
                            QStringLiteral("80"), QStringLiteral("--to"), QStringLiteral("90")});
    EXPECT_TRUE(angle.Err.contains(QStringLiteral("read as angle β in degrees"))) << angle.Err.toStdString();
    ASSERT_EQ(Cli({QStringLiteral("crystal"), File, QStringLiteral("--crystal"), QStringLiteral("NaCl"),
                   QStringLiteral("--energy"), QStringLiteral("1")})
                  .ExitCode,
              0);
    const TRun energy = Cli({QStringLiteral("evaluate"), File, QStringLiteral("--column"), QStringLiteral("R_0"),
                             QStringLiteral("--kind"), QStringLiteral("peak"), QStringLiteral("--from"),
                             QStringLiteral("80"), QStringLiteral("--to"), QStringLiteral("90")});
    EXPECT_TRUE(energy.Err.contains(QStringLiteral("read as E in keV"))) << energy.Err.toStdString();
}

TEST_F(EditCommands, CrystalRecomputesTheWavelengthsAndTheXAxis)
{
    const TRun lif = Cli({QStringLiteral("crystal"), File, QStringLiteral("--crystal"), QStringLiteral("LiF")});
    ASSERT_EQ(lif.ExitCode, 0) << lif.Err.toStdString();
    ASSERT_EQ(lif.Lines.size(), 1);
    EXPECT_TRUE(lif.Lines[0].startsWith(File
                                        + QStringLiteral(": 2d = 402.7 pm, energy mode 0, x axis of 'Bragg' and "
                                                         "'Transmission': nλ in pm; the 2 evaluations")))
        << lif.Lines[0].toStdString();
    TMeasurement m;
    TMeasurementView view;
    Load(m, view);
    EXPECT_EQ(m.Crystal.Spacing(), 402.7);
    EXPECT_EQ(m.Crystal.EnergyMode(), 0);
    // Row 0 lies at 4 degrees.
    EXPECT_NEAR(m.LambdaChannel.ValueAt(0), 402.7 * std::sin(4 * M_PI / 180), 1e-9);
    EXPECT_EQ(view.Zoom[etBragg], TZoomWindow{});

    const QByteArray now = ReadAll(File);
    for (const QStringList &wrong : {QStringList{QStringLiteral("--crystal"), QStringLiteral("salt")},
                                     QStringList{QStringLiteral("--crystal"), QStringLiteral("none"),
                                                 QStringLiteral("--energy"), QStringLiteral("1")},
                                     QStringList{QStringLiteral("--energy"), QStringLiteral("1")}}) {
        const TRun run = Cli(QStringList{QStringLiteral("crystal"), File} + wrong);
        EXPECT_EQ(run.ExitCode, 2) << wrong.join(QLatin1Char(' ')).toStdString();
    }
    EXPECT_EQ(ReadAll(File), now);
}

TEST_F(EditCommands, SetTypesValuesAsTheTableTakesThem)
{
    // Z into the Moseley table: its copy on the x axis follows.
    const TRun z =
        Cli({QStringLiteral("set"), File, QStringLiteral("--tab"), QStringLiteral("Moseley"),
             QStringLiteral("--column"), QStringLiteral("Z"), QStringLiteral("--values"), QStringLiteral("40,42,47")});
    ASSERT_EQ(z.ExitCode, 0) << z.Err.toStdString();
    EXPECT_EQ(z.Lines, QStringList{QStringLiteral("Z: rows 0..2 set to 40, 42, 47; saved to ") + File});
    // U of the Planck table from its second row, one cell erased: 1/U follows.
    const TRun u = Cli({QStringLiteral("set"), File, QStringLiteral("--tab"), QStringLiteral("Planck"),
                        QStringLiteral("--column"), QStringLiteral("U"), QStringLiteral("--values"),
                        QStringLiteral("32.5,"), QStringLiteral("--from-row"), QStringLiteral("1")});
    ASSERT_EQ(u.ExitCode, 0) << u.Err.toStdString();
    // λ_K by its plain symbol, into the first empty row below the table.
    const TRun k = Cli({QStringLiteral("set"), File, QStringLiteral("--tab"), QStringLiteral("Moseley"),
                        QStringLiteral("--column"), QStringLiteral("λ_K"), QStringLiteral("--values"),
                        QStringLiteral("100"), QStringLiteral("--from-row"), QStringLiteral("3")});
    ASSERT_EQ(k.ExitCode, 0) << k.Err.toStdString();
    TMeasurement m;
    TMeasurementView view;
    Load(m, view);
    EXPECT_EQ(m.ZChannel.ValueAt(2), 47);
    EXPECT_EQ(m.Z1Channel.ValueAt(2), 47);
    EXPECT_EQ(m.UChannel.ValueAt(1), 32.5);
    EXPECT_NEAR(m.U1Channel.ValueAt(1), 1 / 32.5, 1e-12);
    EXPECT_FALSE(m.UChannel.FindValueAt(2));
    EXPECT_EQ(m.LambdaKChannel.ValueAt(3), 100);
    EXPECT_NEAR(m.LambdaK1Channel.ValueAt(3), 0.1, 1e-12);
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(0), 49.6) << "the other column stays";

    const QByteArray now = ReadAll(File);
    struct TCase
    {
        QStringList Args;
        int ExitCode;
        const char *Message;
    } cases[] = {
        {{QStringLiteral("--column"), QStringLiteral("E"), QStringLiteral("--values"), QStringLiteral("1")},
         1,
         "'E' takes no typed values: it follows from the angle grid"},
        {{QStringLiteral("--tab"), QStringLiteral("Transmission"), QStringLiteral("--column"), QStringLiteral("T_1"),
          QStringLiteral("--values"), QStringLiteral("50")},
         1,
         "'T_1' is a transmission"},
        {{QStringLiteral("--tab"), QStringLiteral("Moseley"), QStringLiteral("--column"), QStringLiteral("Z"),
          QStringLiteral("--values"), QStringLiteral("50"), QStringLiteral("--from-row"), QStringLiteral("6")},
         1,
         "row 6 lies beyond the table of 'Moseley', whose rows end at 5"},
        {{QStringLiteral("--tab"), QStringLiteral("Moseley"), QStringLiteral("--column"), QStringLiteral("Z"),
          QStringLiteral("--values"), QStringLiteral("40,forty")},
         2,
         "--values needs numbers, not 'forty'"},
        {{QStringLiteral("--tab"), QStringLiteral("Moseley"), QStringLiteral("--column"), QStringLiteral("Y"),
          QStringLiteral("--values"), QStringLiteral("1")},
         2,
         "no column 'Y' on the tab 'Moseley'; its table has Z, λ_K"},
        {{QStringLiteral("--column"), QStringLiteral("R_0")}, 2, "--values is needed"},
        {{QStringLiteral("--column"), QStringLiteral("R_0"), QStringLiteral("--values"), QStringLiteral("1"),
          QStringLiteral("--from-row"), QStringLiteral("-1")},
         2,
         "--from-row needs a row number"},
    };
    for (const TCase &c : cases) {
        const TRun run = Cli(QStringList{QStringLiteral("set"), File} + c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Message;
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
        EXPECT_EQ(ReadAll(File), now) << c.Message;
    }
}

TEST_F(EditCommands, DeleteRemovesTheTabsEvaluationsOrAColumnAsTheWindowDoes)
{
    // The file shows 'Transmission': its two evaluations lie on 'Bragg'.
    const TRun none = Cli({QStringLiteral("delete"), File, QStringLiteral("--evaluation"), QStringLiteral("last")});
    EXPECT_EQ(none.ExitCode, 1);
    EXPECT_TRUE(none.Err.contains(QLatin1String("the tab 'Transmission' shows no evaluation"))) << none.Err.toStdString();
    EXPECT_EQ(ReadAll(File), Original);

    ASSERT_EQ(Cli({QStringLiteral("view"), File, QStringLiteral("--tab"), QStringLiteral("Bragg")}).ExitCode, 0);
    const TRun last = Cli({QStringLiteral("delete"), File, QStringLiteral("--evaluation"), QStringLiteral("last")});
    ASSERT_EQ(last.ExitCode, 0) << last.Err.toStdString();
    EXPECT_EQ(last.Lines,
              QStringList{QStringLiteral("1 evaluation of the tab 'Bragg' deleted, 1 left in the file; saved to ")
                          + File});
    TMeasurement m;
    TMeasurementView view;
    Load(m, view);
    ASSERT_EQ(view.EvaluationRecords.size(), 1);
    EXPECT_EQ(ParseEvaluationRecord(view.EvaluationRecords[0]).Head.Curve, 0) << "the newest went";
    EXPECT_TRUE(view.StatusLine.isEmpty());

    // Deleting R_0 takes T_1 and the peak centre on R_0's curve with it;
    // R_1 becomes R_0.
    const TRun column = Cli({QStringLiteral("delete"), File, QStringLiteral("--column"), QStringLiteral("R_0")});
    ASSERT_EQ(column.ExitCode, 0) << column.Err.toStdString();
    EXPECT_EQ(column.Lines,
              QStringList{QStringLiteral("R_0 and T_1 deleted, with the 1 evaluation on its curves; saved to ") + File});
    TMeasurement after;
    TMeasurementView afterView;
    LoadMeasurementFile(File, after, afterView);
    EXPECT_EQ(after.FRateChannels.Count(), 1);
    EXPECT_EQ(after.FTransChannels.Count(), 0);
    EXPECT_EQ(after.FRateChannels.Channel(0)->ValueAt(2), m.FRateChannels.Channel(1)->ValueAt(2));
    EXPECT_TRUE(afterView.EvaluationRecords.isEmpty());

    // A column of the Planck table is cleared; the x column stays.
    ASSERT_EQ(Cli({QStringLiteral("delete"), File, QStringLiteral("--tab"), QStringLiteral("Planck"),
                   QStringLiteral("--column"), QStringLiteral("U")})
                  .ExitCode,
              0);
    const TRun x = Cli({QStringLiteral("delete"), File, QStringLiteral("--column"), QStringLiteral("E")});
    EXPECT_EQ(x.ExitCode, 1);
    EXPECT_TRUE(x.Err.contains(QLatin1String("cannot be deleted"))) << x.Err.toStdString();
    TMeasurement cleared;
    LoadMeasurementFile(File, cleared, afterView);
    EXPECT_FALSE(cleared.UChannel.FindValueAt(0));
    EXPECT_FALSE(cleared.U1Channel.FindValueAt(0));
    EXPECT_EQ(cleared.LambdaMinChannel.ValueAt(0), 49.6);

    EXPECT_EQ(Cli({QStringLiteral("delete"), File}).ExitCode, 2);
    EXPECT_EQ(Cli({QStringLiteral("delete"), File, QStringLiteral("--evaluation"), QStringLiteral("first")}).ExitCode, 2);
}

TEST_F(EditCommands, DeletingAColumnMovesTheEvaluationsOfTheOthersWithTheirCurves)
{
    // A second peak centre on R_1 and the integral on R_1: deleting R_0
    // leaves both on the curve of the new R_0 (curve 0).
    ASSERT_EQ(Cli({QStringLiteral("view"), File, QStringLiteral("--tab"), QStringLiteral("Bragg")}).ExitCode, 0);
    const TRun peak = Cli({QStringLiteral("evaluate"), File, QStringLiteral("--column"), QStringLiteral("R_1"),
                           QStringLiteral("--kind"), QStringLiteral("vline"), QStringLiteral("--from"),
                           QStringLiteral("30"), QStringLiteral("--save")});
    ASSERT_EQ(peak.ExitCode, 0) << peak.Err.toStdString();
    ASSERT_EQ(Cli({QStringLiteral("delete"), File, QStringLiteral("--column"), QStringLiteral("R_0")}).ExitCode, 0);
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    ASSERT_EQ(view.EvaluationRecords.size(), 2);
    for (const QString &record : view.EvaluationRecords)
        EXPECT_EQ(ParseEvaluationRecord(record).Head.Curve, 0) << record.toStdString();
}
