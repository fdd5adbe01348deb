// The main window's undo and redo: the history of the user's edits, the keys,
// the toolbar buttons and what the window does when a state comes back.
#include "control/ZarnMain.h"
#include "control/MainFormText.h"

#include "link/Bragg.h"
#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "components/Tabulars.h"
#include "control/ToolbarIcons.h"
#include "control/UndoHistory.h"

#include <QCoreApplication>
#include <QTabBar>
#include <QToolButton>

void TMainForm::SetUpUndo()
{
    FUndo->OnView = [this] { return CurrentView(); };
    FUndo->OnBeforeRestore = [this] {
        // Nothing may keep pointing at the columns that are rebuilt.
        FTabular->SetEditorMode(false);
        FUndoTopRow = FTabular->TopRow();
        FDiagram->Curves().Clear();
        FDiagram->Evaluations().Clear();
        FTabular->Channels().Clear();
    };
    FUndo->OnRestored = [this](const TMeasurementView &view) { UndoRestored(view); };
    FUndo->OnSettled = [this] {
        const bool modified = !FUndo->AtSavedState();
        SetModified(modified);
        // The journal holds what the window shows: the saved file holds it
        // all when the state is the saved one.
        if (modified)
            FSession.RefreshJournal();
        else
            FSession.DropJournal();
    };
    connect(FUndo.get(), &TUndoHistory::Changed, this, [this] { UpdateUndoItems(); });
    // Readings and scans are logged as the measurement takes them, so that
    // a state brought back keeps every one of them.
    connect(&FSession, &TRecordingSession::ReadingTaken, FUndo.get(),
            [this](const TBragg &bragg) { FUndo->NoteReading(bragg); });
    connect(&FSession, &TRecordingSession::RecordingChanged, FUndo.get(),
            [this](bool recording) { FUndo->NoteRecording(recording); });
    FCommands->SetUndo(FUndo.get(), [this](bool redo) {
        if (redo)
            RedoClick();
        else
            UndoClick();
    });

    for (QToolButton *&button : {std::ref(UndoButton), std::ref(RedoButton)}) {
        button = new QToolButton(FSpeedPanel);
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus);
    }
    UndoButton->setObjectName(QStringLiteral("UndoButton"));
    RedoButton->setObjectName(QStringLiteral("RedoButton"));
    UndoButton->setGeometry(255, 2, 25, 25);
    RedoButton->setGeometry(279, 2, 25, 25);
    UndoButton->setIcon(ToolbarIcon(TToolbarIcon::Undo));
    RedoButton->setIcon(ToolbarIcon(TToolbarIcon::Redo));
    connect(UndoButton, &QToolButton::clicked, this, [this] { UndoClick(); });
    connect(RedoButton, &QToolButton::clicked, this, [this] { RedoClick(); });
}

void TMainForm::RecordEdit(const char *what)
{
    FUndo->Record(QString::fromLatin1(what));
}

QString TMainForm::UndoItemText(bool redo) const
{
    return UndoStepText(FUndo.get(), redo);
}

void TMainForm::UpdateUndoItems()
{
    if (!UndoButton)
        return;
    const auto tip = [](QString text, const char *keys) {
        text.remove(QLatin1Char('&'));
        return text + QStringLiteral(" (") + QString::fromLatin1(keys) + QLatin1Char(')');
    };
    UndoButton->setEnabled(FUndo->CanUndo());
    RedoButton->setEnabled(FUndo->CanRedo());
    UndoButton->setToolTip(tip(UndoItemText(false), "Ctrl+Z"));
    RedoButton->setToolTip(tip(UndoItemText(true), "Ctrl+Shift+Z"));
    QString undoName = MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Undo")),
            redoName = MainFormText(QT_TRANSLATE_NOOP("TMainForm", "&Redo"));
    UndoButton->setAccessibleName(undoName.remove(QLatin1Char('&')));
    RedoButton->setAccessibleName(redoName.remove(QLatin1Char('&')));
    if (FCommands)
        FCommands->UpdateUndoItems();
}

void TMainForm::UndoClick()
{
    // A cell being edited is committed first, as every command does (so the
    // button takes back what was typed); an evaluation being drawn holds a
    // curve of the columns an undo rebuilds.
    FTabular->SetEditorMode(false);
    if (FDiagram->ModeActive() || !FUndo->CanUndo())
        return;
    FUndo->Undo();
}

void TMainForm::RedoClick()
{
    FTabular->SetEditorMode(false);
    if (FDiagram->ModeActive() || !FUndo->CanRedo())
        return;
    FUndo->Redo();
}

void TMainForm::UndoRestored(const TMeasurementView &view)
{
    // The state's evaluations and status line with the window's own view:
    // the tab, the zoom and the display options are no edits and stay.
    TMeasurementView shown;
    shown.Zoom = FSession.KeptViews();
    shown.Tab = std::clamp(FZarnControl->currentIndex(), 0, ExperimentTabCount - 1);
    shown.DisplayFlags = FCommands->GetDisplayFlags();
    shown.StatusLine = view.StatusLine;
    shown.EvaluationRecords = view.EvaluationRecords;
    ApplyView(shown);
    // The table stays where the user was.
    FTabular->SetTopRow(FUndoTopRow);
}
