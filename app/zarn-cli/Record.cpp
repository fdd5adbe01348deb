#include "Record.h"

#include "CliCommand.h"
#include "CliOptions.h"
#include "CliSignals.h"

#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NamedFiles.h"
#include "common/NumberText.h"
#include "measurement/RecordingJournal.h"
#include "session/RecordingSession.h"
#include "link/ZarnSerial.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

const char RecordUsage[] = R"(Usage: zarn-cli record --port DEVICE --out FILE.ovx [--crystal NaCl|LiF|2D]
                       [--energy 0|1|2] [--scans N] [--force]
       zarn-cli record --recover FILE.ovx [--force]

Records the scans the apparatus runs (started with its SCAN key, or by
zarn-sim) exactly as the Zarn program does: one rate column per scan on the
common 0.1 degree grid, the transmissions of later scans against the first,
and the parameters of every scan. FILE is saved after every finished scan,
so an unattended series survives an interruption; the file on disk is
replaced only by a complete new one. While a scan records, every reading
also goes at once to a recovery journal in the Zarn program's recovery
folder (~/.local/share/Kelmar/Zarn/recovered), so a crash or kill -9 costs
at most the reading in flight; the next start of Zarn offers the journal,
and --recover restores it. A scan whose apparatus sends nothing for 5 s
(switched off, cable pulled) has what it recorded saved to FILE at once.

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
  --recover FILE  restore the newest recovery file (the journal of a record
                  or of Zarn that did not end properly) into FILE, and
                  remove it; exit code 1 when there is none or it cannot be
                  read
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

// Where the Zarn program looks for recovery files at its start (its own
// data folder, whichever program writes there).
QString ZarnRecoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/Kelmar/Zarn/recovered");
}

// --recover FILE: the newest recovery file rebuilt and saved as FILE.
int RecoverInto(const QString &command, const QString &out)
{
    const QStringList found = FindRecoveryFiles(ZarnRecoveryFolder());
    if (found.isEmpty()) {
        PrintError(
            QStringLiteral("%1: no recovery file in %2").arg(command, QDir::toNativeSeparators(ZarnRecoveryFolder())));
        return 1;
    }
    const QString &source = found.first();
    TRecordingSession session;
    TMeasurementView view;
    TJournalReport report;
    try {
        report = session.RestoreFile(source, view);
        SaveMeasurementFile(out, session.Measurement(), view);
    } catch (const EMeasurementFileError &e) {
        PrintError(QStringLiteral("%1: Unable to restore '%2' into '%3'. %4").arg(command, source, out, e.Reason()));
        return 1;
    } catch (const EZarnError &e) {
        PrintError(QStringLiteral("%1: Unable to restore '%2' into '%3'. %4").arg(command, source, out, e.Message()));
        return 1;
    }
    // Safe in FILE: the recovery file is offered no more.
    QFile::remove(source);
    QString line = QStringLiteral("restored %1 into %2").arg(QDir::toNativeSeparators(source), out);
    if (IsJournalName(source))
        line += QStringLiteral(" (%1 scan(s), %2 reading(s)").arg(report.Scans).arg(report.Readings)
                + (report.Unreadable > 0 ? QStringLiteral(", %1 damaged record(s) skipped)").arg(report.Unreadable)
                                         : QStringLiteral(")"));
    Progress(line);
    if (found.size() > 1)
        Progress(QStringLiteral("%1 further recovery file(s) left in %2")
                     .arg(found.size() - 1)
                     .arg(QDir::toNativeSeparators(ZarnRecoveryFolder())));
    return 0;
}

} // namespace

int RunRecord(const QStringList &args)
{
    const QString command = QStringLiteral("record");
    const TCliOptions options =
        ParseCliOptions(args,
                        {QStringLiteral("--port"), QStringLiteral("--out"), QStringLiteral("--crystal"),
                         QStringLiteral("--energy"), QStringLiteral("--scans"), QStringLiteral("--recover")},
                        {QStringLiteral("--force")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(RecordUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(RecordUsage, command, options.Error);
    if (!options.Plain.isEmpty())
        return CliUsage(RecordUsage, command, QStringLiteral("unexpected argument '%1'").arg(options.Plain[0]));
    if (options.Values.contains(QStringLiteral("--recover"))) {
        const QString target = options.Values.value(QStringLiteral("--recover"));
        for (const char *other : {"--port", "--out", "--crystal", "--energy", "--scans"})
            if (options.Values.contains(QLatin1String(other)))
                return CliUsage(RecordUsage, command, QStringLiteral("--recover takes no %1").arg(QLatin1String(other)));
        if (target.isEmpty())
            return CliUsage(RecordUsage, command, QStringLiteral("--recover FILE is missing"));
        if (NamedFileExists(target) && !options.Flags.contains(QLatin1String("--force"))) {
            PrintError(QStringLiteral("%1: '%2' exists; --force replaces it").arg(command, target));
            return 1;
        }
        return RecoverInto(command, target);
    }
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
            return CliUsage(RecordUsage, command,
                            QStringLiteral("--crystal: NaCl, LiF or a spacing in pm, not '%1'").arg(crystal));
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

    // The measurement as the window holds it after start-up, recorded by
    // the same session as the window's: the journal keeps every reading.
    TRecordingSession session;
    session.SetJournalFolder(ZarnRecoveryFolder());
    TMeasurement &m = session.Measurement();
    m.ClearChannels();
    m.ApplyCrystal(spacing, energy);
    session.SetModified(false);

    TZarnSerial &serial = session.Serial();
    serial.SetCommPort(port);
    session.Bind();

    int finished = 0;
    bool saveFailed = false;
    // A file that cannot be saved (disk full, folder gone, no permission)
    // is tried again every few seconds, not only after the next scan: the
    // series stays in memory (and in the journal) meanwhile.
    QTimer retry;
    retry.setInterval(SaveRetryMs);
    auto save = [&] {
        try {
            // A saved series needs no journal: it goes with the save.
            session.Save(out);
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
    auto anyValues = [&m] {
        for (int i = 0; i < m.FRateChannels.Count(); ++i)
            if (HasValues(*m.FRateChannels.Channel(i)))
                return true;
        return false;
    };
    QObject::connect(&retry, &QTimer::timeout, [&save] { save(); });
    QObject::connect(&session, &TRecordingSession::Reading, [&](const TBragg &bragg) {
        if (m.Recording() && bragg.N >= 0 && bragg.dt > 0)
            Progress(QStringLiteral("scan %1  %2°  %3 /s")
                         .arg(m.FRateChannels.Count())
                         .arg(FormatGeneral(bragg.Beta), FormatGeneral(bragg.N / bragg.dt)));
    });
    QObject::connect(&session, &TRecordingSession::RecordingChanged, [&](bool start) {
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
    });
    // The apparatus went silent in the middle of a scan: what the scan has
    // recorded goes to the file now; should its lines come back, the scan
    // goes on in its column.
    QObject::connect(&session, &TRecordingSession::ScanSilent, [&] {
        if (!anyValues() || !session.IsModified())
            return;
        Progress(
            QStringLiteral("the apparatus has sent nothing for %1 s").arg(TRecordingSession::StatusLineSilenceMs / 1000));
        if (save())
            Progress(QStringLiteral("saved what scan %1 recorded so far in %2").arg(m.FRateChannels.Count()).arg(out));
    });
    QObject::connect(&session, &TRecordingSession::LinkStateChanged, [](bool lost) {
        Progress(lost ? QStringLiteral("the apparatus is gone; waiting for it")
                      : QStringLiteral("the apparatus is back"));
    });
    QObject::connect(&session, &TRecordingSession::JournalStateChanged, [&](bool failed) {
        const TRecordingJournal *journal = session.Journal();
        if (failed)
            PrintError(QStringLiteral("%1: the recovery file %2 cannot be written: %3")
                           .arg(command, journal ? journal->FileName() : QString(),
                                journal ? journal->ErrorText() : QString()));
        else if (journal)
            Progress(QStringLiteral("the recovery file %1 is written again").arg(journal->FileName()));
    });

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
    session.StopMeasurement();
    if (running || session.IsModified()) {
        if (anyValues()) {
            if (save())
                Progress(QStringLiteral("saved %1").arg(out));
        } else {
            // Nothing was recorded: nothing to keep for the next start.
            session.DropJournal();
        }
    }
    session.Unbind();
    return saveFailed ? 1 : 0;
}
