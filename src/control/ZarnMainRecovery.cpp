// What the window shows of the recording journal, and the recovery offer at
// start-up: a run that ends without its word (a crash, a kill, a power cut)
// leaves the session's journal, and the next start offers to restore it, as
// it does for the copies written when the program is ended from outside.
#include "control/ZarnMain.h"

#include "link/Bragg.h"
#include "common/FormatSettings.h"
#include "components/Tabulars.h"
#include "control/UndoHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

void TMainForm::JournalStateChanged(bool failed)
{
    ShowStatePanel();
    const TRecordingJournal *journal = FSession.Journal();
    const QString file = journal ? journal->FileName() : QString();
    if (!failed) {
        // (A journal dropped while it failed is not written again.)
        if (journal)
            std::fprintf(stderr, "zarn: the recovery file %s is written again\n", qPrintable(file));
        return;
    }
    const QString reason = journal ? journal->ErrorText() : QString();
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
            const TJournalReport report = FSession.RestoreFile(fileName, view);
            if (report.Unreadable > 0)
                std::fprintf(stderr, "zarn: %d records of %s could not be read and were skipped\n", report.Unreadable,
                             qPrintable(fileName));
            restored = true;
        } catch (const EZarnError &) {
            // The session left the measurement empty.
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
    // Unsaved work, safe in this run's own journal before the old file goes.
    FSession.AdoptRestoredFile(fileName);
    // A new history on work nobody saved.
    FUndo->Reset(false);
    UpdateCaption();
    return true;
}

void TMainForm::OfferRecovery()
{
    if (FRecoveryOffered)
        return;
    FRecoveryOffered = true;
    const QString own = Journal() ? Journal()->FileName() : QString();
    for (const QString &fileName : FindRecoveryFiles(FSession.JournalFolder(), own)) {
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
            unreadable > 0 ? QStringLiteral("\n\n")
                                 + tr("%n record(s) of the file are damaged and cannot be read; they are skipped, "
                                      "everything else is restored.",
                                      nullptr, unreadable)
                           : QString();
        const QString text =
            (IsJournalName(fileName)
                 ? tr("Zarn was not ended properly while a measurement was recorded (last reading %1).")
                 : tr("Zarn was ended from outside (%1) and kept the measurement that was not saved."))
                .arg(when)
            + damage + QStringLiteral("\n\n")
            + tr("Restore this measurement?\n\nYes restores it as unsaved work, No discards it, "
                 "Cancel keeps it for the next start.\n\n%1")
                  .arg(QDir::toNativeSeparators(fileName));
        const int answer =
            FRecoveryAnswer != 0 ? FRecoveryAnswer : MessageBox(this, text, mbYesNoCancel | mbIconQuestion);
        if (answer == idYes) {
            // One measurement at a time: any further files wait for the next start.
            if (RestoreRecoveryFile(fileName))
                return;
        } else if (answer == idNo) {
            QFile::remove(fileName);
        }
    }
}
