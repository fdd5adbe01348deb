// End to end: zarn-sim runs scans, zarn-cli record writes them into a
// measurement file, and the file module, info and export read it back.
#include "ProcessRun.h"
#include "ToolPath.h"

#include "channels/Channels.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "channels/TableText.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>

namespace {

constexpr int PatienceMs = 60000; // generous: the machine may be loaded

QString SimPath()
{
    return ToolPath("ZARN_SIM", ZARN_SIM_PATH);
}
QString CliPath()
{
    return ToolPath("ZARN_CLI", ZARN_CLI_PATH);
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A started zarn-sim and the port it announced on its first line.
struct TSimulator
{
    explicit TSimulator(const QStringList &args)
    {
        Process.start(SimPath(), args);
        const QDeadlineTimer deadline(PatienceMs);
        while (!Process.canReadLine() && !deadline.hasExpired() && Process.state() != QProcess::NotRunning)
            Process.waitForReadyRead(100);
        Port = QString::fromLocal8Bit(Process.readLine()).trimmed();
    }
    ~TSimulator()
    {
        Process.kill();
        Process.waitForFinished(PatienceMs);
    }
    QProcess Process;
    QString Port;
};

// zarn-cli with these arguments, its output byte for byte.
TProcessRun CliRun(const QStringList &args)
{
    return RunProcess(CliPath(), args, QProcessEnvironment::systemEnvironment(), PatienceMs);
}

const QStringList TwoScans{QStringLiteral("--unpaced"),
                           QStringLiteral("--seed"),
                           QStringLiteral("7"),
                           QStringLiteral("--idle"),
                           QStringLiteral("0.3"),
                           QStringLiteral("--scan"),
                           QStringLiteral("U=30,I=0.8,b1=4,b2=6,db=0.1,dt=1"),
                           QStringLiteral("--scan"),
                           QStringLiteral("U=25,I=1,b1=3,b2=5,db=0.2,dt=3,absorber=Zr")};

class RecordedSeries : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        Dir = new QTemporaryDir;
        File = Dir->filePath(QStringLiteral("series.ovx"));
        TSimulator sim(TwoScans);
        ASSERT_TRUE(sim.Port.startsWith(QLatin1String("/dev/")));
        Record = CliRun({QStringLiteral("record"), QStringLiteral("--port"), sim.Port, QStringLiteral("--out"), File,
                         QStringLiteral("--crystal"), QStringLiteral("NaCl"), QStringLiteral("--scans"),
                         QStringLiteral("2")});
    }
    static void TearDownTestSuite() { delete Dir; }

    static QTemporaryDir *Dir;
    static QString File;
    static TProcessRun Record;
};

QTemporaryDir *RecordedSeries::Dir = nullptr;
QString RecordedSeries::File;
TProcessRun RecordedSeries::Record;

} // namespace

TEST_F(RecordedSeries, HoldsBothScansAndSavesAgainByteForByte)
{
    ASSERT_EQ(Record.ExitCode, 0) << Record.Err.toStdString();
    EXPECT_TRUE(Record.Err.contains("scan 1  4.5°")) << "progress names scan, angle and rate";
    EXPECT_TRUE(Record.Err.contains("scan 2 finished, saved"));

    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    ASSERT_EQ(m.FTransChannels.Count(), 1);
    EXPECT_NEAR(m.FirstAngle(), 3.0, 1e-9) << "the second scan started lower";
    EXPECT_EQ(m.FRateChannels.Channel(0)->dt(), 30);
    EXPECT_EQ(m.FRateChannels.Channel(1)->Dec(), 1) << "gate time 3 s";
    EXPECT_TRUE(m.FRateChannels.Channel(1)->HasValueAt(0));
    EXPECT_FALSE(m.FRateChannels.Channel(1)->HasValueAt(1)) << "the 0.2 degree scan skips every other row";
    EXPECT_EQ(m.Crystal.Spacing(), NaClSpacing);
    EXPECT_EQ(view, TMeasurementView{});

    const QString again = Dir->filePath(QStringLiteral("again.ovx"));
    SaveMeasurementFile(again, m, view);
    EXPECT_EQ(ReadAll(again).toStdString(), ReadAll(File).toStdString());
}

TEST_F(RecordedSeries, ExportGivesTheCopiedTable)
{
    ASSERT_EQ(Record.ExitCode, 0);
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(File, m, view);
    const QChar separator = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char('.'));
    const struct
    {
        const char *tab;
        int index;
    } tabs[] = {{"Bragg", etBragg}, {"transmission", etTransmission}, {"Planck", etPlanck}};
    for (const auto &t : tabs) {
        const TProcessRun tsv =
            CliRun({QStringLiteral("export"), File, QStringLiteral("--tab"), QString::fromLatin1(t.tab)});
        EXPECT_EQ(tsv.ExitCode, 0) << tsv.Err.toStdString();
        EXPECT_EQ(QString::fromUtf8(tsv.Out), TableText(m.TableColumns(t.index), QLatin1Char('.'))) << t.tab;
    }
    SetDecimalSeparator(separator);

    const QString out = Dir->filePath(QStringLiteral("table.csv"));
    const TProcessRun csv = CliRun({QStringLiteral("export"), File, QStringLiteral("--format"), QStringLiteral("csv"),
                                    QStringLiteral("--out"), out});
    EXPECT_EQ(csv.ExitCode, 0) << csv.Err.toStdString();
    EXPECT_TRUE(csv.Out.isEmpty());
    const QList<QByteArray> lines = ReadAll(out).split('\n');
    EXPECT_EQ(lines.value(0), QByteArray("n&l / pm,R_0 / 1/s,R_1 / 1/s\r"));
    EXPECT_EQ(lines.size(), m.FRateChannels.MaxCount() + 2);
}

TEST_F(RecordedSeries, InfoNamesScansCrystalAndRows)
{
    ASSERT_EQ(Record.ExitCode, 0);
    const TProcessRun info = CliRun({QStringLiteral("info"), File});
    EXPECT_EQ(info.ExitCode, 0) << info.Err.toStdString();
    const QString text = QString::fromUtf8(info.Out);
    EXPECT_TRUE(text.contains(QStringLiteral("crystal: 2d = 564.02 pm (NaCl), x axis: wavelength nλ in pm\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("rows: 0..30, angles 3..6 degrees in steps of 0.1\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("scans: 2\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("  R_0: U = 30 kV, I = 0.8 mA, Δt = 1 s, Δβ = 0.1°, rows 10..30 (21 values)\n")));
    EXPECT_TRUE(
        text.contains(QStringLiteral("  R_1: U = 25 kV, I = 1 mA, Δt = 3 s, Δβ = 0.2°, rows 0..20 (11 values)\n")));
}

TEST(Record, InterruptionSavesTheRunningScan)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cut.ovx"));
    TSimulator sim({QStringLiteral("--speed"), QStringLiteral("5"), QStringLiteral("--idle"), QStringLiteral("0.3"),
                    QStringLiteral("--scan"), QStringLiteral("U=35,I=1,b1=4,b2=30,db=0.1,dt=1")});
    QProcess cli;
    cli.start(CliPath(), {QStringLiteral("record"), QStringLiteral("--port"), sim.Port, QStringLiteral("--out"), file});
    QByteArray err;
    const QDeadlineTimer deadline(PatienceMs);
    while (err.count("scan 1  ") < 3 && !deadline.hasExpired() && cli.state() != QProcess::NotRunning) {
        cli.waitForReadyRead(100);
        err += cli.readAllStandardError();
    }
    ASSERT_GE(err.count("scan 1  "), 3) << err.toStdString();
    EXPECT_FALSE(QFile::exists(file)) << "no scan has finished yet";
    cli.terminate();
    ASSERT_TRUE(cli.waitForFinished(PatienceMs));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(file, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    int values = 0;
    for (int row = 0; row < m.FRateChannels.Channel(0)->Count(); ++row)
        values += m.FRateChannels.Channel(0)->HasValueAt(row);
    EXPECT_GE(values, 3);
}

// The file cannot be saved when the scan ends (a file stands where its
// folder should be): said once, and saved by a retry as soon as it can be,
// without waiting for another scan.
TEST(Record, FileThatCannotBeSavedIsSaidOnceAndSavedByARetry)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("series"));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QString file = folder + QStringLiteral("/run.ovx");
    TSimulator sim({QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--idle"),
                    QStringLiteral("0.3"), QStringLiteral("--scan"), QStringLiteral("U=30,I=1,b1=4,b2=5,db=0.1,dt=1")});
    ASSERT_TRUE(sim.Port.startsWith(QLatin1String("/dev/")));
    QProcess cli;
    cli.start(CliPath(), {QStringLiteral("record"), QStringLiteral("--port"), sim.Port, QStringLiteral("--out"), file});
    ASSERT_TRUE(cli.waitForStarted(PatienceMs));
    QByteArray err;
    const auto waitFor = [&](const std::function<bool()> &done) {
        const QDeadlineTimer deadline(PatienceMs);
        while (!done() && !deadline.hasExpired() && cli.state() == QProcess::Running) {
            cli.waitForReadyRead(50);
            err += cli.readAllStandardError();
        }
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return err.contains("Unable to save file"); })) << err.toStdString();
    EXPECT_TRUE(err.contains("tried again")) << err.toStdString();
    // The scan is over; the apparatus idles. The folder comes back.
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(waitFor([&] { return err.contains("saved " + file.toLocal8Bit() + " again"); })) << err.toStdString();
    EXPECT_EQ(err.count("Unable to save file"), 1) << "said once, however often it was tried";
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(file, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_TRUE(m.FRateChannels.Channel(0)->HasValueAt(10));
    cli.terminate();
    ASSERT_TRUE(cli.waitForFinished(PatienceMs));
    EXPECT_EQ(cli.exitCode(), 0);
}

TEST(Record, ScansWithoutIdleTimeStillGetAColumnEach)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("repeated.ovx"));
    TSimulator sim({QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("3"),
                    QStringLiteral("--idle"), QStringLiteral("0"), QStringLiteral("--auto-scan"),
                    QStringLiteral("--scan"), QStringLiteral("U=35,I=1,b1=10,b2=11,db=0.1,dt=1")});
    ASSERT_TRUE(sim.Port.startsWith(QLatin1String("/dev/")));
    const TProcessRun record = CliRun({QStringLiteral("record"), QStringLiteral("--port"), sim.Port,
                                       QStringLiteral("--out"), file, QStringLiteral("--scans"), QStringLiteral("3")});
    ASSERT_EQ(record.ExitCode, 0) << record.Err.toStdString();

    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(file, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 3);
    for (int c = 0; c < 3; ++c) {
        const TChannel *channel = m.FRateChannels.Channel(c);
        int values = 0;
        for (int row = 0; row < channel->Count(); ++row)
            values += channel->HasValueAt(row);
        EXPECT_EQ(values, 11) << "R_" << c;
    }
}

TEST(Record, RefusesWhatItCannotDo)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("existing.ovx"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("OV01\r\n");
    }
    const QString garbage = dir.filePath(QStringLiteral("garbage.ovx"));
    {
        QFile file(garbage);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a measurement\r\n");
    }
    // Opening a FIFO would block until somebody writes into it.
    const QString fifo = dir.filePath(QStringLiteral("fifo.ovx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString noCrystal = dir.filePath(QStringLiteral("no-crystal.ovx"));
    {
        TMeasurement m;
        m.ApplyCrystal(NaClSpacing, emMolybdenum);
        SaveMeasurementFile(noCrystal, m, {});
        QFile file(noCrystal);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll().replace("\r\n564.02 1\r\n", "\r\nabc def\r\n");
        file.close();
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    const QString out = dir.filePath(QStringLiteral("new.ovx"));
    const QString noPort = QStringLiteral("/dev/zarn-no-such-port");
    const struct
    {
        QStringList args;
        int exitCode;
        const char *message;
    } cases[] = {
        {{QStringLiteral("record"), QStringLiteral("--out"), out}, 2, "record: --port DEVICE is missing"},
        {{QStringLiteral("record"), QStringLiteral("--port"), noPort}, 2, "record: --out FILE is missing"},
        {{QStringLiteral("record"), QStringLiteral("--port"), noPort, QStringLiteral("--out"), out,
          QStringLiteral("--crystal"), QStringLiteral("quartz")},
         2,
         "record: --crystal"},
        {{QStringLiteral("record"), QStringLiteral("--port"), noPort, QStringLiteral("--out"), out,
          QStringLiteral("--energy"), QStringLiteral("1")},
         2,
         "record: --energy 1 needs a crystal"},
        {{QStringLiteral("record"), QStringLiteral("--port"), noPort, QStringLiteral("--out"), out,
          QStringLiteral("--scans"), QStringLiteral("0")},
         2,
         "record: --scans must be"},
        {{QStringLiteral("record"), QStringLiteral("--port"), noPort, QStringLiteral("--out"), existing},
         1,
         "exists; --force replaces it"},
        {{QStringLiteral("record"), QStringLiteral("--port"), noPort, QStringLiteral("--out"), out},
         1,
         "Error opening port /dev/zarn-no-such-port"},
        {{QStringLiteral("record"), QStringLiteral("--port"), noPort, QStringLiteral("--out"), out,
          QStringLiteral("--colour")},
         2,
         "unexpected argument '--colour'"},
        {{QStringLiteral("info")}, 2, "info: one measurement file is needed"},
        {{QStringLiteral("info"), dir.filePath(QStringLiteral("missing.ovx"))}, 1, "Unable to open file"},
        {{QStringLiteral("info"), garbage}, 1, "Invalid File Format."},
        {{QStringLiteral("export"), garbage}, 1, "Invalid File Format."},
        {{QStringLiteral("info"), fifo}, 1, "This is not a regular file."},
        {{QStringLiteral("export"), fifo}, 1, "This is not a regular file."},
        {{QStringLiteral("info"), dir.path()}, 1, "This is not a regular file."},
        {{QStringLiteral("info"), noCrystal}, 1, "Unreadable crystal line."},
        {{QStringLiteral("export"), existing, QStringLiteral("--tab"), QStringLiteral("Laue")}, 2, "unknown tab 'Laue'"},
        {{QStringLiteral("export"), existing, QStringLiteral("--format"), QStringLiteral("xls")}, 2, "unknown format 'xls'"},
    };
    for (const auto &c : cases) {
        const TProcessRun run = CliRun(c.args);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.ExitCode, c.exitCode) << what;
        EXPECT_TRUE(run.Err.contains(c.message)) << what << ": " << run.Err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_EQ(ReadAll(existing), QByteArray("OV01\r\n"));
}
