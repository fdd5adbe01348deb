// The file commands of the main window: clear, open, save, and the question
// before unsaved work would be lost.
#include "control/ZarnMain.h"

#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "control/SaveName.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "components/Tabulars.h"
#include "control/UndoHistory.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTabBar>


bool TMainForm::RefusedWhileScanning()
{
    if (!ScanRunning())
        return false;
    // Stopping the recording would not stop the apparatus: the rest of its
    // scan would go into a column of its own, or into the file just loaded.
    MessageBox(this,
               tr("A scan is running. Opening or clearing a measurement now would cut it in two. "
                  "Wait until the scan has ended, or end it on the apparatus, and try again."),
               mbOk | mbIconExclamation, tr("Zarn Apparatus"));
    return true;
}

void TMainForm::SetRunCrystal(double spacing)
{
    FRunSpacing = spacing > 0 ? spacing : 0;
}

void TMainForm::FileNewButtonClick()
{
    FTabular->SetEditorMode(false);
    if (RefusedWhileScanning())
        return;
    // A first F4 clears the data; with nothing left, a second one also the
    // crystal settings.
    if (FSession.Measurement().AnyFixedValues()) {
        ClearMeasurement();
        return;
    }
    if (!ClearMeasurement())
        return;
    FSettingsForm->ResetCrystal();
    FSession.Measurement().ApplyCrystal(0, 0);
    if (FRunSpacing > 0) {
        FSettingsForm->SetSpacing(FRunSpacing);
        FSettingsForm->ApplyCrystal();
    }
    SelectTab(etBragg);
    SetModified(false);
    FUndo->Reset();
}

bool TMainForm::ClearMeasurement(bool closing)
{
    if (IsModified()) {
        // Closing asks in words of its own: nothing is cleared for the user.
        const int answer = closing ? ::MessageBox(this, tr("Do you want to save your work before closing?"),
                                                  mbYesNoCancel | mbIconQuestion, tr("Zarn Apparatus"))
                                   : ShowMessageText(msgSaveBeforeClearing, QString(), mbYesNoCancel | mbIconQuestion);
        switch (answer) {
        case idYes:
            if (!SaveMeasurement())
                return false;
            break;
        case idNo: break;
        default: return false;
        }
    }
    StopMeasurement();
    FDiagram->SetStatusLine(QString());
    FDiagram->Curves().Clear();
    FDiagram->Evaluations().Clear();
    const TZoomWindow start = FSession.DefaultView();
    FDiagram->SetZoom(start.XMin, start.XMax, start.YMin, start.YMax);
    FSession.ResetKeptViews();
    FSession.Measurement().ClearChannels();
    FSession.SetSaveFileName(QString());
    FCaptionFileName.clear();
    FOpenDialogFileName.clear();
    ZarnControlChange();
    SetModified(false);
    UpdateCaption();
    FSession.DropJournal();
    FUndo->Reset();
    return true;
}

QString TMainForm::AskFileName(bool save)
{
    const QString folder = FileDialogFolder(Directory(), QCoreApplication::applicationDirPath(),
                                            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    QString preset = save ? SaveFileName() : FOpenDialogFileName;
    if (save && preset.isEmpty())
        preset = SuggestedSaveName(folder, FZarnControl->tabText(FZarnControl->currentIndex()), QDate::currentDate());
    if (save && OnAskSaveFileName)
        return OnAskSaveFileName(preset);
    if (!save && OnAskOpenFileName)
        return OnAskOpenFileName(preset);
    QFileDialog dialog(this);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("ovx"));
    dialog.setNameFilters({tr("Zarn Apparatus (*.ovx)"), tr("All Files (*)")});
    dialog.setDirectory(folder);
    if (!preset.isEmpty())
        dialog.selectFile(preset);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void TMainForm::FileOpenButtonClick()
{
    FTabular->SetEditorMode(false);
    if (RefusedWhileScanning())
        return;
    const bool inAddition = FSession.Measurement().AnyRateValues()
                            && ShowMessageText(msgOpenInAddition, QString(), mbYesNo | mbIconQuestion) == idYes;
    if (inAddition)
        FOpenDialogFileName.clear();
    // The file first: a cancelled dialog leaves the measurement as it was.
    const QString fileName = AskFileName(false);
    if (fileName.isEmpty())
        return;
    // The apparatus may have begun a scan while the dialog was open.
    if (RefusedWhileScanning())
        return;
    if (!inAddition && !ClearMeasurement())
        return;
    FOpenDialogFileName = fileName;
    repaint();
    StopMeasurement();
    LoadMeasurement(fileName, false);
}

void TMainForm::FileSaveButtonClick()
{
    FTabular->SetEditorMode(false);
    SaveMeasurement();
}

bool TMainForm::SaveMeasurement()
{
    const QString fileName = AskFileName(true);
    if (fileName.isEmpty())
        return false;
    repaint();
    // A running scan goes on in its column: the file holds what it has
    // recorded so far. Stopping here would put its rest into a new column.
    bool saved = false;
    {
        const TBusyCursor busy;
        try {
            // The file names the work from now on, and the journal goes.
            FSession.Save(fileName);
            FCaptionFileName.clear();
            WriteStringSetting(QStringLiteral("Directory"), Directory());
            FOpenDialogFileName.clear();
            // A return to this state by undo or redo is unmodified.
            FUndo->SetSaved();
            saved = true;
        } catch (const EZarnError &) {
            // The previous file is intact and the measurement still modified.
        }
    }
    if (!saved)
        ShowMessageText(msgCannotSaveFile, fileName, mbOk | mbIconStop);
    UpdateCaption();
    return saved;
}

void TMainForm::ApplyView(const TMeasurementView &view)
{
    FSession.SetKeptViews(view.Zoom);
    {
        const QSignalBlocker blocker(FZarnControl);
        FZarnControl->setCurrentIndex(std::clamp(view.Tab, 0, ExperimentTabCount - 1));
    }
    FCommands->SetDisplayFlags(view.DisplayFlags);
    ZarnControlChange();
    // The file's evaluations replace the present ones (whose removal clears
    // the status line, so they go before the file's line is shown); a record
    // that cannot be read costs only itself.
    FDiagram->Evaluations().Clear();
    QString status = view.StatusLine;
    while (status.startsWith(QLatin1Char(' ')))
        status.remove(0, 1);
    FDiagram->SetStatusLine(status);
    TEvaluations(*FDiagram).LoadEvaluations(view.EvaluationRecords, &FSession.Measurement().FAllChannels);
}

void TMainForm::LoadMeasurement(const QString &fileName, bool ddeMode)
{
    const QString formerSaveName = SaveFileName();
    const bool wasModified = IsModified();
    bool failed = false;
    bool inAddition = false;
    {
        const TBusyCursor busy;
        FSession.SetSaveFileName(fileName);
        StopMeasurement();
        TMeasurementView view = CurrentView();
        try {
            const TLoadReport report = LoadMeasurementFile(fileName, FSession.Measurement(), view);
            inAddition = report.InAddition;
            if (inAddition)
                ZarnControlChange();
            else
                ApplyView(view);
            if (!ddeMode) {
                FSession.SetDirectory(QFileInfo(fileName).absolutePath());
                WriteStringSetting(QStringLiteral("Directory"), Directory());
            }
        } catch (const EZarnError &) {
            failed = true;
            inAddition = FSession.Measurement().FRateChannels.Count() > 0;
        }
    }
    if (failed) {
        if (inAddition) {
            // The series the user chose to keep stays exactly as it was, and
            // so does the question before it is lost.
            FSession.SetSaveFileName(formerSaveName);
            SetModified(wasModified);
        } else {
            SetModified(false);
            FileNewButtonClick();
        }
        ShowMessageText(msgCannotOpenFile, fileName, mbOk | mbIconStop);
    } else {
        // Scans not yet saved stay unsaved when a file joins them: the file
        // holds none of them, so closing must still ask.
        SetModified(inAddition && wasModified);
        if (inAddition) {
            RecordEdit(QT_TRANSLATE_NOOP("TMainForm", "Load in Addition"));
            // Columns added to saved work leave it as saved.
            if (!wasModified)
                FUndo->SetSaved();
        } else {
            FUndo->Reset();
        }
    }
    if (ddeMode && !failed) {
        FCaptionFileName = SaveFileName();
        FSession.SetSaveFileName(QString());
    }
    UpdateCaption();
}
