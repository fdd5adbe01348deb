// End to end: zarn-sim on a pseudo-terminal, zarn-cli monitor on that port,
// and what the monitor prints for a short scan.
#include "ToolPath.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QMap>
#include <QProcess>
#include <QStringList>

#include <cmath>
#include <memory>
#include <ostream>

namespace {

constexpr int PatienceMs = 30000; // generous: the machine may be loaded


QString SimPath()
{
    return ToolPath("ZARN_SIM", ZARN_SIM_PATH);
}
QString CliPath()
{
    return ToolPath("ZARN_CLI", ZARN_CLI_PATH);
}

// A started zarn-sim and the port it announced on its first line.
struct TSimulator
{
    explicit TSimulator(const QStringList &args)
    {
        Process.setProgram(SimPath());
        Process.setArguments(args);
        Process.setProcessChannelMode(QProcess::SeparateChannels);
        Process.start();
        const QDeadlineTimer deadline(PatienceMs);
        while (!Process.canReadLine() && !deadline.hasExpired() && Process.state() != QProcess::NotRunning)
            Process.waitForReadyRead(100);
        Port = QString::fromLocal8Bit(Process.readLine()).trimmed();
    }
    ~TSimulator()
    {
        if (Process.state() != QProcess::NotRunning) {
            Process.kill();
            Process.waitForFinished(PatienceMs);
        }
    }
    // SIGTERM; the simulator must end on its own and cleanly.
    void Terminate()
    {
        Process.terminate();
        ASSERT_TRUE(Process.waitForFinished(PatienceMs));
        EXPECT_EQ(Process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(Process.exitCode(), 0) << Process.readAllStandardError().toStdString();
    }

    QProcess Process;
    QString Port;
};

// Reads the monitor's lines as they come.
class TMonitor
{
public:
    explicit TMonitor(const QStringList &args)
    {
        FProcess.setProgram(CliPath());
        FProcess.setArguments(QStringList{QStringLiteral("monitor")} + args);
        FProcess.start();
    }
    ~TMonitor()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(PatienceMs);
        }
    }
    // Waits until a line equal to `line` (or any line, when empty) arrived,
    // or the monitor ended.
    bool WaitFor(const QString &line)
    {
        const QDeadlineTimer deadline(PatienceMs);
        for (;;) {
            while (FProcess.canReadLine()) {
                Lines << QString::fromUtf8(FProcess.readLine()).chopped(1);
                if (line.isEmpty() || Lines.last() == line)
                    return true;
            }
            if (deadline.hasExpired() || FProcess.state() == QProcess::NotRunning)
                return false;
            FProcess.waitForReadyRead(100);
        }
    }
    bool Finish()
    {
        if (!FProcess.waitForFinished(PatienceMs))
            return false;
        while (FProcess.canReadLine())
            Lines << QString::fromUtf8(FProcess.readLine()).chopped(1);
        return true;
    }
    int ExitCode() const { return FProcess.exitCode(); }
    QString Errors() { return QString::fromLocal8Bit(FProcess.readAllStandardError()); }

    QStringList Lines;

private:
    QProcess FProcess;
};

// "bragg Mode=C U=35 ..." as a map of its fields, empty for any other line.
QMap<QString, QString> Fields(const QString &line)
{
    QMap<QString, QString> fields;
    const QStringList words = line.split(QLatin1Char(' '));
    if (words.value(0) != QLatin1String("bragg"))
        return fields;
    for (qsizetype k = 1; k < words.size(); ++k) {
        const qsizetype eq = words[k].indexOf(QLatin1Char('='));
        fields.insert(words[k].left(eq), words[k].mid(eq + 1));
    }
    return fields;
}

struct TScanCase
{
    const char *Name;
    QStringList SimArgs; // a scan of six steps of 0.1 degree from Beta1, U=30, I=0.8, dt=1
    const char *Ident;
    double Beta1;
};

QString Tenths(double x)
{
    return QString::number(std::round(x * 10) / 10, 'g', 10);
}

void PrintTo(const TScanCase &c, std::ostream *os)
{
    *os << c.Name;
}

} // namespace

class MonitorOnSimulator : public testing::TestWithParam<TScanCase>
{};

TEST_P(MonitorOnSimulator, ShowsIdentificationIdleRecordsAndAWholeScan)
{
    const TScanCase &c = GetParam();
    TSimulator sim(QStringList{QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("4"),
                               QStringLiteral("--idle"), QStringLiteral("0.5")}
                   + c.SimArgs);
    ASSERT_TRUE(sim.Port.startsWith(QLatin1String("/dev/"))) << sim.Port.toStdString();

    TMonitor monitor({QStringLiteral("--port"), sim.Port, QStringLiteral("--until-stop")});
    ASSERT_TRUE(monitor.Finish());
    EXPECT_EQ(monitor.ExitCode(), 0) << monitor.Errors().toStdString();
    const QStringList &lines = monitor.Lines;
    ASSERT_GE(lines.size(), 3) << lines.join(QLatin1Char('\n')).toStdString();

    EXPECT_EQ(lines.first(), QLatin1String("ident ") + QLatin1String(c.Ident));
    EXPECT_EQ(lines.count(QStringLiteral("start")), 1);
    EXPECT_EQ(lines.last(), QLatin1String("stop"));
    const qsizetype start = lines.indexOf(QStringLiteral("start"));
    ASSERT_GT(start, 0);

    int idle = 0;
    for (qsizetype k = 1; k < start; ++k) {
        const auto fields = Fields(lines[k]);
        ASSERT_FALSE(fields.isEmpty()) << lines[k].toStdString();
        EXPECT_EQ(fields.value(QStringLiteral("N")), QLatin1String("-1"));
        ++idle;
    }
    EXPECT_GE(idle, 3); // half a second of idle lines, a few lost to the noise at most

    QStringList angles;
    for (qsizetype k = start + 1; k + 1 < lines.size(); ++k) {
        const auto f = Fields(lines[k]);
        ASSERT_FALSE(f.isEmpty()) << lines[k].toStdString();
        // The order of the fields is part of the output format.
        EXPECT_EQ(f.keys().size(), 12);
        EXPECT_TRUE(
            lines[k].startsWith(QStringLiteral("bragg Mode=C U=30 I=0.8 dt=1 Beta1=%1 Beta2=%2 dBeta=0.1 BetaT=")
                                    .arg(Tenths(c.Beta1), Tenths(c.Beta1 + 0.5))))
            << lines[k].toStdString();
        if (f.value(QStringLiteral("N")) != QLatin1String("-1")) {
            angles << f.value(QStringLiteral("Beta"));
            EXPECT_GT(f.value(QStringLiteral("N")).toInt(), 10); // counts near the K lines, far above background
            EXPECT_EQ(f.value(QStringLiteral("R")), f.value(QStringLiteral("N"))); // dt = 1 s
        }
    }
    QStringList expected;
    for (int k = 0; k <= 5; ++k)
        expected << Tenths(c.Beta1 + 0.1 * k);
    EXPECT_EQ(angles, expected);
    sim.Terminate();
}

INSTANTIATE_TEST_SUITE_P(
    Scans, MonitorOnSimulator,
    testing::Values(TScanCase{"mo_anode_nacl",
                              {QStringLiteral("--scan"), QStringLiteral("U=30,I=0.8,b1=7,b2=7.5,db=0.1,dt=1,mode=C")},
                              "Zarn2.0",
                              7.0},
                    TScanCase{"faults_firmware_1_9",
                              {QStringLiteral("--firmware"), QStringLiteral("1.9"), QStringLiteral("--garbage"),
                               QStringLiteral("0.2"), QStringLiteral("--split"), QStringLiteral("--decimal-comma"),
                               QStringLiteral("--extra-blanks"), QStringLiteral("--scan"),
                               QStringLiteral("U=30,I=0.8,b1=7,b2=7.5,db=0.1,dt=1,mode=C")},
                              "Zarn1.9",
                              7.0},
                    TScanCase{"cu_anode_lif", // Cu K-alpha at 22.5 degrees
                              {QStringLiteral("--anode"), QStringLiteral("Cu"), QStringLiteral("--crystal"),
                               QStringLiteral("LiF"), QStringLiteral("--scan"),
                               QStringLiteral("U=30,I=0.8,b1=22.3,b2=22.8,db=0.1,dt=1")},
                              "Zarn2.0",
                              22.3}),
    [](const testing::TestParamInfo<TScanCase> &tested) { return std::string(tested.param.Name); });

TEST(Monitor, PortThatCannotBeOpened)
{
    TSimulator sim({QStringLiteral("--unpaced")});
    ASSERT_FALSE(sim.Port.isEmpty());
    TMonitor holder({QStringLiteral("--port"), sim.Port});
    ASSERT_TRUE(holder.WaitFor(QString())); // it has the port

    const QString missing = QStringLiteral("/dev/zarn-no-such-port");
    for (const QString &port : {missing, sim.Port}) {
        TMonitor monitor({QStringLiteral("--port"), port});
        ASSERT_TRUE(monitor.Finish());
        EXPECT_EQ(monitor.ExitCode(), 1);
        EXPECT_TRUE(monitor.Lines.isEmpty());
        EXPECT_EQ(monitor.Errors().trimmed(), QLatin1String("zarn-cli: Error opening port ") + port);
    }
}

TEST(Monitor, ReportsADeviceThatWentAway)
{
    auto sim = std::make_unique<TSimulator>(QStringList{QStringLiteral("--speed"), QStringLiteral("50")});
    ASSERT_FALSE(sim->Port.isEmpty());
    TMonitor monitor({QStringLiteral("--port"), sim->Port});
    ASSERT_TRUE(monitor.WaitFor(QString()));
    sim->Terminate();
    EXPECT_TRUE(monitor.WaitFor(QStringLiteral("lost"))) << monitor.Lines.join(QLatin1Char('\n')).toStdString();
}

TEST(Monitor, UsageErrors)
{
    for (const QStringList &args :
         {QStringList{}, QStringList{QStringLiteral("--port")}, QStringList{QStringLiteral("--bogus")}}) {
        TMonitor monitor(args);
        ASSERT_TRUE(monitor.Finish());
        EXPECT_EQ(monitor.ExitCode(), 2);
        EXPECT_FALSE(monitor.Errors().isEmpty());
    }
}
