// One running program per user: requests of later starts over the local
// socket, and the real program started, asked to come to the front by a
// second start, and ended by SIGTERM.
#include "OpenCommand.h"
#include "SingleInstance.h"
#include "ToolPath.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <signal.h>

namespace {

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 20000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(10);
    }
    return true;
}

QString UniqueName()
{
    static int serial = 0;
    return QStringLiteral("zarn-test-%1-%2").arg(QCoreApplication::applicationPid()).arg(++serial);
}

class SingleInstanceTest : public ::testing::Test
{
protected:
    SingleInstanceTest() : Server(Name)
    {
        EXPECT_TRUE(Server.Listen());
        Server.OnActivate = [this] { ++Activations; };
        Server.OnExecuteMacro = [this](const QString &command) { Commands << command; };
    }

    // Sends raw bytes as a foreign peer would, then hangs up.
    void SendRaw(const QByteArray &bytes)
    {
        QLocalSocket socket;
        socket.connectToServer(Name);
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(bytes);
        socket.waitForBytesWritten(5000);
        socket.disconnectFromServer();
    }

    QString Name = UniqueName();
    TSingleInstance Server;
    int Activations = 0;
    QStringList Commands;
};

TEST_F(SingleInstanceTest, SecondStartActivatesTheFirstAndPassesItsFile)
{
    TSingleInstance second(Name);
    ASSERT_TRUE(second.SendToRunning(QString::fromLatin1(TSingleInstance::ActivateCommand)));
    ASSERT_TRUE(WaitFor([this] { return Activations == 1; }));
    EXPECT_TRUE(Commands.isEmpty());

    const QString command = TSingleInstance::OpenFileCommand(QStringLiteral("/data/scan 1.ovx"));
    EXPECT_EQ(command, QStringLiteral("[OPEN(/data/scan 1.ovx)]"));
    ASSERT_TRUE(second.SendToRunning(command));
    ASSERT_TRUE(WaitFor([this] { return Commands.size() == 1; }));
    EXPECT_EQ(Commands.first(), command);
    EXPECT_EQ(Activations, 2);
}

TEST_F(SingleInstanceTest, NothingListensWhereNoInstanceRuns)
{
    TSingleInstance lonely(UniqueName());
    EXPECT_FALSE(lonely.SendToRunning(QStringLiteral("[ACTIVATE]"), 500));
}

TEST_F(SingleInstanceTest, RequestsThatAreNotWellFormedAreIgnored)
{
    const QByteArray requests[] = {
        "[OPEN(a.ovx)] \n",                   // a blank after the command
        "[OPEN(a.ovx)",                        // no line end: the peer hung up early
        "hello\n",
        "\xff\xfe[OPEN(a.ovx)]\n",             // not UTF-8
        QByteArray(TSingleInstance::MaxRequestSize + 10, 'x') + "\n[OPEN(a.ovx)]\n",
    };
    for (const QByteArray &request : requests)
        SendRaw(request);
    // Well-formed ones behind them show that the others were read and
    // dropped; a command without a line end counts once the peer hangs up.
    SendRaw("[open(b.ovx)]\nsecond line\n");
    ASSERT_TRUE(WaitFor([this] { return !Commands.isEmpty(); }));
    SendRaw("[OPEN(c.ovx)]");
    ASSERT_TRUE(WaitFor([this] { return Commands.size() == 2; }));
    QTest::qWait(50);
    EXPECT_EQ(Commands, (QStringList{QStringLiteral("[open(b.ovx)]"), QStringLiteral("[OPEN(c.ovx)]")}));
    EXPECT_EQ(Activations, 2);
}

// --- The program itself ---

TEST(ProgramTest, RunsOnTheSimulatorIsActivatedByASecondStartAndEndsCleanly)
{
    const QString zarn = ToolPath("ZARN", ZARN_PATH);
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("ZARN_SIM"), ToolPath("ZARN_SIM", ZARN_SIM_PATH));
    // Other runs of this test on the machine start programs of their own.
    const QString group = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
    environment.insert(QStringLiteral("ZARN_INSTANCE_GROUP"), group);
    qputenv("ZARN_INSTANCE_GROUP", group.toUtf8());

    QProcess first;
    first.setProcessEnvironment(environment);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(zarn, {QStringLiteral("--simulate")});
    ASSERT_TRUE(first.waitForStarted(10000));
    ASSERT_TRUE(WaitFor([] {
        QLocalSocket probe;
        probe.connectToServer(TSingleInstance::ServerName());
        return probe.waitForConnected(100);
    })) << "the program never listened";

    QProcess second;
    second.setProcessEnvironment(environment);
    second.start(zarn, {});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(first.state(), QProcess::Running);

    // Let it receive a while from the simulator, then ask it to end.
    QTest::qWait(1500);
    ASSERT_EQ(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);

    // A timed run ends by itself, also while the splash box waits for an
    // apparatus that is not there. (In the same test: one program per user.)
    QProcess timed;
    timed.setProcessEnvironment(environment);
    timed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    timed.start(zarn, {QStringLiteral("--port"), home.filePath(QStringLiteral("no-port")), QStringLiteral("--quit-after"),
                       QStringLiteral("1000")});
    ASSERT_TRUE(timed.waitForFinished(30000));
    EXPECT_EQ(timed.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(timed.exitCode(), 0);
}

} // namespace
