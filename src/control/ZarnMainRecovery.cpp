// The main window's recording journal and the recovery offer at start-up:
// while a scan records, every reading is journaled at once; a run that ends
// without its word (a crash, a kill, a power cut) leaves the journal, and
// the next start offers to restore it, as it does for the copies written
// when the program is ended from outside.
#include "ZarnMain.h"

#include "Bragg.h"
#include "FormatSettings.h"
#include "Tabulars.h"
#include "UndoHistory.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <cstdio>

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

void TMainForm::StartJournal(const QByteArray &snapshot)
{
    if (!FJournal)
        FJournal = std::make_unique<TRecordingJournal>(NewJournalName(RecoveryFolder()));
    const QByteArray bytes = snapshot.isEmpty() ? MeasurementBytes(FMeasurement, CurrentView()) : snapshot;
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

void TMainForm::JournalWritten(bool ok)
{
    if (ok != FJournalFailed)
        return;
    FJournalFailed = !ok;
    ShowStatePanel();
    const QString file = FJournal ? FJournal->FileName() : QString();
    if (ok) {
        std::fprintf(stderr, "zarn: the recovery file %s is written again\n", qPrintable(file));
        return;
    }
    const QString reason = FJournal ? FJournal->ErrorText() : QString();
    std::fprintf(stderr, "zarn: the recovery file %s cannot be written: %s\n", qPrintable(file), qPrintable(reason));
    if (FJournalWarned)
        return;
    // Once a run: the status bar shows it for as long as it lasts. Not from
    // inside the handler of a reading, which would wait for the answer.
    FJournalWarned = true;
    const QString text =
        tr("The recovery file cannot be written (%1). Should Zarn end unexpectedly now, the work not saved "
           "would be lost. The recording goes on; Zarn tries again every few seconds, and the status bar shows "
           "the state. Save the measurement to be safe.\n\n%2")
            .arg(reason, QDir::toNativeSeparators(file));
    QTimer::singleShot(0, this, [this, text] {
        if (!FClosing)
            MessageBox(this, text, mbOk | mbIconExclamation, tr("Zarn Apparatus"));
    });
}

void TMainForm::JournalRecordingChanged(bool recording)
{
    if (recording)
        StartJournal();
    if (FJournal && FJournal->IsOpen() && !FJournalFailed)
        JournalWritten(FJournal->RecordingChanged(recording));
    // The ended scan is folded into a snapshot of its own soon.
    if (!recording)
        NoteWorkChanged();
}

void TMainForm::JournalReading(const TBragg &bragg)
{
    // Only what the recording can take; idle lines are not part of the work.
    // A journal that failed takes the reading with the next snapshot.
    if (!FMeasurement.Recording() || bragg.N < 0 || !FJournal || !FJournal->IsOpen() || FJournalFailed)
        return;
    JournalWritten(FJournal->Reading(bragg));
}

void TMainForm::KeepJournal()
{
    if (FClosing)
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

void TMainForm::RefreshJournal()
{
    if (FClosing || !IsModified())
        return;
    const QByteArray bytes = MeasurementBytes(FMeasurement, CurrentView());
    const quint32 state = JournalChecksum(bytes);
    if (FJournal && FJournal->IsOpen() && !FJournalFailed && state == FJournalState)
        return;
    // The copy written when the program was asked to end holds it all.
    if (!FJournal && !FRecoveryCopy.isEmpty() && state == FRecoveryCopyState)
        return;
    StartJournal(bytes);
}

void TMainForm::DropJournal()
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
        ShowStatePanel();
    }
}

QString TMainForm::SaveRecoveryCopy()
{
    if (!IsModified())
        return {};
    StopMeasurement();
    const QString folder = RecoveryFolder();
    if (!QDir().mkpath(folder))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    QString fileName = folder + QStringLiteral("/") + stamp + QStringLiteral(".ovx");
    for (int n = 2; QFileInfo::exists(fileName); ++n)
        fileName = folder + QStringLiteral("/") + stamp + QStringLiteral("-") + QString::number(n) + QStringLiteral(".ovx");
    const QByteArray bytes = MeasurementBytes(FMeasurement, CurrentView());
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

bool TMainForm::RestoreRecoveryFile(const QString &fileName)
{
    FTabular->SetEditorMode(false);
    if (!ClearMeasurement())
        return false;
    TMeasurementView view = CurrentView();
    bool restored = false;
    {
        const TBusyCursor busy;
        try {
            if (IsJournalName(fileName)) {
                const TJournalReport report = RestoreJournal(fileName, FMeasurement, view);
                if (report.Unreadable > 0)
                    std::fprintf(stderr, "zarn: %d records of %s could not be read and were skipped\n",
                                 report.Unreadable, qPrintable(fileName));
            } else {
                LoadMeasurementFile(fileName, FMeasurement, view);
            }
            restored = true;
        } catch (const EZarnError &) {
            FMeasurement.ClearChannels();
        }
    }
    if (!restored) {
        // What a broken file left half-read is nobody's work.
        SetModified(false);
        ClearMeasurement();
        ShowMessageText(msgCannotOpenFile, fileName, mbOk | mbIconStop);
        return false;
    }
    ApplyView(view);
    // Work nobody saved: the next save asks for a name, closing asks first.
    FSaveFileName.clear();
    SetModified(true);
    FUndo->Reset(false);
    UpdateCaption();
    // Safe in this run's own journal before the old file goes.
    StartJournal();
    if (FJournal && FJournal->IsOpen())
        QFile::remove(fileName);
    return true;
}

void TMainForm::OfferRecovery()
{
    if (FRecoveryOffered)
        return;
    FRecoveryOffered = true;
    const QString own = FJournal ? FJournal->FileName() : QString();
    for (const QString &fileName : FindRecoveryFiles(RecoveryFolder(), own)) {
        const QFileInfo info(fileName);
        // In the language's own date and time format, as every date the
        // program shows.
        const QString when = FormatDateTime(QString(), info.lastModified());
        int unreadable = 0;
        if (IsJournalName(fileName)) {
            try {
                unreadable = InspectJournal(fileName).Unreadable;
            } catch (const EZarnError &) {
                // Said when the restore is tried.
            }
        }
        const QString damage =
            unreadable > 0 ? QStringLiteral("\n\n") +
                                 tr("%n record(s) of the file are damaged and cannot be read; they are skipped, "
                                    "everything else is restored.",
                                    nullptr, unreadable)
                           : QString();
        const QString text =
            (IsJournalName(fileName)
                 ? tr("Zarn was not ended properly while a measurement was recorded (last reading %1).")
                 : tr("Zarn was ended from outside (%1) and kept the measurement that was not saved."))
                .arg(when) +
            damage + QStringLiteral("\n\n") +
            tr("Restore this measurement?\n\nYes restores it as unsaved work, No discards it, "
               "Cancel keeps it for the next start.\n\n%1")
                .arg(QDir::toNativeSeparators(fileName));
        const int answer = FRecoveryAnswer != 0 ? FRecoveryAnswer
                                                : MessageBox(this, text, mbYesNoCancel | mbIconQuestion);
        if (answer == idYes) {
            // One measurement at a time: any further files wait for the next start.
            if (RestoreRecoveryFile(fileName))
                return;
        } else if (answer == idNo) {
            QFile::remove(fileName);
        }
    }
}
