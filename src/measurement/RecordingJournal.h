#pragma once
// The recording journal: while a scan records, every reading goes to a file
// of its own at once, so that a crash, a kill or a power cut costs at most
// the reading in flight. The next start finds the journal and can rebuild
// the measurement from it.
//
// A journal is a text file:
//   ZARN-JOURNAL 1
//   SNAPSHOT <bytes> <crc>        the measurement as a measurement file
//   <bytes of the measurement file>
//   B *<crc>                      a scan starts
//   R <fields of the reading> *<crc>
//   ...
//   E *<crc>                      the scan ends
// Each record is one line with the CRC-32 of its text; reading stops at the
// first line that is cut off or does not match its CRC, so a torn last record
// is dropped and nothing behind it counts. A new snapshot (when a scan starts)
// replaces the whole file at once, written beside it first.
#include "MeasurementFile.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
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

    // Starts the journal anew with the measurement as it is now; synced.
    bool WriteSnapshot(const TMeasurement &measurement, const TMeasurementView &view);
    // The same with the measurement already written as a measurement file.
    bool WriteSnapshot(const QByteArray &measurementFile);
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
    // Closes and deletes the journal (the work was saved, cleared or kept elsewhere).
    void Remove();

private:
    bool Append(const QByteArray &text);

    QString FFileName;
    QFile FFile;
    QString FError;
    QElapsedTimer FSinceSync;
    bool FUnsynced = false;
};

// What restoring a journal found.
struct TJournalReport
{
    int Scans = 0;          // scan starts replayed
    int Readings = 0;       // readings replayed
    bool Torn = false;      // bytes behind the last good record were dropped
    bool ScanOpen = false;  // the journal ended inside a scan (the program did not end it)
};

// Rebuilds the measurement from a journal: the snapshot is read as a fresh
// load, then every scan start, reading and end is replayed through the
// measurement's own recording. The measurement is cleared first and is
// modified afterwards; its hooks are not called while it is rebuilt. Raises
// EMeasurementFileError when the file cannot be read or its header or
// snapshot is damaged; then the measurement is empty.
TJournalReport RestoreJournal(const QString &fileName, TMeasurement &measurement, TMeasurementView &view);

// The folder of the program's recovery files: journals and the copies made
// when the program is ended from outside (in the user's data folder).
QString RecoveryFolder();
// A new journal name in `folder` that no other file has.
QString NewJournalName(const QString &folder);
// Whether a file name is that of a journal (else it is a measurement file copy).
bool IsJournalName(const QString &fileName);
// The journals and recovery copies in `folder`, newest first; `except` (the
// running program's own journal) is left out.
QStringList FindRecoveryFiles(const QString &folder, const QString &except = QString());
