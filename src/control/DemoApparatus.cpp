#include "control/DemoApparatus.h"

#include "measurement/CrystalSettings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFileInfo>

QStringList TDemoApparatus::Programmes()
{
    return {QStringLiteral("bragg"), QStringLiteral("planck"), QStringLiteral("transmission"),
            QStringLiteral("moseley"), QStringLiteral("classroom")};
}

double TDemoApparatus::CrystalSpacing()
{
    return NaClSpacing;
}

QStringList TDemoApparatus::DemoArguments(const QString &programme)
{
    // Five times the apparatus's pace: a whole scan in about a minute, slow
    // enough to watch the spectrum grow. "Update Zarn apparatus" works too,
    // the transfer then takes about half a minute.
    return {QStringLiteral("--speed"),     QStringLiteral("5"),
            QStringLiteral("--programme"), programme.isEmpty() ? Programmes().first() : programme.toLower(),
            QStringLiteral("--crystal"),   QStringLiteral("NaCl"),
            QStringLiteral("--loader")};
}

QString TDemoApparatus::TakeSimulateProgramme(QStringList &arguments)
{
    const QString option = QStringLiteral("--simulate");
    const QString withValue = option + QLatin1Char('=');
    QString programme;
    for (qsizetype k = 1; k < arguments.size(); ++k) {
        const QString &argument = arguments.at(k);
        if (argument == QStringLiteral("--"))
            break;
        if (argument.startsWith(withValue)) {
            programme = argument.mid(withValue.size());
            arguments[k] = option;
        } else if (argument == option && k + 1 < arguments.size()
                   && Programmes().contains(arguments.at(k + 1).toLower())) {
            programme = arguments.at(k + 1).toLower();
            arguments.removeAt(k + 1);
        }
    }
    return programme;
}

QString TDemoApparatus::UnknownSimulateWord(const QStringList &arguments)
{
    const QString option = QStringLiteral("--simulate");
    for (qsizetype k = 1; k + 1 < arguments.size(); ++k) {
        const QString &argument = arguments.at(k);
        if (argument == QStringLiteral("--"))
            break;
        if (argument != option)
            continue;
        const QString &word = arguments.at(k + 1);
        if (word.startsWith(QLatin1Char('-')) || Programmes().contains(word.toLower()) || QFileInfo::exists(word))
            continue;
        return word;
    }
    return QString();
}

QString TDemoApparatus::FindSimulator()
{
    const QString fromEnvironment = qEnvironmentVariable("ZARN_SIM");
    if (!fromEnvironment.isEmpty())
        return QFileInfo(fromEnvironment).isExecutable() ? fromEnvironment : QString();
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString &candidate : {dir + QStringLiteral("/zarn-sim"), dir + QStringLiteral("/../zarn-sim/zarn-sim")}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.canonicalFilePath();
    }
    return QString();
}

TDemoApparatus::~TDemoApparatus()
{
    Stop();
}

bool TDemoApparatus::Start(const QString &program, const QStringList &arguments, int timeoutMs)
{
    FErrorText.clear();
    FPortPath.clear();
    if (program.isEmpty()) {
        FErrorText = QCoreApplication::translate("TDemoApparatus", "The apparatus simulator zarn-sim was not found.");
        return false;
    }
    FProcess.setProgram(program);
    FProcess.setArguments(arguments);
    FProcess.setProcessChannelMode(QProcess::SeparateChannels);
    FProcess.setStandardErrorFile(QProcess::nullDevice());
    FProcess.start();
    if (!FProcess.waitForStarted(timeoutMs)) {
        FErrorText = FProcess.errorString();
        return false;
    }
    const QDeadlineTimer deadline(timeoutMs);
    while (!FProcess.canReadLine() && !deadline.hasExpired() && FProcess.state() == QProcess::Running)
        FProcess.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())));
    const QString line = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    if (line.isEmpty()) {
        FErrorText = QCoreApplication::translate("TDemoApparatus", "The apparatus simulator did not name its port.");
        Stop();
        return false;
    }
    FPortPath = line;
    return true;
}

void TDemoApparatus::Stop()
{
    if (FProcess.state() == QProcess::NotRunning)
        return;
    FProcess.closeWriteChannel();
    FProcess.terminate();
    if (!FProcess.waitForFinished(3000)) {
        FProcess.kill();
        FProcess.waitForFinished(3000);
    }
}

void TDemoApparatus::Write(const QByteArray &bytes)
{
    FProcess.write(bytes);
    FProcess.waitForBytesWritten(1000);
}
