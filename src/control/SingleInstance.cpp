#include "SingleInstance.h"

#include "OpenCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <unistd.h>

QString TSingleInstance::ServerName()
{
    QString name = QStringLiteral("Zarn-") + QString::number(::getuid());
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
    : QObject(parent), FServerName(serverName)
{
}

TSingleInstance::~TSingleInstance() = default;

bool TSingleInstance::SendToRunning(const QString &command, int timeoutMs) const
{
    QLocalSocket socket;
    socket.connectToServer(FServerName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(command.toUtf8() + '\n');
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

bool TSingleInstance::Listen()
{
    if (FServer)
        return FServer->isListening();
    FServer = new QLocalServer(this);
    FServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(FServer, &QLocalServer::newConnection, this, [this] { NewConnection(); });
    if (FServer->listen(FServerName))
        return true;
    // A socket file left by an instance that did not end cleanly: nobody
    // answers on it (the caller checked), so it may go.
    QLocalServer::removeServer(FServerName);
    return FServer->listen(FServerName);
}

bool TSingleInstance::Listening() const
{
    return FServer && FServer->isListening();
}

void TSingleInstance::NewConnection()
{
    while (QLocalSocket *socket = FServer->nextPendingConnection()) {
        socket->setReadBufferSize(MaxRequestSize + 1);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] {
            ReadRequest(socket, true);
            socket->deleteLater();
        });
        ReadRequest(socket);
    }
}

void TSingleInstance::ReadRequest(QLocalSocket *socket, bool hungUp)
{
    if (socket->property("done").toBool())
        return;
    QByteArray buffer = socket->property("request").toByteArray();
    buffer += socket->read(MaxRequestSize + 1 - buffer.size());
    if (buffer.size() > MaxRequestSize) {
        // Too long to be one of ours.
        socket->setProperty("done", true);
        socket->abort();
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
    Dispatch(buffer.left(end));
}

void TSingleInstance::Dispatch(const QByteArray &request)
{
    const QString command = QString::fromUtf8(request);
    // Text that does not survive decoding is no command of ours.
    if (command.toUtf8() != request)
        return;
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
