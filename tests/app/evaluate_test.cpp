// zarn-cli evaluate: every kind on a file, the same numbers as the
// evaluations in the window, plain text, saving, and the refusals that leave
// the file untouched.
#include "ProcessRun.h"
#include "SourceFolder.h"
#include "evaluation_core/EvaluationMath.h"
#include "evaluation_core/EvaluationRecords.h"
#include "drawing/MathText.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "ToolPath.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TRun Evaluate(const QStringList &args)
{
    return RunCli(QStringList{QStringLiteral("evaluate")} + args);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class EvaluateCommand : public ::testing::Test
{
protected:
    void SetUp() override
    {
        File = Dir.filePath(QStringLiteral("series.ovx"));
        const QString source = SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx");
        ASSERT_TRUE(QFile::copy(source, File));
        Original = ReadAll(File);
    }
    QStringList Args(const char *kind, const char *from, const char *to = nullptr) const
    {
        QStringList args{File,
                         QStringLiteral("--column"),
                         QStringLiteral("R_0"),
                         QStringLiteral("--kind"),
                         QLatin1String(kind),
                         QStringLiteral("--from"),
                         QLatin1String(from)};
        if (to)
            args << QStringLiteral("--to") << QLatin1String(to);
        return args;
    }
    QTemporaryDir Dir;
    QString File;
    QByteArray Original;
};

TEST_F(EvaluateCommand, RangeKindsGiveTheNumbersOfTheWindowsEvaluations)
{
    // R_0 holds rows 0..5 at energies 31.5 ... 28.0 keV; 31 and 28 lie
    // nearest rows 1 and 5.
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    SetDecimalSeparator(QLatin1Char('.'));
    TChannel &x = m.EnergyChannel, &y = *m.FRateChannels.Channel(0);
    const TZoomWindow zoom = view.Zoom[etBragg];
    struct TCase
    {
        const char *Kind;
        TEvaluationResult Expected;
    } cases[] = {
        {"peak", PeakMeanValue(x, y, 1, 5)},
        {"kedge", XMeanValue(x, 1, 5)},
        {"linefit", LineFit(ekLineFit, x, y, 1, 5, zoom.XMax - zoom.XMin, zoom.YMax - zoom.YMin)},
        {"xlinefit", LineFit(ekXLineFit, x, y, 1, 5, zoom.XMax - zoom.XMin, zoom.YMax - zoom.YMin)},
        {"origin", LineFit(ekLineFitOrigin, x, y, 1, 5, zoom.XMax - zoom.XMin, zoom.YMax - zoom.YMin)},
        {"integral", PeakSum(x, y, 1, 5)},
    };
    for (const TCase &c : cases) {
        const TRun run = Evaluate(Args(c.Kind, "31", "28"));
        EXPECT_EQ(run.ExitCode, 0) << c.Kind << run.Err.toStdString();
        ASSERT_EQ(run.Lines.size(), 2) << c.Kind;
        EXPECT_FALSE(run.Lines[0].contains(QLatin1Char('&'))) << run.Lines[0].toStdString();
        EXPECT_EQ(run.Lines[1], c.Expected.Clipboard) << c.Kind;
    }
    EXPECT_EQ(ReadAll(File), Original) << "without --save the file stays";
}

TEST_F(EvaluateCommand, MarksAndMarkupComeOutAsPlainText)
{
    struct TCase
    {
        QStringList Args;
        QStringList Lines;
    } cases[] = {
        {Args("vline", "30"), {QStringLiteral("Marker:  E =  30.0 keV"), QStringLiteral("30.0")}},
        {Args("dist", "31", "28"), {QStringLiteral("Difference:  E = -2.7 keV,   R =  4 /s")}},
        {Args("textmark", "30") << QStringLiteral("--text") << QStringLiteral("&l_min = 1/&Ö2"),
         {QStringLiteral("λ_min = 1/√2")}},
        {Args("peak", "31", "28"), {QStringLiteral("E =  29.38 keV,   σ = 0.53 keV"), QStringLiteral("29.38")}},
    };
    for (const TCase &c : cases) {
        const TRun run = Evaluate(c.Args);
        EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
        EXPECT_EQ(run.Lines, c.Lines) << run.Lines.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(EvaluateCommand, SaveAddsTheRecordTheWindowWouldWrite)
{
    const TRun run = Evaluate(Args("kedge", "31", "28") << QStringLiteral("--save"));
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    ASSERT_EQ(view.EvaluationRecords.size(), 31);
    const TEvaluationRecord r = ParseEvaluationRecord(view.EvaluationRecords.last());
    // Curve 0 (R_0), its colour, x the energy (2), y the rate template (3).
    EXPECT_EQ(r.Head, (TEvaluationHead{ekXMeanValue, 0, 0, 2, 3}));
    EXPECT_NEAR(r.Numbers.value(0), 29.4, 0.05);
    // The status line shows the new result, as the window's does when it
    // saves, so that the file opens with it; everything before it is as it was.
    QString shown;
    for (const TMathPiece &piece : MathTextPieces(view.StatusLine))
        shown += piece.Text;
    ASSERT_FALSE(run.Lines.isEmpty());
    EXPECT_EQ(shown, run.Lines.first());
    const QByteArray saved = ReadAll(File);
    const qsizetype cut = Original.indexOf("\r\n91712 R = 12.5 /s\r\n30\r\n");
    ASSERT_GT(cut, 0);
    EXPECT_EQ(saved.left(cut), Original.left(cut));
    EXPECT_TRUE(saved.mid(cut).startsWith("\r\n91712 " + view.StatusLine.toLatin1() + "\r\n31\r\n"));
}

// The file holds one Windows-1252 byte per character: a text mark keeps
// Greek letters and signs in the markup and refuses what it cannot express.
TEST_F(EvaluateCommand, TextMarksKeepGreekLettersAndSignsAndRefuseTheRest)
{
    const QString typed = QStringLiteral("Kα Kβ → λ");
    const TRun run = Evaluate(Args("textmark", "30") << QStringLiteral("--text") << typed << QStringLiteral("--save"));
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Lines, QStringList{typed});
    EXPECT_TRUE(ReadAll(File).contains("K&a K&b &\xAE &l\r\n"));
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    const TEvaluationRecord r = ParseEvaluationRecord(view.EvaluationRecords.last());
    EXPECT_EQ(r.Head.Kind, ekTextMark);
    QString shown;
    for (const TMathPiece &piece : MathTextPieces(r.Text))
        shown += piece.Text;
    EXPECT_EQ(shown, typed);

    const QByteArray saved = ReadAll(File);
    const std::pair<QString, QString> refusals[] = {{QStringLiteral("K中"), QStringLiteral("中")},
                                                    {QStringLiteral("peak 😀"), QStringLiteral("😀")},
                                                    {QStringLiteral("λ ⊥ 中"), QStringLiteral("⊥中")}};
    for (const auto &[text, left] : refusals) {
        for (const bool save : {true, false}) {
            SCOPED_TRACE(text.toStdString() + (save ? " --save" : ""));
            QStringList args = Args("textmark", "30") << QStringLiteral("--text") << text;
            if (save)
                args << QStringLiteral("--save");
            const TRun refused = Evaluate(args);
            EXPECT_EQ(refused.ExitCode, 1);
            EXPECT_TRUE(refused.Lines.isEmpty());
            EXPECT_TRUE(refused.Err.contains(QStringLiteral("a text mark cannot hold ") + left))
                << refused.Err.toStdString();
            EXPECT_EQ(ReadAll(File), saved);
        }
    }
}

TEST_F(EvaluateCommand, RefusalsSayWhyAndLeaveTheFileAlone)
{
    struct TCase
    {
        QStringList Args;
        int ExitCode;
        const char *Message;
    } cases[] = {
        {Args("mean", "31", "28"), 2, "unknown kind 'mean'"},
        {Args("peak", "31"), 2, "--kind peak needs --to"},
        {Args("peak", "x", "28"), 2, "--from needs a number"},
        {Args("textmark", "30"), 2, "--kind textmark needs --text"},
        {QStringList{Args("peak", "31", "28")}.replaceInStrings(QStringLiteral("R_0"), QStringLiteral("R_7")), 2,
         "no column 'R_7' on the tab 'Bragg'; it shows R_0, R_1"},
        {Args("peak", "31", "28") << QStringLiteral("--tab") << QStringLiteral("Mars"), 2, "unknown tab 'Mars'"},
        {Args("peak", "30", "30.1") << QStringLiteral("--save"), 1, "empty range"},
        {Args("kedge", "31", "28") << QStringLiteral("--tab") << QStringLiteral("Planck") << QStringLiteral("--save"),
         2, "no column 'R_0' on the tab 'Planck'"},
        {QStringList{File, QStringLiteral("--tab"), QStringLiteral("Planck"), QStringLiteral("--column"),
                     QStringLiteral("λ_min"), QStringLiteral("--kind"), QStringLiteral("linefit"),
                     QStringLiteral("--from"), QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"),
                     QStringLiteral("--save")},
         1, "the file shows the tab 'Bragg', and an evaluation is saved with the tab it was made on; 'zarn-cli view "},
    };
    for (const TCase &c : cases) {
        const TRun run = Evaluate(c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Message;
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Message))) << run.Err.toStdString();
        EXPECT_EQ(ReadAll(File), Original) << c.Message;
    }
    const TRun missing =
        Evaluate({Dir.filePath(QStringLiteral("none.ovx")), QStringLiteral("--column"), QStringLiteral("R_0"),
                  QStringLiteral("--kind"), QStringLiteral("peak"), QStringLiteral("--from"), QStringLiteral("1"),
                  QStringLiteral("--to"), QStringLiteral("2")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(missing.Err.contains(QLatin1String("Unable to open file"))) << missing.Err.toStdString();
}

TEST_F(EvaluateCommand, AnEvaluationThatIsNotValidFailsQuietlyForTheFile)
{
    // The straight Planck line of two points has no peak above its chord.
    const TRun run =
        Evaluate({File, QStringLiteral("--tab"), QStringLiteral("Planck"), QStringLiteral("--column"),
                  QStringLiteral("λ_min"), QStringLiteral("--kind"), QStringLiteral("peak"), QStringLiteral("--from"),
                  QStringLiteral("0"), QStringLiteral("--to"), QStringLiteral("1"), QStringLiteral("--save")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QLatin1String("Evalution not valid."))) << run.Err.toStdString();
    EXPECT_EQ(ReadAll(File), Original);

    // Six points of a falling spectrum hold no edge for the Kramers fit.
    const TRun kramers = Evaluate(Args("kramers", "31", "28") << QStringLiteral("--save"));
    EXPECT_EQ(kramers.ExitCode, 1);
    EXPECT_TRUE(kramers.Err.contains(QLatin1String("Evaluation not valid."))) << kramers.Err.toStdString();
    EXPECT_EQ(ReadAll(File), Original);
}

TEST_F(EvaluateCommand, InfoNamesTheRecordsThatOpeningDrops)
{
    QByteArray broken = Original;
    broken.replace("\r\n11 0 C0 2 3 29.6\r\n", "\r\n11 0 C0 2 3 twenty\r\n");
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(broken);
    file.close();
    QProcess cli;
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("info"), File});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0);
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QLatin1String("evaluations: 30\n")));
    EXPECT_TRUE(out.contains(QLatin1String("  1: TTextMark\n")));
    EXPECT_TRUE(out.contains(QLatin1String("  7: TYMeanValue (kept as it is)\n")));
    EXPECT_TRUE(out.contains(QLatin1String("  8: dropped, value 'twenty' is no number: 11 0 C0 2 3 twenty\n")))
        << out.toStdString();
}

// A record whose line is longer than any record is left out by opening, as
// the window does; info names it at its place, and the records behind it
// keep theirs.
TEST_F(EvaluateCommand, InfoNamesARecordDroppedForItsLength)
{
    QByteArray broken = Original;
    const QByteArray block = "\r\n30\r\n";
    ASSERT_EQ(broken.count(block), 1);
    broken.replace(block, "\r\n31\r\n");
    const QByteArray eighth = "\r\n11 0 C0 2 3 29.6\r\n";
    ASSERT_EQ(broken.count(eighth), 1);
    broken.replace(eighth, eighth + "0 0 C0 2 3 1 2 " + QByteArray(70000, 'x') + "\r\n");
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(broken);
    file.close();
    QProcess cli;
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("info"), File});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0);
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QLatin1String("evaluations: 31\n"))) << out.toStdString();
    EXPECT_TRUE(out.contains(
        QLatin1String("  8: TXMeanValue\n  9: dropped, its line of 70015 bytes is longer than any record\n")))
        << out.toStdString();
    EXPECT_TRUE(out.contains(QLatin1String("\n  31: "))) << out.toStdString();
    EXPECT_FALSE(out.contains(QLatin1String("\n  32: "))) << out.toStdString();
}

} // namespace
