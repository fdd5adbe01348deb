#pragma once
// One running program per user: the first start listens on a local socket
// private to the user; a later start hands its request to it (bring the
// window to the front, and open a file when it was started with one) and
// ends. The socket is also how other programs of the user ask the running
// program to open a measurement file, with the command "[OPEN(" file ")]".
//
// The socket lies in a folder only the user can create entries in, a start
// sends only to a listener that runs as the user, the listener hears only
// programs that run as the user, and a lock file beside
// the socket makes "is one running? else listen" one step, so that two
// starts at the same moment never both listen.
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QLocalServer;
class QLocalSocket;

class TSingleInstance : public QObject
{
public:
    // The most a peer may send in one connection; more is dropped unread.
    static constexpr qint64 MaxRequestSize = 64 * 1024;
    // How long a peer has to deliver its line before it is cut off.
    static constexpr int RequestDeadlineMs = 3000;
    // Connections read at the same time; a new one beyond them closes the
    // oldest, so silent peers cannot use up the program's descriptors.
    static constexpr int MaxConnections = 16;
    // What a second start sends when it has no file to open.
    static constexpr const char *ActivateCommand = "[ACTIVATE]";

    // A folder that only the user can create entries in: $XDG_RUNTIME_DIR
    // when it is the user's own and closed to others, else a folder
    // "zarn-" + user id of the user's own with mode 0700 in the temporary
    // folder, else one in the user's cache folder. Empty when none can be had.
    static QString PrivateFolder();
    // The socket: "Zarn-" + the user's id in that folder (and
    // $ZARN_INSTANCE_GROUP, when set, so that test runs do not meet).
    static QString ServerName();
    // The open command for a file, with its absolute path.
    static QString OpenFileCommand(const QString &fileName);

    explicit TSingleInstance(const QString &serverName = ServerName(), QObject *parent = nullptr);
    ~TSingleInstance() override;

    // The user a listener must run as to be sent anything; the user's own
    // id unless changed (tests run as root and cannot be another user).
    void SetExpectedPeerUid(quint32 uid) { FExpectedPeerUid = uid; }

    enum class TStartResult {
        Sent,      // a running instance took the command
        Listening, // none runs: this one listens now
        Failed,    // neither (a foreign listener, no private folder, no socket)
    };
    // What a start does, under the lock: hands `command` to the running
    // instance, or else listens.
    TStartResult SendOrListen(const QString &command, int timeoutMs = 3000);

    // Hands `command` to a running instance; true when one that runs as the
    // expected user took it. The command's text goes as the bytes of
    // FileNameToBytes, so file names that are no UTF-8 arrive unchanged.
    bool SendToRunning(const QString &command, int timeoutMs = 3000);
    // Listens for later starts (removing a socket left by an instance that
    // did not end cleanly, only when nobody answers there); false when that
    // fails or another program listens there. After a server error (too
    // many open files, say) it listens again as soon as it can.
    bool Listen();
    bool Listening() const;
    // The connections being read now.
    int ConnectionCount() const { return int(FOpen.size()); }
    // Why the last SendOrListen or Listen failed, for the user.
    const QString &ErrorText() const { return FErrorText; }

    // A well-formed request arrived: every one activates, an open command is
    // also passed on as the command line it is.
    std::function<void()> OnActivate;
    std::function<void(const QString &command)> OnExecuteMacro;

private:
    enum class TProbe { Nobody, Ours, Foreign, Busy };
    TProbe Probe(int timeoutMs, QLocalSocket *keep = nullptr) const;
    bool SendLocked(const QString &command, int timeoutMs, TProbe &found);
    bool ListenLocked();
    void CheckServer();
    void NewConnection();
    void ReadRequest(QLocalSocket *socket, bool hungUp = false);
    void Finish(QLocalSocket *socket);
    void Dispatch(const QByteArray &request);

    QString FServerName;
    QString FLockName;
    quint32 FExpectedPeerUid;
    QLocalServer *FServer = nullptr;
    QTimer FServerCheck;
    QList<QLocalSocket *> FOpen; // being read, oldest first
    QString FErrorText;
};
