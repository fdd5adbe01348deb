#include "control/SingleInstance.h"

#include "common/FileNameBytes.h"
#include "measurement/OpenCommand.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Longer than a send's own time-out: the holder may be waiting on one.
constexpr int LockTimeoutMs = 10000;
constexpr int ProbeTimeoutMs = 1000;
constexpr int ServerCheckMs = 1000;

// Nobody but the user may create entries in it (and so no socket of
// another user's), nor list or reach what is in it.
bool IsPrivateFolder(const QByteArray &path, bool followLink)
{
    struct stat info
    {};
    if ((followLink ? ::stat(path.constData(), &info) : ::lstat(path.constData(), &info)) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

// A folder of the user's own at `path`, made when missing. One that belongs
// to somebody else (made first by another user, or a link) is not used.
bool MakePrivateFolder(const QString &path)
{
    const QByteArray bytes = QFile::encodeName(path);
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info
    {};
    if (::lstat(bytes.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid())
        return false;
    if ((info.st_mode & 077) != 0 && ::chmod(bytes.constData(), 0700) != 0)
        return false;
    return IsPrivateFolder(bytes, false);
}

// A relative name is one in the temporary folder, as QLocalServer has it.
QString SocketPath(const QString &serverName)
{
    if (serverName.isEmpty() || QDir::isAbsolutePath(serverName))
        return serverName;
    return QDir::tempPath() + QLatin1Char('/') + serverName;
}

// An exclusive lock on a file beside the socket, held while a start finds
// out whether an instance runs and, if none does, begins to listen.
class TStartLock
{
public:
    TStartLock(const QString &path, int timeoutMs)
    {
        if (path.isEmpty())
            return;
        FHandle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (FHandle < 0)
            return;
        const QDeadlineTimer deadline(timeoutMs);
        // A start that hangs while holding it must not hang the next one:
        // after the time-out this start goes on without the lock.
        while (::flock(FHandle, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || deadline.hasExpired())
                return;
            QThread::msleep(5);
        }
    }
    ~TStartLock()
    {
        if (FHandle >= 0)
            ::close(FHandle); // also releases the lock
    }
    TStartLock(const TStartLock &) = delete;
    TStartLock &operator=(const TStartLock &) = delete;

private:
    int FHandle = -1;
};

// Whether the program at the other end of a connection runs as this user.
bool PeerIsOwnUser(const QLocalSocket &socket)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
           && size == sizeof peer && peer.uid == ::getuid();
}

} // namespace

QString TSingleInstance::PrivateFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && IsPrivateFolder(QFile::encodeName(runtime), true))
        return runtime;
    const QString own = QStringLiteral("zarn-") + QString::number(::getuid());
    const QString temporary = QDir::tempPath() + QLatin1Char('/') + own;
    if (MakePrivateFolder(temporary))
        return temporary;
    // Somebody else took that name in the shared folder.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (!cache.isEmpty() && QDir().mkpath(cache)) {
        const QString folder = cache + QLatin1Char('/') + own;
        if (MakePrivateFolder(folder))
            return folder;
    }
    return QString();
}

QString TSingleInstance::ServerName()
{
    const QString folder = PrivateFolder();
    if (folder.isEmpty())
        return QString();
    QString name = folder + QStringLiteral("/Zarn-") + QString::number(::getuid());
    // Separate sets of instances for the same user, so that test runs side by
    // side do not find each other's program.
    const QString group = qEnvironmentVariable("ZARN_INSTANCE_GROUP");
    if (!group.isEmpty())
        name += QLatin1Char('-') + group;
    return name;
}

QString TSingleInstance::OpenFileCommand(const QString &fileName)
{
    // The running instance has its own working folder: the name must not
    // depend on ours.
    return OpenCommand(QFileInfo(fileName).absoluteFilePath());
}

TSingleInstance::TSingleInstance(const QString &serverName, QObject *parent)
    : QObject(parent), FServerName(serverName), FExpectedPeerUid(::getuid())
{
    if (!FServerName.isEmpty())
        FLockName = SocketPath(FServerName) + QStringLiteral(".lock");
    FServerCheck.setInterval(ServerCheckMs);
    connect(&FServerCheck, &QTimer::timeout, this, [this] { CheckServer(); });
}

TSingleInstance::~TSingleInstance()
{
    // The connections go first, and tell us nothing on their way.
    FServerCheck.stop();
    for (QLocalSocket *socket : std::as_const(FOpen))
        socket->disconnect(this);
    FOpen.clear();
    QLocalServer *server = FServer;
    FServer = nullptr;
    delete server;
}

TSingleInstance::TProbe TSingleInstance::Probe(int timeoutMs, QLocalSocket *keep) const
{
    QLocalSocket own;
    QLocalSocket &socket = keep ? *keep : own;
    socket.connectToServer(FServerName);
    if (!socket.waitForConnected(timeoutMs)) {
        const QLocalSocket::LocalSocketError error = socket.error();
        socket.abort();
        // No file, or a file that nobody listens on; anything else (a full
        // queue, a time-out) means somebody is there.
        return error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError
                   ? TProbe::Nobody
                   : TProbe::Busy;
    }
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0
        || peer.uid != FExpectedPeerUid) {
        socket.abort();
        return TProbe::Foreign;
    }
    if (!keep)
        socket.abort(); // a hang-up without a line: the listener drops it
    return TProbe::Ours;
}

bool TSingleInstance::SendLocked(const QString &command, int timeoutMs, TProbe &found)
{
    QLocalSocket socket;
    found = Probe(timeoutMs, &socket);
    if (found != TProbe::Ours)
        return false;
    socket.write(FileNameToBytes(command) + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool TSingleInstance::SendToRunning(const QString &command, int timeoutMs)
{
    TProbe found;
    return SendLocked(command, timeoutMs, found);
}

TSingleInstance::TStartResult TSingleInstance::SendOrListen(const QString &command, int timeoutMs)
{
    FErrorText.clear();
    if (FServerName.isEmpty()) {
        FErrorText = QStringLiteral("there is no folder of the user's own for the socket");
        return TStartResult::Failed;
    }
    const TStartLock lock(FLockName, LockTimeoutMs);
    TProbe found;
    if (SendLocked(command, timeoutMs, found))
        return TStartResult::Sent;
    if (found == TProbe::Foreign) {
        FErrorText = FServerName + QStringLiteral(" is held by a program of another user");
        return TStartResult::Failed;
    }
    return ListenLocked() ? TStartResult::Listening : TStartResult::Failed;
}

bool TSingleInstance::Listen()
{
    if (Listening())
        return true;
    FErrorText.clear();
    if (FServerName.isEmpty()) {
        FErrorText = QStringLiteral("there is no folder of the user's own for the socket");
        return false;
    }
    const TStartLock lock(FLockName, LockTimeoutMs);
    return ListenLocked();
}

bool TSingleInstance::ListenLocked()
{
    if (!FServer) {
        FServer = new QLocalServer(this);
        FServer->setSocketOptions(QLocalServer::UserAccessOption);
        connect(FServer, &QLocalServer::newConnection, this, [this] { NewConnection(); });
    }
    switch (Probe(ProbeTimeoutMs)) {
    case TProbe::Nobody: break;
    case TProbe::Ours:
        FErrorText = QStringLiteral("another instance listens on ") + FServerName;
        FServerCheck.stop();
        return false;
    case TProbe::Foreign:
        FErrorText = FServerName + QStringLiteral(" is held by a program of another user");
        FServerCheck.stop();
        return false;
    case TProbe::Busy:
        FErrorText = QStringLiteral("a program on ") + FServerName + QStringLiteral(" does not answer");
        return false;
    }
    // Nobody answers: what is there was left by an instance that did not end
    // cleanly, and may go.
    QLocalServer::removeServer(FServerName);
    if (!FServer->listen(FServerName)) {
        FErrorText = FServer->errorString();
        return false;
    }
    FServerCheck.start();
    return true;
}

bool TSingleInstance::Listening() const
{
    return FServer && FServer->isListening();
}

void TSingleInstance::CheckServer()
{
    // QLocalServer stops listening for good when accepting fails (too many
    // open files): listen again, so that later starts still find us.
    if (FServer && !FServer->isListening())
        Listen();
}

void TSingleInstance::NewConnection()
{
    while (FServer) {
        QLocalSocket *socket = FServer->nextPendingConnection();
        if (!socket)
            break;
        // Only the user's own programs are heard, whatever the folder's and
        // the socket's modes let others reach: anybody else is dropped
        // unread and takes no place among the connections.
        if (!PeerIsOwnUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Full: the oldest has had the longest time to say what it wants.
        // Whatever it did send is still read.
        if (FOpen.size() >= MaxConnections) {
            QLocalSocket *oldest = FOpen.front();
            ReadRequest(oldest);
            Finish(oldest);
        }
        FOpen.push_back(socket);
        socket->setReadBufferSize(MaxRequestSize + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            ReadRequest(socket, true);
            Finish(socket);
        });
        // A peer that keeps silent must not hold its place for ever.
        QTimer::singleShot(RequestDeadlineMs, socket, [this, socket] { Finish(socket); });
        ReadRequest(socket);
    }
}

void TSingleInstance::Finish(QLocalSocket *socket)
{
    if (!FOpen.removeOne(socket))
        return;
    socket->setProperty("done", true);
    socket->abort();
    socket->deleteLater();
}

void TSingleInstance::ReadRequest(QLocalSocket *socket, bool hungUp)
{
    if (socket->property("done").toBool())
        return;
    QByteArray buffer = socket->property("request").toByteArray();
    buffer += socket->read(MaxRequestSize + 1 - buffer.size());
    if (buffer.size() > MaxRequestSize) {
        // Too long to be one of ours.
        Finish(socket);
        return;
    }
    qsizetype end = buffer.indexOf('\n');
    // A peer that hangs up has sent its only line, with or without a line
    // end (a desktop's execute string has none).
    if (end < 0 && hungUp)
        end = buffer.size();
    if (end < 0) {
        socket->setProperty("request", buffer);
        return;
    }
    socket->setProperty("done", true);
    socket->disconnectFromServer();
    // Carried out from the event loop: a handler may ask the user (save the
    // present work?), and the socket must not be in the middle of a signal
    // then.
    const QByteArray request = buffer.left(end);
    QTimer::singleShot(0, this, [this, request] { Dispatch(request); });
}

void TSingleInstance::Dispatch(const QByteArray &request)
{
    // File names are bytes: a name that is no UTF-8 travels unchanged.
    const QString command = FileNameFromBytes(request);
    if (command == QLatin1String(ActivateCommand)) {
        if (OnActivate)
            OnActivate();
        return;
    }
    if (ParseOpenCommand(command)) {
        if (OnActivate)
            OnActivate();
        if (OnExecuteMacro)
            OnExecuteMacro(command);
    }
}
