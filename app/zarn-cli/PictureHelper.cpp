#include "PictureHelper.h"

#include "CliOutput.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

int RunPictureHelper(const QString &command, const QString &fileName, int tab, const QString &picture, const QString &size)
{
    return RunHelper(command, {command, PictureHelperArgument(fileName), QString::number(tab),
                               PictureHelperArgument(picture), size});
}

int RunHelper(const QString &command, const QStringList &arguments)
{
    const QString helper = QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(PictureHelperName));
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start(helper, arguments);
    if (!process.waitForStarted(-1)) {
        PrintError(QStringLiteral("%1: the picture helper '%2' cannot be started: %3")
                       .arg(command, helper, process.errorString()));
        return 1;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        PrintError(QStringLiteral("%1: the picture helper '%2' stopped: %3").arg(command, helper, process.errorString()));
        return 1;
    }
    return process.exitCode();
}
