// zarn-cli report: its arguments, and what it says when the file cannot be
// read or the report cannot be written. The report itself is checked with
// the window's in tests/control/report_test.cpp.
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "ToolPath.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TRun
{
    int ExitCode = -1;
    QString Out, Err;
};

TRun Cli(const QStringList &args)
{
    QProcess cli;
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), args);
    TRun run;
    if (!cli.waitForFinished(60000)) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.ExitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.Out = QString::fromUtf8(cli.readAllStandardOutput());
    run.Err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

} // namespace

TEST(ReportCommand, RefusesWrongArgumentsAndNamesWhatFailed)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("series.ovx"));
    TMeasurement m;
    m.ApplyCrystal(564.02, 0);
    SaveMeasurementFile(file, m, TMeasurementView{});
    const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
    const struct
    {
        QStringList Args;
        int ExitCode;
        const char *Says;
    } cases[] = {
        {{file, QStringLiteral("--out"), pdf, QStringLiteral("--language"), QStringLiteral("nl")},
         2,
         "unknown language 'nl'"},
        {{file}, 2, "--out names the PDF file to write"},
        {{file, QStringLiteral("--out"), dir.filePath(QStringLiteral("report.png"))}, 2, "--out names a .pdf file"},
        {{QStringLiteral("--out"), pdf}, 2, "one measurement file is needed"},
        {{file, QStringLiteral("--out"), pdf, QStringLiteral("--title"), QStringLiteral("x")},
         2,
         "unexpected argument '--title'"},
        {{dir.filePath(QStringLiteral("missing.ovx")), QStringLiteral("--out"), pdf}, 1, "missing.ovx"},
        {{file, QStringLiteral("--out"), dir.filePath(QStringLiteral("no-folder/report.pdf"))}, 1, "Unable to save file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Says);
        const TRun run = Cli(QStringList{QStringLiteral("report")} + c.Args);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Says))) << run.Err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf));
    }

    const TRun help = Cli({QStringLiteral("report"), QStringLiteral("--help")});
    EXPECT_EQ(help.ExitCode, 0);
    EXPECT_TRUE(help.Out.startsWith(QStringLiteral("Usage: zarn-cli report FILE.ovx --out REPORT.pdf")))
        << help.Out.toStdString();
    const TRun overview = Cli({QStringLiteral("--help")});
    EXPECT_TRUE(overview.Out.contains(QStringLiteral("  report "))) << overview.Out.toStdString();

    // A file without data gives a report of its title block alone.
    const TRun empty = Cli({QStringLiteral("report"), file, QStringLiteral("--out"), pdf});
    EXPECT_EQ(empty.ExitCode, 0) << empty.Err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
}
