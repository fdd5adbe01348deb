// End to end: zarn-cli formula computes a column of a measurement file,
// prints it or saves it into the file, and shows compile errors with a caret.
#include "ProcessRun.h"
#include "SourceFolder.h"
#include "ToolPath.h"

#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {


QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A copy of the two-scan file of the measurement tests: R_0 holds 140 ... 145
// in rows 0 ... 5, R_1 8.2, 8.4, 8.6 in rows 2, 4, 6; the Planck table U 25
// and 30 kV with λmin 49.6 and 41.3 pm.
class FormulaCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        File = Dir.filePath(QStringLiteral("series.ovx"));
        const QString source = SourceFolderOf(__FILE__) + QStringLiteral("/../measurement/files/two-scans/input.ovx");
        ASSERT_TRUE(QFile::copy(source, File));
        Original = ReadAll(File);
        ASSERT_FALSE(Original.isEmpty());
    }

    QTemporaryDir Dir;
    QString File;
    QByteArray Original;
};

} // namespace

TEST_F(FormulaCommand, PrintsTheComputedColumnBesideTheXColumn)
{
    const TRun run = RunCli({QStringLiteral("formula"), File, QStringLiteral("--target"), QStringLiteral("Rc"),
                             QStringLiteral("R_1 - R0*0,5")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QStringList lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8) << run.Out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("E / keV\tRc / 1/s"));
    EXPECT_EQ(lines[1], QStringLiteral("31.5\t"));
    EXPECT_EQ(lines[3], QStringLiteral("30.0\t-62.8"));
    EXPECT_EQ(lines[5], QStringLiteral("28.7\t-63.6"));
    EXPECT_EQ(lines[7], QStringLiteral("27.4\t")); // R_0 has no value there
    EXPECT_EQ(ReadAll(File), Original);            // nothing saved
}

TEST_F(FormulaCommand, SavesANewColumnAsTheNextRateColumn)
{
    const TRun run = RunCli({QStringLiteral("formula"), File, QStringLiteral("--target=Rc"),
                             QStringLiteral("R_0 - 100"), QStringLiteral("--save")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("Rc: 6 of 7 rows computed, stored as the new rate column R_2")))
        << run.Out.toStdString();

    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 3);
    const TChannel &result = *m.FRateChannels.Channel(2);
    for (int row = 0; row < 6; ++row)
        EXPECT_DOUBLE_EQ(result.ValueAt(row), 40 + row) << row;
    EXPECT_FALSE(result.HasValueAt(6));
    EXPECT_EQ(m.FRateChannels.Channel(0)->ValueAt(0), 140);    // the scans are kept
    EXPECT_EQ(view.StatusLine, QStringLiteral("R = 12.5 /s")); // and what the window showed
    EXPECT_EQ(view.EvaluationRecords.size(), 2);

    // Computing it again replaces the formula column, not a scan.
    const TRun again = RunCli({QStringLiteral("formula"), File, QStringLiteral("--target"), QStringLiteral("R_2"),
                               QStringLiteral("R_0 - 40"), QStringLiteral("--save")});
    ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
    TMeasurement m2;
    LoadMeasurementFile(File, m2, view);
    ASSERT_EQ(m2.FRateChannels.Count(), 3);
    EXPECT_DOUBLE_EQ(m2.FRateChannels.Channel(2)->ValueAt(0), 100);
}

TEST_F(FormulaCommand, RecomputesAColumnOfThePlanckTable)
{
    const TRun run = RunCli({QStringLiteral("formula"), File, QStringLiteral("--tab"), QStringLiteral("planck"),
                             QStringLiteral("--target"), QStringLiteral("&lmin"), QStringLiteral("1240/U"),
                             QStringLiteral("--save")});
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    EXPECT_DOUBLE_EQ(m.LambdaMinChannel.ValueAt(0), 49.6);
    EXPECT_NEAR(m.LambdaMinChannel.ValueAt(1), 1240.0 / 30, 1e-7);
    EXPECT_EQ(m.FRateChannels.Count(), 2);
}

TEST_F(FormulaCommand, ACompileErrorShowsACaretAndSavesNothing)
{
    const TRun run = RunCli({QStringLiteral("formula"), File, QStringLiteral("--target"), QStringLiteral("Rc"),
                             QStringLiteral("R_1 -* R_0"), QStringLiteral("--save")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("Syntax error in formula at position 6\n"
                                                "  R_1 -* R_0\n"
                                                "       ^\n")))
        << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_EQ(ReadAll(File), Original);

    const TRun atEnd = RunCli(
        {QStringLiteral("formula"), File, QStringLiteral("--target"), QStringLiteral("Rc"), QStringLiteral("(R_1")});
    EXPECT_EQ(atEnd.ExitCode, 1);
    EXPECT_TRUE(atEnd.Err.contains(QStringLiteral("position 5\n  (R_1\n      ^\n"))) << atEnd.Err.toStdString();
}

// A transmission is recomputed from its rates whenever they change: a result
// put into it would not last, so it is refused whether printed or saved.
TEST_F(FormulaCommand, RefusesATransmissionAsTargetPrintedOrSaved)
{
    for (const bool save : {false, true}) {
        SCOPED_TRACE(save ? "--save" : "printed");
        QStringList args{QStringLiteral("formula"),  File,
                         QStringLiteral("--tab"),    QStringLiteral("Transmission"),
                         QStringLiteral("--target"), QStringLiteral("T_1"),
                         QStringLiteral("5")};
        if (save)
            args << QStringLiteral("--save");
        const TRun run = RunCli(args);
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
        EXPECT_TRUE(run.Err.contains(QStringLiteral("'T_1' is a transmission; transmissions are not stored in files")))
            << run.Err.toStdString();
        EXPECT_EQ(ReadAll(File), Original);
    }
}

// After "--" every argument is the file or the formula, also one that begins
// with "-".
TEST_F(FormulaCommand, ArgumentsAfterADoubleDashArePlain)
{
    const TRun printed = RunCli({QStringLiteral("formula"), QStringLiteral("--target"), QStringLiteral("Rc"),
                                 QStringLiteral("--"), File, QStringLiteral("-R_0 + 150")});
    EXPECT_EQ(printed.ExitCode, 0) << printed.Err.toStdString();
    EXPECT_TRUE(printed.Out.contains(QStringLiteral("\t10\n"))) << printed.Out.toStdString();
    EXPECT_TRUE(printed.Out.contains(QStringLiteral("\t5\n"))) << printed.Out.toStdString();

    const TRun saved = RunCli({QStringLiteral("formula"), QStringLiteral("--target"), QStringLiteral("Rc"),
                               QStringLiteral("--save"), QStringLiteral("--"), File, QStringLiteral("-R_0 + 290")});
    EXPECT_EQ(saved.ExitCode, 0) << saved.Err.toStdString();
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 3);
    EXPECT_DOUBLE_EQ(m.FRateChannels.Channel(2)->ValueAt(0), 150);

    // "--" is no option of its own: a third plain argument is still one too many.
    const TRun tooMany = RunCli({QStringLiteral("formula"), QStringLiteral("--target"), QStringLiteral("Rc"),
                                 QStringLiteral("--"), File, QStringLiteral("1"), QStringLiteral("--save")});
    EXPECT_EQ(tooMany.ExitCode, 2);
    EXPECT_TRUE(tooMany.Err.contains(QStringLiteral("a measurement file and a formula are needed")))
        << tooMany.Err.toStdString();
}

TEST_F(FormulaCommand, RefusesWrongArgumentsAndKeepsTheFile)
{
    const struct
    {
        QStringList Args;
        const char *Message;
    } cases[] = {
        {{File, QStringLiteral("R_0")}, "--target NAME is missing"},
        {{File, QStringLiteral("--target"), QStringLiteral("Rc")}, "a measurement file and a formula are needed"},
        {{File, QStringLiteral("--target"), QStringLiteral("R_0"), QStringLiteral("1"), QStringLiteral("--save")},
         "'R_0' holds a recorded scan"},
        {{File, QStringLiteral("--target"), QStringLiteral("E"), QStringLiteral("1")}, "'E' is the x column"},
        {{File, QStringLiteral("--tab"), QStringLiteral("Moseley"), QStringLiteral("--target"), QStringLiteral("Q"),
          QStringLiteral("1")},
         "no column 'Q' on the Moseley tab (it has Z, &l_K)"},
        {{File, QStringLiteral("--tab"), QStringLiteral("Laue"), QStringLiteral("--target"), QStringLiteral("Rc"),
          QStringLiteral("1")},
         "unknown tab 'Laue'"},
    };
    for (const auto &c : cases) {
        const TRun run = RunCli(QStringList{QStringLiteral("formula")} + c.Args);
        EXPECT_EQ(run.ExitCode, 2) << c.Message;
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
    }
    EXPECT_EQ(ReadAll(File), Original);

    const TRun missing = RunCli({QStringLiteral("formula"), Dir.filePath(QStringLiteral("none.ovx")),
                                 QStringLiteral("--target"), QStringLiteral("Rc"), QStringLiteral("1")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains(QStringLiteral("Unable to open file"))) << missing.Err.toStdString();
}
