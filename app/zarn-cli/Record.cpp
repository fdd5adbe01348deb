#include "Record.h"

#include "CliCommand.h"
#include "CliOptions.h"
#include "CliSignals.h"

#include "Measurement.h"
#include "MeasurementFile.h"
#include "NamedFiles.h"
#include "NumberText.h"
#include "ZarnSerial.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

const char RecordUsage[] = R"(Usage: zarn-cli record --port DEVICE --out FILE.ovx [--crystal NaCl|LiF|2D]
                       [--energy 0|1|2] [--scans N] [--force]

Records the scans the apparatus runs (started with its SCAN key, or by
zarn-sim) exactly as the Zarn program does: one rate column per scan on the
common 0.1 degree grid, the transmissions of later scans against the first,
and the parameters of every scan. FILE is saved after every finished scan,
so an unattended series survives an interruption; the file on disk is
replaced only by a complete new one.

Options:
  --port DEVICE   the serial port (/dev/ttyUSB0, COM1..COM9, a pseudo-terminal)
  --out FILE      the measurement file
  --crystal C     NaCl (2d = 564.02 pm), LiF (402.7 pm) or the spacing 2d in pm;
                  default none (the x axis is the angle)
  --energy M      0 angle or wavelength, 1 energy for a Mo anode, 2 for a Cu
                  anode (needs a crystal); default 0
  --scans N       end after N scans that recorded readings; default: until
                  interrupted
  --force         replace FILE if it exists (otherwise it is refused)
  --help          this text

Progress goes to standard error: one line per stored reading (scan, angle,
rate) and one per finished scan. SIGINT and SIGTERM save what was recorded
(also a scan that was running) and end with exit code 0. A file that cannot
be saved is said so once and tried again every 5 s (the series stays in
memory) until a save succeeds. A port that cannot be opened, or a file that
still cannot be saved at the end, exits with code 1, wrong arguments with
code 2.
)";

// How often a file that could not be saved is tried again.
constexpr int SaveRetryMs = 5000;

void Progress(const QString &line)
{
    PrintProgress(line);
}

bool HasValues(const TChannel &channel)
{
    for (int row = 0; row < channel.Count(); ++row)
        if (channel.HasValueAt(row))
            return true;
    return false;
}

} // namespace

int RunRecord(const QStringList &args)
{
    const QString command = QStringLiteral("record");
    const TCliOptions options =
        ParseCliOptions(args,
                        {QStringLiteral("--port"), QStringLiteral("--out"), QStringLiteral("--crystal"),
                         QStringLiteral("--energy"), QStringLiteral("--scans")},
                        {QStringLiteral("--force")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(RecordUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(RecordUsage, command, options.Error);
    if (!options.Plain.isEmpty())
        return CliUsage(RecordUsage, command, QStringLiteral("unexpected argument '%1'").arg(options.Plain[0]));
    const QString port = options.Values.value(QStringLiteral("--port"));
    const QString out = options.Values.value(QStringLiteral("--out"));
    if (port.isEmpty())
        return CliUsage(RecordUsage, command, QStringLiteral("--port DEVICE is missing"));
    if (out.isEmpty())
        return CliUsage(RecordUsage, command, QStringLiteral("--out FILE is missing"));

    double spacing = 0;
    const QString crystal = options.Values.value(QStringLiteral("--crystal"));
    if (crystal.compare(QLatin1String("NaCl"), Qt::CaseInsensitive) == 0) {
        spacing = NaClSpacing;
    } else if (crystal.compare(QLatin1String("LiF"), Qt::CaseInsensitive) == 0) {
        spacing = LiFSpacing;
    } else if (!crystal.isEmpty()) {
        try {
            spacing = ParseNumber(crystal);
        } catch (const EConvertError &) {
            spacing = -1;
        }
        if (!(spacing > 0) || spacing > 1e6)
            return CliUsage(RecordUsage, command, QStringLiteral("--crystal: NaCl, LiF or a spacing in pm, not '%1'").arg(crystal));
    }
    bool ok = true;
    const int energy = options.Values.value(QStringLiteral("--energy"), QStringLiteral("0")).toInt(&ok);
    if (!ok || energy < emAngular || energy > emCopper)
        return CliUsage(RecordUsage, command, QStringLiteral("--energy must be 0, 1 or 2"));
    if (energy != emAngular && spacing == 0)
        return CliUsage(RecordUsage, command, QStringLiteral("--energy %1 needs a crystal").arg(energy));
    int scans = 0;
    if (options.Values.contains(QStringLiteral("--scans"))) {
        scans = options.Values.value(QStringLiteral("--scans")).toInt(&ok);
        if (!ok || scans < 1)
            return CliUsage(RecordUsage, command, QStringLiteral("--scans must be a number of at least 1"));
    }
    if (NamedFileExists(out) && !options.Flags.contains(QLatin1String("--force"))) {
        PrintError(QStringLiteral("%1: '%2' exists; --force replaces it").arg(command, out));
        return 1;
    }

    if (!QuitEventLoopOnSignals()) {
        PrintError(QStringLiteral("%1: cannot set up signal handling").arg(command));
        return 1;
    }

    // The measurement as the window holds it after start-up.
    TMeasurement m;
    m.ClearChannels();
    m.ApplyCrystal(spacing, energy);
    m.SetModified(false);
    const TMeasurementView view;

    TZarnSerial serial;
    serial.SetCommPort(port);
    m.OnSend = [&serial](const QString &line) { serial.Send(line); };

    int finished = 0;
    bool saveFailed = false;
    // A file that cannot be saved (disk full, folder gone, no permission)
    // is tried again every few seconds, not only after the next scan: the
    // series stays in memory meanwhile.
    QTimer retry;
    retry.setInterval(SaveRetryMs);
    auto save = [&] {
        try {
            SaveMeasurementFile(out, m, view);
            if (saveFailed)
                Progress(QStringLiteral("saved %1 again").arg(out));
            saveFailed = false;
            retry.stop();
            return true;
        } catch (const EMeasurementFileError &e) {
            // Said once; the retries stay quiet until one succeeds.
            if (!saveFailed)
                PrintError(QStringLiteral("%1: Unable to save file '%2'. %3 The series stays in memory; "
                                          "saving is tried again every %4 s.")
                               .arg(command, out, e.Reason())
                               .arg(SaveRetryMs / 1000));
            saveFailed = true;
            retry.start();
            return false;
        }
    };
    QObject::connect(&retry, &QTimer::timeout, [&save] { save(); });
    serial.OnReceiveBragg = [&](TBragg &bragg) {
        m.ReceiveBragg(bragg);
        if (m.Recording() && bragg.N >= 0 && bragg.dt > 0)
            Progress(QStringLiteral("scan %1  %2°  %3 /s")
                         .arg(m.FRateChannels.Count())
                         .arg(FormatGeneral(bragg.Beta), FormatGeneral(bragg.N / bragg.dt)));
    };
    serial.OnStartStop = [&](bool start) {
        m.SetRecording(start);
        if (start) {
            Progress(QStringLiteral("scan %1 started").arg(m.FRateChannels.Count()));
            return;
        }
        const int n = m.FRateChannels.Count();
        if (n == 0 || !HasValues(*m.FRateChannels.Channel(n - 1)))
            return;
        ++finished;
        if (save())
            Progress(QStringLiteral("scan %1 finished, saved %2").arg(n).arg(out));
        if (scans > 0 && finished >= scans)
            QCoreApplication::exit(0);
    };
    serial.OnConnectionLost = [] { Progress(QStringLiteral("the apparatus is gone; waiting for it")); };
    serial.OnConnectionRestored = [] { Progress(QStringLiteral("the apparatus is back")); };

    try {
        serial.Open();
    } catch (const ESerialError &e) {
        PrintError(e.Message());
        return 1;
    }
    QCoreApplication::exec();
    serial.Close();

    // An interruption keeps what the running scan recorded.
    const bool running = m.Recording();
    m.StopMeasurement();
    if (running || m.IsModified()) {
        bool any = false;
        for (int i = 0; i < m.FRateChannels.Count(); ++i)
            any = any || HasValues(*m.FRateChannels.Channel(i));
        if (any && save())
            Progress(QStringLiteral("saved %1").arg(out));
    }
    return saveFailed ? 1 : 0;
}
