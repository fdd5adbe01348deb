// The session's recording journal and its recovery files: while a scan
// records, every reading is journaled at once; what changes otherwise (a
// table entry, a crystal, an evaluation, an ended scan) reaches the journal
// as a new snapshot within a few seconds. A run that ends without its word
// (a crash, a kill, a power cut) leaves the journal for the next start.
#include "session/RecordingSession.h"

#include "link/Bragg.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

QByteArray MeasurementBytes(const TMeasurement &measurement, const TMeasurementView &view)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    try {
        WriteMeasurement(buffer, measurement, view);
    } catch (const EMeasurementFileError &) {
        return {};
    }
    return bytes;
}

} // namespace

QByteArray TRecordingSession::SnapshotBytes()
{
    return MeasurementBytes(FMeasurement, CurrentView());
}

void TRecordingSession::StartJournal(const QByteArray &snapshot)
{
    if (!FJournal)
        FJournal = std::make_unique<TRecordingJournal>(NewJournalName(JournalFolder()));
    const QByteArray bytes = snapshot.isEmpty() ? SnapshotBytes() : snapshot;
    FJournalState = JournalChecksum(bytes);
    // While a scan records, the readings after the snapshot go on in its
    // last column.
    const bool written = !bytes.isEmpty() && FJournal->WriteSnapshot(bytes, FMeasurement.Recording());
    if (written && !FRecoveryCopy.isEmpty()) {
        // The journal holds all the copy held, and more: one file to offer.
        QFile::remove(FRecoveryCopy);
        FRecoveryCopy.clear();
    }
    JournalWritten(written);
}

void TRecordingSession::JournalWritten(bool ok)
{
    if (ok != FJournalFailed)
        return;
    FJournalFailed = !ok;
    emit JournalStateChanged(FJournalFailed);
}

void TRecordingSession::JournalRecordingChanged(bool recording)
{
    if (recording)
        StartJournal();
    if (FJournal && FJournal->IsOpen() && !FJournalFailed)
        JournalWritten(FJournal->RecordingChanged(recording));
    // The ended scan is folded into a snapshot of its own soon.
    if (!recording)
        NoteWorkChanged();
}

void TRecordingSession::JournalReading(const TBragg &bragg)
{
    // Only what the recording can take; idle lines are not part of the work.
    // A journal that failed takes the reading with the next snapshot.
    if (!FMeasurement.Recording() || bragg.N < 0 || FJournalFailed || FEnding)
        return;
    if (!FJournal || !FJournal->IsOpen()) {
        // The work was saved during the scan (and its journal went): what
        // the scan records from now on is unsaved again. The snapshot holds
        // this reading already.
        StartJournal();
        return;
    }
    JournalWritten(FJournal->Reading(bragg));
}

void TRecordingSession::KeepJournal()
{
    if (FEnding)
        return;
    if (FJournalFailed) {
        // Everything since the last good write is in memory: a snapshot of
        // it all once the disk takes it again.
        if (IsModified())
            StartJournal();
        else
            DropJournal();
        return;
    }
    if (FJournal && FJournal->IsOpen()) {
        if (!FJournal->InPlace()) {
            // Removed from outside: written anew where it belongs.
            StartJournal();
            return;
        }
        if (FMeasurement.Recording())
            JournalWritten(FJournal->SyncIfDue());
    }
    // Writing a large measurement takes a while: only after the user did
    // something or a scan ended.
    if (FJournalChecks > 0) {
        --FJournalChecks;
        RefreshJournal();
    }
}

void TRecordingSession::RefreshJournal()
{
    if (FEnding || !IsModified())
        return;
    const QByteArray bytes = SnapshotBytes();
    const quint32 state = JournalChecksum(bytes);
    if (FJournal && FJournal->IsOpen() && !FJournalFailed && state == FJournalState)
        return;
    // The copy written when the program was asked to end holds it all.
    if (!FJournal && !FRecoveryCopy.isEmpty() && state == FRecoveryCopyState)
        return;
    StartJournal(bytes);
}

void TRecordingSession::DropJournal()
{
    if (FJournal) {
        FJournal->Remove();
        FJournal.reset();
    }
    if (!FRecoveryCopy.isEmpty()) {
        QFile::remove(FRecoveryCopy);
        FRecoveryCopy.clear();
    }
    if (FJournalFailed) {
        FJournalFailed = false;
        emit JournalStateChanged(false);
    }
}

QString TRecordingSession::SaveRecoveryCopy()
{
    if (!IsModified())
        return {};
    StopMeasurement();
    const QString folder = JournalFolder();
    if (!QDir().mkpath(folder))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString fileName = folder + QStringLiteral("/") + stamp + QStringLiteral(".ovx");
    for (int n = 2; QFileInfo::exists(fileName); ++n)
        fileName =
            folder + QStringLiteral("/") + stamp + QStringLiteral("-") + QString::number(n) + QStringLiteral(".ovx");
    const QByteArray bytes = SnapshotBytes();
    QSaveFile file(fileName);
    if (bytes.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {};
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return {};
    }
    if (!file.commit())
        return {};
    // The copy holds what the journal held (and an earlier copy of this
    // run): the next start offers this one file. Should the program go on
    // after all (a logout that was cancelled), the next change starts a
    // journal again, which then replaces the copy.
    DropJournal();
    FRecoveryCopy = fileName;
    FRecoveryCopyState = JournalChecksum(bytes);
    // The copy is no save the user chose: closing must still ask.
    SetModified(true);
    return fileName;
}

TJournalReport TRecordingSession::RestoreFile(const QString &fileName, TMeasurementView &view)
{
    try {
        if (IsJournalName(fileName))
            return RestoreJournal(fileName, FMeasurement, view);
        LoadMeasurementFile(fileName, FMeasurement, view);
        return {};
    } catch (...) {
        FMeasurement.ClearChannels();
        throw;
    }
}

void TRecordingSession::AdoptRestoredFile(const QString &fileName)
{
    // Work nobody saved: the next save asks for a name, closing asks first.
    FSaveFileName.clear();
    SetModified(true);
    // Safe in this run's own journal before the old file goes.
    StartJournal();
    if (FJournal && FJournal->IsOpen())
        QFile::remove(fileName);
}
