#include "Monitor.h"

#include "CliCommand.h"
#include "CliOptions.h"
#include "CliSignals.h"

#include "link/Bragg.h"
#include "common/NumberText.h"
#include "link/ZarnSerial.h"

#include <QCoreApplication>
#include <QString>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {

const char MonitorUsage[] = R"(Usage: zarn-cli monitor --port DEVICE [--until-stop]

Opens the serial port DEVICE (/dev/ttyUSB0, /dev/ttyS0, COM1..COM9 for
/dev/ttyS0..8, or the pseudo-terminal of zarn-sim) exclusively, as the Zarn
program does, and prints one line per event, each the moment it happens:

  ident Zarn2.0     the identification, once it has arrived
  start             the apparatus began a scan
  stop              the scan ended
  bragg Mode=C U=35 I=1 dt=1 Beta1=4 Beta2=30 dBeta=0.1 BetaT=7.2 BetaS=14.4 Beta=7.2 R=2531 N=2531
                    a status record (N=-1: the line carries no counts)
  lost              the device went away (unplugged); it is opened again
  restored          when it comes back

Numbers are written with '.' and at most 10 significant digits.

Options:
  --port DEVICE     the serial port
  --until-stop      end after the first "stop"
  --help            this text

A port that cannot be opened gives its error on standard error and exit
code 1. SIGINT and SIGTERM close the port and end it with exit code 0.
)";

QString Number(double x)
{
    return FormatGeneral(x);
}

} // namespace

QString MonitorRecordLine(const TBragg &b)
{
    return QStringLiteral(
               "bragg Mode=%1 U=%2 I=%3 dt=%4 Beta1=%5 Beta2=%6 dBeta=%7 BetaT=%8 BetaS=%9 Beta=%10 R=%11 N=%12")
        .arg(QChar::fromLatin1(b.Mode), Number(b.U), Number(b.I), Number(b.dt), Number(b.Beta1), Number(b.Beta2),
             Number(b.dBeta), Number(b.BetaT), Number(b.BetaS))
        .arg(Number(b.Beta))
        .arg(b.R)
        .arg(b.N);
}

int RunMonitor(const QStringList &args)
{
    const TCliOptions options = ParseCliOptions(args, {QStringLiteral("--port")}, {QStringLiteral("--until-stop")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(MonitorUsage, QStringLiteral("monitor"));
    if (!options.Error.isEmpty())
        return CliUsage(MonitorUsage, QStringLiteral("monitor"), options.Error);
    if (!options.Plain.isEmpty())
        return CliUsage(MonitorUsage, QStringLiteral("monitor"),
                        QStringLiteral("unexpected argument '%1'").arg(options.Plain.first()));
    const QString port = options.Values.value(QStringLiteral("--port"));
    const bool untilStop = options.Flags.contains(QLatin1String("--until-stop"));
    if (port.isEmpty()) {
        PrintError(QStringLiteral("monitor: --port DEVICE is missing"));
        std::fputs(MonitorUsage, stderr);
        return 2;
    }

    // Signals end the event loop from inside it, so the port is closed the
    // normal way.
    if (!QuitEventLoopOnSignals()) {
        PrintError(QStringLiteral("monitor: cannot set up signal handling"));
        return 1;
    }
    // A closed pipe shows as a failed write, which ends the monitor below.
    signal(SIGPIPE, SIG_IGN);

    TZarnSerial serial;
    serial.SetCommPort(port);
    bool identPrinted = false;
    // A reader that has gone (a closed pipe) ends the monitor: nobody sees it.
    auto print = [](const QString &line) {
        if (!PrintLine(line))
            QCoreApplication::exit(1);
    };
    auto printIdent = [&] {
        if (identPrinted)
            return;
        const QString identification = serial.Identification();
        if (identification.isEmpty())
            return;
        identPrinted = true;
        print(QStringLiteral("ident ") + identification);
    };
    serial.OnReceiveBragg = [&](TBragg &bragg) {
        printIdent();
        print(MonitorRecordLine(bragg));
    };
    serial.OnStartStop = [&](bool start) {
        printIdent();
        print(start ? QStringLiteral("start") : QStringLiteral("stop"));
        if (!start && untilStop)
            QCoreApplication::exit(0);
    };
    serial.OnConnectionLost = [&] { print(QStringLiteral("lost")); };
    serial.OnConnectionRestored = [&] { print(QStringLiteral("restored")); };

    try {
        serial.Open();
    } catch (const ESerialError &e) {
        PrintError(e.Message());
        return 1;
    }
    // An identification can come on lines that carry no readable record.
    QTimer identTimer;
    QObject::connect(&identTimer, &QTimer::timeout, [&] {
        printIdent();
        if (identPrinted)
            identTimer.stop();
    });
    identTimer.start(100);

    const int code = QCoreApplication::exec();
    serial.Close();
    return code;
}
