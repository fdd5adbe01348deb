#pragma once
// The recording journal: while a scan records, every reading goes to a file
// of its own at once, so that a crash, a kill or a power cut costs at most
// the reading in flight. The next start finds the journal and can rebuild
// the measurement from it.
//
// A journal is a text file:
//   ZARN-JOURNAL 2
//   SNAPSHOT <bytes> <crc>        the measurement as a measurement file
//   <bytes of the measurement file>
//   1 C 0 *<crc>                  the snapshot was taken while scan 0 recorded
//   2 B 1 *<crc>                  scan 1 starts
//   3 R 1 <fields of the reading> *<crc>
//   ...
//   n E 1 *<crc>                  scan 1 ends
// Each record is one line: its number (counting from 1 after the snapshot),
// its kind, the scan it belongs to (counting the scans since the snapshot),
// its fields and the CRC-32 of all that. A line that is cut off or does not
// match its CRC is skipped and reading goes on with the next good line; the
// numbers tell how many records were lost, the scan numbers where the
// readings behind a lost start or end belong. A new snapshot (when a scan
// starts, and after the user changed the work, also while a scan records)
// replaces the whole file at once, written beside it first. Journals of the
// first format (no numbers, "ZARN-JOURNAL 1") are read too.
#include "measurement/MeasurementFile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <QStringList>

struct TBragg;

// CRC-32 (the zip polynomial) of `data`.
quint32 JournalChecksum(QByteArrayView data);

class TRecordingJournal
{
public:
    // How often the journal reaches the disk at the latest while readings come.
    static constexpr int SyncIntervalMs = 15000;

    // While the journal is written, a lock file beside it (its name and
    // ".lock") tells other programs that a living process owns it.
    explicit TRecordingJournal(const QString &fileName);
    // Closes the file and keeps it (a journal is removed only by Remove).
    ~TRecordingJournal();
    TRecordingJournal(const TRecordingJournal &) = delete;
    TRecordingJournal &operator=(const TRecordingJournal &) = delete;

    const QString &FileName() const { return FFileName; }
    // The journal file exists and takes records.
    bool IsOpen() const { return FFile.isOpen(); }
    // Why the last write failed; empty while every write succeeded.
    const QString &ErrorText() const { return FError; }

    // Starts the journal anew with the measurement as it is now (and, while
    // it records, with the note that its last rate column goes on); synced.
    bool WriteSnapshot(const TMeasurement &measurement, const TMeasurementView &view);
    // The same with the measurement already written as a measurement file;
    // `scanRunning`: the readings that follow go on in its last rate column.
    bool WriteSnapshot(const QByteArray &measurementFile, bool scanRunning = false);
    // The recording starts (true) or ends (false); an end is synced.
    bool RecordingChanged(bool recording);
    // One status record as the measurement received it; flushed at once,
    // synced when the last sync is SyncIntervalMs ago.
    bool Reading(const TBragg &bragg);
    // Brings what was written to the disk now.
    bool Sync();
    // Syncs when anything was written since the last sync and the interval
    // has passed (for a timer of the caller while readings pause).
    bool SyncIfDue();
    // Whether the journal's name still leads to the file being written (a
    // removed file or folder takes writes without a word, and keeps none).
    bool InPlace();
    // Closes and deletes the journal (the work was saved, cleared or kept elsewhere).
    void Remove();

private:
    bool Append(const QByteArray &text);

    QString FFileName;
    QFile FFile;
    QLockFile FLock;
    QString FError;
    QElapsedTimer FSinceSync;
    bool FUnsynced = false;
    qint64 FRecords = 0; // records written since the snapshot
    int FScan = 0;       // the scan the readings belong to
};

// What restoring a journal found.
struct TJournalReport
{
    int Scans = 0;         // scan starts replayed
    int Readings = 0;      // readings replayed
    int Unreadable = 0;    // records that could not be read (damaged or cut off) and were skipped
    bool Torn = false;     // the journal ends in a record that is cut off or damaged
    bool ScanOpen = false; // the journal ended inside a scan (the program did not end it)
};

// Rebuilds the measurement from a journal: the snapshot is read as a fresh
// load, then every scan start, reading and end is replayed through the
// measurement's own recording. The measurement is cleared first and is
// modified afterwards; its hooks are not called while it is rebuilt. Raises
// EMeasurementFileError when the file cannot be read or its header or
// snapshot is damaged; then the measurement is empty.
TJournalReport RestoreJournal(const QString &fileName, TMeasurement &measurement, TMeasurementView &view);
// What a restore of the journal would find, without a measurement: the
// counts of the report (ScanOpen as the records say). Raises as
// RestoreJournal does when the header or snapshot is damaged.
TJournalReport InspectJournal(const QString &fileName);

// The folder of the program's recovery files: journals and the copies made
// when the program is ended from outside (in the user's data folder).
QString RecoveryFolder();
// A new journal name in `folder` that no other file has.
QString NewJournalName(const QString &folder);
// Whether a file name is that of a journal (else it is a measurement file copy).
bool IsJournalName(const QString &fileName);
// Whether another living process writes the journal `fileName` (it holds
// the lock beside it); a journal left by a process that ended or was killed
// is not, nor one this process writes.
bool JournalInUse(const QString &fileName);
// The journals and recovery copies in `folder`, newest first; `except` (the
// running program's own journal) and journals that another living process
// writes are left out.
QStringList FindRecoveryFiles(const QString &folder, const QString &except = QString());
