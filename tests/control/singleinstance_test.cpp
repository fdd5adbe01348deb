// One running program per user: requests of later starts over the local
// socket, and the real program started, asked to come to the front by a
// second start, and ended by SIGTERM.
#include "common/FileNameBytes.h"
#include "measurement/OpenCommand.h"
#include "control/SingleInstance.h"
#include "ToolPath.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <barrier>
#include <functional>
#include <memory>
#include <signal.h>
#include <cstring>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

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

// Socket names in a folder of the test's own, as the program's are.
QString UniqueName()
{
    static QTemporaryDir folder;
    static int serial = 0;
    return folder.filePath(QStringLiteral("zarn-%1").arg(++serial));
}

// An environment variable set for one scope.
class TScopedEnvironment
{
public:
    TScopedEnvironment(const char *name, const QByteArray &value)
        : FName(name), FOld(qgetenv(name)), FHad(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~TScopedEnvironment()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char *FName;
    QByteArray FOld;
    bool FHad;
};

// A program environment: offscreen, settings and the socket folder in
// `home`, and an instance group of this test run.
QProcessEnvironment ProgramEnvironment(const QTemporaryDir &home, const QString &group)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString runtime = home.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("ZARN_SIM"), ToolPath("ZARN_SIM", ZARN_SIM_PATH));
    environment.insert(QStringLiteral("ZARN_INSTANCE_GROUP"), group);
    return environment;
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
        "[OPEN(a.ovx)] \n", // a blank after the command
        "[OPEN(a.ovx)",     // no line end: the peer hung up early
        "hello\n",
        "\xff\xfe[OPEN(a.ovx)]\n", // bytes before the command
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

TEST_F(SingleInstanceTest, FileNamesThatAreNoUtf8ArriveByteForByte)
{
    // The wire carries the name's own bytes, so a UTF-8 name is the same
    // text on the wire as before.
    const QByteArray names[] = {"/data/\xff\xfe scan.ovx", "/data/caf\xe9.ovx", "/data/Messung \xce\xb2.ovx"};
    TSingleInstance second(Name);
    for (const QByteArray &name : names) {
        ASSERT_TRUE(second.SendToRunning(OpenCommand(FileNameFromBytes(name))));
    }
    ASSERT_TRUE(WaitFor([this] { return Commands.size() == 3; })) << Commands.size() << " arrived";
    for (int k = 0; k < 3; ++k) {
        const auto fileName = ParseOpenCommand(Commands[k]);
        ASSERT_TRUE(fileName.has_value());
        EXPECT_EQ(FileNameToBytes(*fileName), names[k]);
    }

    // What goes on the wire, seen by a plain listener.
    QTemporaryDir folder;
    QLocalServer raw;
    ASSERT_TRUE(raw.listen(folder.filePath(QStringLiteral("raw"))));
    TSingleInstance sender(raw.fullServerName());
    for (const QByteArray &name : names) {
        ASSERT_TRUE(sender.SendToRunning(OpenCommand(FileNameFromBytes(name))));
        ASSERT_TRUE(raw.waitForNewConnection(5000));
        QLocalSocket *socket = raw.nextPendingConnection();
        QByteArray bytes;
        ASSERT_TRUE(WaitFor([&] {
            bytes += socket->readAll();
            return bytes.endsWith('\n');
        }));
        EXPECT_EQ(bytes, "[OPEN(" + name + ")]\n");
        delete socket;
    }
}

TEST_F(SingleInstanceTest, SilentPeersAreCutOffAndCannotCrowdOutARequest)
{
    // Far more peers than the program keeps, all silent.
    std::vector<std::unique_ptr<QLocalSocket>> silent;
    int most = 0;
    for (int k = 0; k < 300; ++k) {
        silent.push_back(std::make_unique<QLocalSocket>());
        silent.back()->connectToServer(Name);
        if (k % 25 == 24) {
            QTest::qWait(20);
            most = std::max(most, Server.ConnectionCount());
        }
    }
    TSingleInstance second(Name);
    ASSERT_TRUE(second.SendToRunning(OpenCommand(QStringLiteral("/data/wanted.ovx")), 10000));
    ASSERT_TRUE(WaitFor([this] { return Commands.size() == 1; })) << "the request behind the silent peers got lost";
    EXPECT_EQ(Commands.first(), QStringLiteral("[OPEN(/data/wanted.ovx)]"));
    most = std::max(most, Server.ConnectionCount());
    EXPECT_LE(most, TSingleInstance::MaxConnections);

    // Every silent peer is hung up on within the deadline.
    EXPECT_TRUE(WaitFor(
        [&] {
            for (const auto &socket : silent) {
                if (socket->state() != QLocalSocket::UnconnectedState)
                    return false;
            }
            return true;
        },
        TSingleInstance::RequestDeadlineMs + 20000));
    EXPECT_TRUE(WaitFor([this] { return Server.ConnectionCount() == 0; }));
}

TEST_F(SingleInstanceTest, ListensAgainAfterItsServerStopped)
{
    // QLocalServer stops for good when accepting fails (too many open files
    // does that); here it is stopped from outside in the same way.
    auto *server = Server.findChild<QLocalServer *>();
    ASSERT_NE(server, nullptr);
    server->close();
    ASSERT_FALSE(Server.Listening());
    ASSERT_TRUE(WaitFor([this] { return Server.Listening(); })) << "it never listened again";
    TSingleInstance second(Name);
    ASSERT_TRUE(second.SendToRunning(OpenCommand(QStringLiteral("/data/after.ovx"))));
    ASSERT_TRUE(WaitFor([this] { return Commands.size() == 1; }));
}

int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

TEST_F(SingleInstanceTest, ListensAgainAfterRunningOutOfDescriptors)
{
#ifdef ZARN_SANITIZED
    // The undefined-behaviour checker opens a pipe to look at an object's
    // type; with no descriptor left it reports every object as broken.
    GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
    // Peers in a child process, so that only the program runs short.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    const QByteArray path = QFile::encodeName(Name);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends with the test, also when the test itself dies.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        char byte;
        if (::read(go[0], &byte, 1) == 1) {
            for (int k = 0; k < 20; ++k) {
                const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
                // A refused connection is one of the outcomes the parent is there to take.
                static_cast<void>(::connect(handle, reinterpret_cast<sockaddr *>(&address), sizeof address));
            }
        }
        for (;;)
            ::pause();
    }
    ::close(go[0]);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = rlim_t(OpenDescriptors() + 2);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    ASSERT_EQ(::write(go[1], "x", 1), 1);
    // Accepting fails once the descriptors are used up; Qt's server then
    // stops listening.
    const bool stopped = WaitFor([this] { return !Server.Listening(); }, 10000);
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(go[1]);
    ASSERT_TRUE(stopped) << "the server never ran short";

    ASSERT_TRUE(WaitFor([this] { return Server.Listening(); })) << "it never listened again";
    TSingleInstance second(Name);
    ASSERT_TRUE(second.SendToRunning(OpenCommand(QStringLiteral("/data/later.ovx"))));
    ASSERT_TRUE(WaitFor([this] { return Commands.size() == 1; }));
}

TEST(SingleInstanceStart, TwoStartsAtTheSameMomentNeverBothListen)
{
    // Two starts, each in a thread of its own, let go at once; over many
    // tries exactly one listens and the other hands its request to it.
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const QString name = UniqueName();
        std::barrier go(2), done(2);
        TSingleInstance::TStartResult results[2] = {TSingleInstance::TStartResult::Failed,
                                                    TSingleInstance::TStartResult::Failed};
        QThread *threads[2];
        for (int k = 0; k < 2; ++k) {
            threads[k] = QThread::create([&, k] {
                TSingleInstance instance(name);
                go.arrive_and_wait();
                results[k] = instance.SendOrListen(QStringLiteral("[ACTIVATE]"));
                done.arrive_and_wait(); // the listener lives until the other has sent
            });
            threads[k]->start();
        }
        for (QThread *thread : threads) {
            ASSERT_TRUE(thread->wait(30000));
            delete thread;
        }
        const int listening = (results[0] == TSingleInstance::TStartResult::Listening)
                              + (results[1] == TSingleInstance::TStartResult::Listening);
        const int sent =
            (results[0] == TSingleInstance::TStartResult::Sent) + (results[1] == TSingleInstance::TStartResult::Sent);
        ASSERT_EQ(listening, 1);
        ASSERT_EQ(sent, 1);
    }
}

TEST(SingleInstanceStart, ASocketIsRemovedOnlyWhenNobodyAnswers)
{
    const QString name = UniqueName();
    // Left by an instance that did not end cleanly: a socket file nobody listens on.
    {
        const int handle = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(handle, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(name);
        ASSERT_LT(std::size_t(path.size()), sizeof address.sun_path);
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        ASSERT_EQ(::bind(handle, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
        ::close(handle);
        ASSERT_TRUE(QFileInfo::exists(name));
    }
    TSingleInstance first(name);
    EXPECT_EQ(first.SendOrListen(QStringLiteral("[ACTIVATE]")), TSingleInstance::TStartResult::Listening);

    // One that answers stays, and the start does not listen in its place.
    TSingleInstance second(name);
    EXPECT_FALSE(second.Listen());
    EXPECT_TRUE(first.Listening());
    TSingleInstance third(name);
    EXPECT_EQ(third.SendOrListen(QStringLiteral("[ACTIVATE]")), TSingleInstance::TStartResult::Sent);
}

TEST(SingleInstanceStart, NothingGoesToAListenerOfAnotherUser)
{
    // A program of somebody else that listens where ours would. Tests run
    // as one user, so the start is told to expect another.
    const QString name = UniqueName();
    QLocalServer squatter;
    ASSERT_TRUE(squatter.listen(name));
    TSingleInstance start(name);
    start.SetExpectedPeerUid(::getuid() + 1);
    EXPECT_FALSE(start.SendToRunning(OpenCommand(QStringLiteral("/home/kim/secret.ovx")), 2000));
    EXPECT_EQ(start.SendOrListen(OpenCommand(QStringLiteral("/home/kim/secret.ovx")), 2000),
              TSingleInstance::TStartResult::Failed);
    EXPECT_FALSE(start.ErrorText().isEmpty());
    EXPECT_FALSE(start.Listening());
    EXPECT_TRUE(squatter.isListening());
    QByteArray received;
    QTest::qWait(100);
    while (QLocalSocket *socket = squatter.nextPendingConnection()) {
        socket->waitForReadyRead(100);
        received += socket->readAll();
        delete socket;
    }
    EXPECT_TRUE(received.isEmpty()) << received.constData();

    // The same listener running as the expected user is sent the command.
    TSingleInstance own(name);
    EXPECT_EQ(own.SendOrListen(QStringLiteral("[ACTIVATE]")), TSingleInstance::TStartResult::Sent);
}

TEST(SingleInstanceStart, AListenerRunningAsAnotherUserIsToldNothing)
{
    // Root can be another user for a while: a child drops to one and
    // listens; whatever reaches it goes back through a pipe.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to run a listener as another user";
    QTemporaryDir folder;
    ::chmod(QFile::encodeName(folder.path()).constData(), 0777);
    const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("Zarn")));
    int ready[2], heard[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(4242) != 0 || ::setuid(4242) != 0)
            ::_exit(1);
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        if (::bind(listener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 || ::listen(listener, 8) != 0)
            ::_exit(1);
        ::chmod(path.constData(), 0777);
        [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
        for (;;) {
            const int peer = ::accept(listener, nullptr, nullptr);
            char bytes[256];
            ssize_t n;
            while ((n = ::read(peer, bytes, sizeof bytes)) > 0) {
                [[maybe_unused]] const ssize_t passed = ::write(heard[1], bytes, std::size_t(n));
            }
            ::close(peer);
        }
    }
    ::close(ready[1]);
    ::close(heard[1]);
    char byte = 0;
    const bool listening = ::read(ready[0], &byte, 1) == 1;

    TSingleInstance start(QFile::decodeName(path));
    TSingleInstance::TStartResult result = TSingleInstance::TStartResult::Listening;
    if (listening)
        result = start.SendOrListen(OpenCommand(QStringLiteral("/home/kim/secret.ovx")), 2000);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    QByteArray received;
    char bytes[256];
    ssize_t n;
    while ((n = ::read(heard[0], bytes, sizeof bytes)) > 0)
        received.append(bytes, n);
    ::close(ready[0]);
    ::close(heard[0]);

    ASSERT_TRUE(listening) << "the child could not listen";
    EXPECT_EQ(result, TSingleInstance::TStartResult::Failed);
    EXPECT_TRUE(received.isEmpty()) << received.constData();
    EXPECT_FALSE(start.Listening()) << "nor did it take the place of the other user's socket";
}

TEST(SingleInstanceStart, AListenerHearsNothingFromAnotherUser)
{
    // The folder and the socket are opened to everybody, so that only the
    // listener's own check stands between another user and the program:
    // a child drops to another user and sends an open command.
    if (::getuid() != 0)
        GTEST_SKIP() << "needs root to connect as another user";
    QTemporaryDir folder;
    ::chmod(QFile::encodeName(folder.path()).constData(), 0711);
    const QString name = folder.filePath(QStringLiteral("Zarn"));
    TSingleInstance server(name);
    ASSERT_TRUE(server.Listen());
    ::chmod(QFile::encodeName(name).constData(), 0777);
    QStringList commands;
    int activations = 0;
    server.OnActivate = [&activations] { ++activations; };
    server.OnExecuteMacro = [&commands](const QString &command) { commands << command; };

    const QByteArray path = QFile::encodeName(name);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 2: could not become the other user, 3: could not connect.
        if (::setgid(4242) != 0 || ::setuid(4242) != 0)
            ::_exit(2);
        const int peer = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        if (::connect(peer, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            ::_exit(3);
        const char request[] = "[OPEN(/home/kim/planted.ovx)]\n";
        // A listener that already dropped the connection refuses the bytes.
        [[maybe_unused]] const ssize_t sent = ::send(peer, request, sizeof request - 1, MSG_NOSIGNAL);
        // Waits until the listener is done with the connection.
        char byte;
        while (::read(peer, &byte, 1) > 0) {}
        ::_exit(0);
    }
    int status = -1;
    const bool ended = WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; });
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    ASSERT_TRUE(ended);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "the child did not reach the listener";

    // The user's own command after it arrives, and alone: the foreign one,
    // had it been taken, would have been carried out first.
    const QString ownCommand = OpenCommand(QStringLiteral("/home/kim/own.ovx"));
    TSingleInstance own(name);
    ASSERT_TRUE(own.SendToRunning(ownCommand));
    ASSERT_TRUE(WaitFor([&] { return commands.contains(ownCommand); }));
    EXPECT_EQ(commands.join(QLatin1Char('\n')).toStdString(), ownCommand.toStdString());
    EXPECT_EQ(activations, 1);
}

TEST(SingleInstanceStart, TheSocketLiesInAFolderOnlyTheUserCanWriteTo)
{
    QTemporaryDir root;
    const QString temporary = root.filePath(QStringLiteral("tmp"));
    const QString cache = root.filePath(QStringLiteral("cache"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    ::chmod(QFile::encodeName(temporary).constData(), 01777);
    const TScopedEnvironment tmp("TMPDIR", QFile::encodeName(temporary));
    const TScopedEnvironment cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));
    const TScopedEnvironment group("ZARN_INSTANCE_GROUP", QByteArray());
    const QString own = QStringLiteral("zarn-") + QString::number(::getuid());
    const QString user = QString::number(::getuid());

    auto mode = [](const QString &path) {
        struct stat info
        {};
        ::lstat(QFile::encodeName(path).constData(), &info);
        return info.st_mode & 07777;
    };
    auto makeFolder = [](const QString &path, mode_t permissions, uid_t owner) {
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), permissions);
        return ::chown(QFile::encodeName(path).constData(), owner, gid_t(-1)) == 0;
    };

    // The runtime folder when it is the user's own and closed to others.
    const QString runtime = root.filePath(QStringLiteral("run"));
    ASSERT_TRUE(makeFolder(runtime, 0700, ::getuid()));
    {
        const TScopedEnvironment xdg("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        EXPECT_EQ(TSingleInstance::ServerName(), runtime + QStringLiteral("/Zarn-") + user);
        const TScopedEnvironment grouped("ZARN_INSTANCE_GROUP", "t1");
        EXPECT_EQ(TSingleInstance::ServerName(), runtime + QStringLiteral("/Zarn-") + user + QStringLiteral("-t1"));
    }
    // Open to others, or somebody else's: not used.
    const QString open = root.filePath(QStringLiteral("open"));
    ASSERT_TRUE(makeFolder(open, 0777, ::getuid()));
    const QString foreign = root.filePath(QStringLiteral("foreign"));
    ASSERT_TRUE(makeFolder(foreign, 0700, ::getuid() + 4242));
    for (const QString &unsafe : {open, foreign, QStringLiteral("relative/run")}) {
        const TScopedEnvironment xdg("XDG_RUNTIME_DIR", QFile::encodeName(unsafe));
        EXPECT_EQ(TSingleInstance::PrivateFolder(), temporary + QLatin1Char('/') + own) << unsafe.toStdString();
    }
    const TScopedEnvironment noRuntime("XDG_RUNTIME_DIR", QByteArray());
    EXPECT_EQ(TSingleInstance::PrivateFolder(), temporary + QLatin1Char('/') + own);
    EXPECT_EQ(mode(temporary + QLatin1Char('/') + own), 0700u);

    // Our own folder left open is closed again.
    ::chmod(QFile::encodeName(temporary + QLatin1Char('/') + own).constData(), 0755);
    EXPECT_EQ(TSingleInstance::PrivateFolder(), temporary + QLatin1Char('/') + own);
    EXPECT_EQ(mode(temporary + QLatin1Char('/') + own), 0700u);

    // Another user made it first (or a link to elsewhere): the cache folder instead.
    QDir(temporary + QLatin1Char('/') + own).removeRecursively();
    ASSERT_TRUE(makeFolder(temporary + QLatin1Char('/') + own, 0777, ::getuid() + 4242));
    EXPECT_EQ(TSingleInstance::PrivateFolder(), cache + QLatin1Char('/') + own);
    EXPECT_EQ(mode(cache + QLatin1Char('/') + own), 0700u);
    QDir(temporary + QLatin1Char('/') + own).removeRecursively();
    ASSERT_EQ(::symlink(QFile::encodeName(open).constData(),
                        QFile::encodeName(temporary + QLatin1Char('/') + own).constData()),
              0);
    EXPECT_EQ(TSingleInstance::PrivateFolder(), cache + QLatin1Char('/') + own);
}

// --- The program itself ---

TEST(ProgramTest, RunsOnTheSimulatorIsActivatedByASecondStartAndEndsCleanly)
{
    const QString zarn = ToolPath("ZARN", ZARN_PATH);
    QTemporaryDir home;
    // Other runs of this test on the machine start programs of their own.
    const QString group = QStringLiteral("test-%1").arg(QCoreApplication::applicationPid());
    const QProcessEnvironment environment = ProgramEnvironment(home, group);
    const TScopedEnvironment runtime("XDG_RUNTIME_DIR",
                                     environment.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit());
    const TScopedEnvironment grouped("ZARN_INSTANCE_GROUP", group.toUtf8());
    ASSERT_TRUE(TSingleInstance::ServerName().startsWith(environment.value(QStringLiteral("XDG_RUNTIME_DIR"))));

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
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(said.contains(QStringLiteral("zarn: Zarn is running already; it was activated\n"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("not applied"))) << said.toStdString();

    // Options of the second start do not reach the running one: it says so.
    QProcess withPort;
    withPort.setProcessEnvironment(environment);
    withPort.start(zarn, {QStringLiteral("--port"), QStringLiteral("/dev/ttyUSB0")});
    ASSERT_TRUE(withPort.waitForFinished(20000));
    EXPECT_EQ(withPort.exitCode(), 0);
    const QString told = QString::fromLocal8Bit(withPort.readAllStandardError());
    EXPECT_TRUE(told.contains(QStringLiteral("it was activated"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("zarn: --port was not applied to the running Zarn"))) << told.toStdString();
    QProcess simulated;
    simulated.setProcessEnvironment(environment);
    simulated.start(zarn, {QStringLiteral("--simulate"), QStringLiteral("--port"), QStringLiteral("/dev/ttyS3")});
    ASSERT_TRUE(simulated.waitForFinished(20000));
    EXPECT_TRUE(QString::fromLocal8Bit(simulated.readAllStandardError())
                    .contains(QStringLiteral("zarn: --port, --simulate were not applied to the running Zarn")));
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
    timed.start(zarn, {QStringLiteral("--port"), home.filePath(QStringLiteral("no-port")),
                       QStringLiteral("--quit-after"), QStringLiteral("1000")});
    ASSERT_TRUE(timed.waitForFinished(30000));
    EXPECT_EQ(timed.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(timed.exitCode(), 0);
}

// Two files opened together from the file manager: two programs started at
// the same moment. One runs, the other hands its file to it and ends.
TEST(ProgramTest, TwoStartsAtTheSameMomentGiveOneProgram)
{
    const QString zarn = ToolPath("ZARN", ZARN_PATH);
    QTemporaryDir home;
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const QString group = QStringLiteral("race-%1-%2").arg(QCoreApplication::applicationPid()).arg(round);
        const QProcessEnvironment environment = ProgramEnvironment(home, group);
        QProcess starts[2];
        for (int k = 0; k < 2; ++k) {
            starts[k].setProcessEnvironment(environment);
            starts[k].start(zarn, {QStringLiteral("--port"), home.filePath(QStringLiteral("no-port")),
                                   home.filePath(QStringLiteral("file%1.ovx").arg(k))});
        }
        for (QProcess &start : starts)
            ASSERT_TRUE(start.waitForStarted(10000));
        // The one that hands over ends by itself; the other runs on.
        const QDeadlineTimer deadline(30000);
        int ended = -1;
        while (ended < 0 && !deadline.hasExpired()) {
            for (int k = 0; k < 2 && ended < 0; ++k) {
                if (starts[k].waitForFinished(50))
                    ended = k;
            }
        }
        const bool otherRuns = ended >= 0 && starts[1 - ended].state() == QProcess::Running;
        for (QProcess &start : starts) {
            if (start.state() == QProcess::Running)
                ::kill(pid_t(start.processId()), SIGTERM);
        }
        for (QProcess &start : starts)
            start.waitForFinished(20000);
        ASSERT_GE(ended, 0) << "both ran as programs of their own";
        EXPECT_TRUE(otherRuns) << "the one handed to had ended";
        EXPECT_EQ(starts[ended].exitCode(), 0);
        const QString said = QString::fromLocal8Bit(starts[ended].readAllStandardError());
        EXPECT_TRUE(said.contains(QStringLiteral("it was activated and asked to open the file"))) << said.toStdString();
        EXPECT_FALSE(
            QString::fromLocal8Bit(starts[1 - ended].readAllStandardError()).contains(QStringLiteral("running already")));
    }
}

} // namespace
