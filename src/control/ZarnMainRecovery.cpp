// The main window's recording journal and the recovery offer at start-up:
// while a scan records, every reading is journaled at once; a run that ends
// without its word (a crash, a kill, a power cut) leaves the journal, and
// the next start offers to restore it, as it does for the copies written
// when the program is ended from outside.
#include "ZarnMain.h"

#include "Bragg.h"
#include "Tabulars.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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
    if (!bytes.isEmpty() && FJournal->WriteSnapshot(bytes)) {
        FJournalFailed = false;
    } else if (!FJournalFailed) {
        // Once per failure: the recording itself goes on.
        FJournalFailed = true;
        std::fprintf(stderr, "zarn: the recovery file %s cannot be written: %s\n", qPrintable(FJournal->FileName()),
                     qPrintable(FJournal->ErrorText()));
    }
}

void TMainForm::JournalRecordingChanged(bool recording)
{
    if (recording)
        StartJournal();
    if (FJournal && FJournal->IsOpen())
        FJournal->RecordingChanged(recording);
    // The ended scan is folded into a snapshot of its own soon.
    if (!recording)
        FJournalDirty = true;
}

void TMainForm::JournalReading(const TBragg &bragg)
{
    // Only what the recording can take; idle lines are not part of the work.
    if (!FMeasurement.Recording() || bragg.N < 0 || !FJournal || !FJournal->IsOpen())
        return;
    if (!FJournal->Reading(bragg) && !FJournalFailed) {
        FJournalFailed = true;
        std::fprintf(stderr, "zarn: the recovery file %s cannot be written: %s\n", qPrintable(FJournal->FileName()),
                     qPrintable(FJournal->ErrorText()));
    }
}

void TMainForm::RefreshJournal()
{
    if (FMeasurement.Recording()) {
        if (FJournal)
            FJournal->SyncIfDue();
        return;
    }
    if (!IsModified())
        return;
    const QByteArray bytes = MeasurementBytes(FMeasurement, CurrentView());
    if (FJournal && FJournal->IsOpen() && JournalChecksum(bytes) == FJournalState)
        return;
    StartJournal(bytes);
}

void TMainForm::DropJournal()
{
    if (FJournal) {
        FJournal->Remove();
        FJournal.reset();
    }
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
            if (IsJournalName(fileName))
                RestoreJournal(fileName, FMeasurement, view);
            else
                LoadMeasurementFile(fileName, FMeasurement, view);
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
        const QString when = QLocale().toString(info.lastModified(), QLocale::ShortFormat);
        const QString text =
            (IsJournalName(fileName)
                 ? tr("Zarn was not ended properly while a measurement was recorded (last reading %1).")
                 : tr("Zarn was ended from outside (%1) and kept the measurement that was not saved."))
                .arg(when) +
            QStringLiteral("\n\n") +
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
