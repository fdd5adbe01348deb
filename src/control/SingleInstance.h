#pragma once
// One running program per user: the first start listens on a local socket
// private to the user; a later start hands its request to it (bring the
// window to the front, and open a file when it was started with one) and
// ends. The socket is also how other programs of the user ask the running
// program to open a measurement file, with the command "[OPEN(" file ")]".
#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;
class QLocalSocket;

class TSingleInstance : public QObject
{
public:
    // The most a peer may send in one connection; more is dropped unread.
    static constexpr qint64 MaxRequestSize = 64 * 1024;
    // What a second start sends when it has no file to open.
    static constexpr const char *ActivateCommand = "[ACTIVATE]";

    // The socket name: "Zarn" and the user's id, so users do not meet (and
    // $ZARN_INSTANCE_GROUP, when set, so that test runs do not either).
    static QString ServerName();
    // The open command for a file, with its absolute path.
    static QString OpenFileCommand(const QString &fileName);

    explicit TSingleInstance(const QString &serverName = ServerName(), QObject *parent = nullptr);
    ~TSingleInstance() override;

    // Hands `command` to a running instance; true when one took it.
    bool SendToRunning(const QString &command, int timeoutMs = 3000) const;
    // Listens for later starts (removing a socket left by a crashed
    // instance); false when that fails.
    bool Listen();
    bool Listening() const;

    // A well-formed request arrived: every one activates, an open command is
    // also passed on as the command line it is.
    std::function<void()> OnActivate;
    std::function<void(const QString &command)> OnExecuteMacro;

private:
    void NewConnection();
    void ReadRequest(QLocalSocket *socket, bool hungUp = false);
    void Dispatch(const QByteArray &request);

    QString FServerName;
    QLocalServer *FServer = nullptr;
};
