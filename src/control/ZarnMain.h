#pragma once
// The main window: the program's one document window. It shows the recording
// session (the measurement bound to the apparatus, its journal and the
// document state) in the table and the diagram: status records go to the
// status display, every change of the columns rebuilds table, scales and
// curves for the tab on top; the dialogs, the status bar, the tool windows
// and the file commands' questions are the window's own.
#include "components/Diagrams.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "measurement/RecordingJournal.h"
#include "session/RecordingSession.h"
#include "control/StringRessource.h"
#include "control/WindowUtils.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

class QAction;
class QActionGroup;
class QMenu;
class QTabBar;
class QToolButton;
class TAboutBox;
class TBorderLine;
class TBraggProperties;
class TDiagramCommands;
class TLargeDisplayForm;
class TMainStatusBar;
class TSettingsForm;
class TStatusForm;
class TTabular;
class TUndoHistory;
class TZarnSerial;

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    // Where the window is on its way from creation to work.
    enum TStartState { ssCreated, ssShown, ssIdentifying, ssReady };

    // Creates the main window and, in their order, the settings dialog (which
    // opens the port named in the settings store, or `portOverride` when one
    // is given), the about box, the large display, the status display and
    // the scan-properties dialog.
    explicit TMainForm(const QString &portOverride = QString(), QWidget *parent = nullptr);
    ~TMainForm() override;

    // --- What the window holds ---
    TRecordingSession &Session() { return FSession; }
    TMeasurement &Measurement() { return FSession.Measurement(); }
    TZarnSerial *Serial() { return &FSession.Serial(); }
    TTabular *Tabular() const { return FTabular; }
    TDiagram *Diagram() const { return FDiagram; }
    TScale *XScale() const { return FXScale; }
    TScale *YScale() const { return FYScale; }
    QTabBar *ZarnControl() const { return FZarnControl; }
    TMainStatusBar *MainStatusBar() const { return FStatusBar; }
    TSettingsForm *SettingsForm() const { return FSettingsForm; }
    TAboutBox *AboutBox() const { return FAboutBox; }
    TLargeDisplayForm *LargeDisplay() const { return FLargeDisplay; }
    TStatusForm *StatusDisplay() const { return FStatusDisplay; }
    TBraggProperties *BraggProperties() const { return FBraggProperties; }
    TDiagramPanel *DiagramPanel() const { return FDiagramPanel; }
    // The context menu, the print menu and their commands.
    TDiagramCommands *Commands() const { return FCommands; }
    QTimer &AboutTimer() { return FAboutTimer; }
    const TStringRessource &OVMessages() const { return FMessages; }
    TStartState StartState() const { return FStartState; }
    bool Started() const { return FStarted; }
    bool KeysEnabled() const;
    // The apparatus's device vanished and has not come back yet.
    bool LinkLost() const { return FSession.LinkLost(); }

    // --- Operations used across the program ---
    int ShowMessageText(int n, const QString &argument, int flags);
    void CheckApparatus();
    bool IsModified() const { return FSession.IsModified(); }
    void SetModified(bool modified) { FSession.SetModified(modified); }
    void BeginChannelUpdate();
    void EndChannelUpdate(TChangedFlag kind);
    void UpdateCaption();
    void StopMeasurement() { FSession.StopMeasurement(); }
    void ZarnControlChange();
    // Selects a tab as the user would (ends cell editing first) and rebuilds.
    void SelectTab(int tab);

    // The crystal of this run (2d in pm, 0: none): every new measurement
    // starts on it, as the simulated apparatus's crystal in the demo. It is
    // not stored in the user's settings.
    void SetRunCrystal(double spacing);

    // --- Files ---
    void FileNewButtonClick();
    void FileOpenButtonClick();
    void FileSaveButtonClick();
    // Asks to save modified work first (in words of closing when the window
    // closes); false when the user cancelled.
    bool ClearMeasurement(bool closing = false);
    // The apparatus is in the middle of a scan that is being recorded: a
    // load or a clear would cut it in two.
    bool ScanRunning() const { return FSession.ScanRunning(); }
    bool SaveMeasurement();
    // Reads a file into the measurement, fresh or in addition to the
    // columns present; in DDE mode (a file asked for by another program) the
    // folder is not remembered and the next save asks for a new name.
    void LoadMeasurement(const QString &fileName, bool ddeMode);
    // The file name that names the window and presets the next save.
    const QString &SaveFileName() const { return FSession.SaveFileName(); }
    // The folder the file dialogs start in.
    const QString &Directory() const { return FSession.Directory(); }
    // What a file keeps of the window, as it is now.
    TMeasurementView CurrentView() { return FSession.CurrentView(); }
    // Ask for a file name instead of the file dialogs (tests, scripted runs):
    // given the preset name, the chosen one or empty for Cancel.
    std::function<QString(const QString &preset)> OnAskSaveFileName;
    std::function<QString(const QString &preset)> OnAskOpenFileName;

    // --- Undo and redo of the user's edits ---
    TUndoHistory &UndoHistory() const { return *FUndo; }
    // The user made an edit (`what` names it, a source text of the window's
    // translations): one step of the undo history.
    void RecordEdit(const char *what);
    // Undoes or redoes the last step (Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y, the
    // toolbar, the context menu); a cell being edited is committed first;
    // nothing while an evaluation is being drawn.
    void UndoClick();
    void RedoClick();
    // "Undo <what>" / "Redo <what>" in the present language, or the bare
    // word when there is nothing to undo or redo.
    QString UndoItemText(bool redo) const;

    // --- The open command of other instances and the desktop ---
    // One command line as another program sends it, "[OPEN(" file ")]".
    void ZarnExecuteMacro(const QString &command);
    const QString &OpenFileName() const { return FOpenFileName; }
    // The file named on the program's own command line: loaded once the
    // window has started, as the user's own open (the caption and the next
    // save keep its name), not as a request of another program.
    void OpenFileAtStart(const QString &fileName);
    // Restores, raises and activates the window (a second start asked for it).
    void ActivateFromOutside();
    // Ends the program without asking (the system or a timed run asked it
    // to end): the start-up stops waiting, the windows close, the event
    // loop ends.
    void Shutdown();
    // Ending from outside (a signal, the session's logout) cannot ask: unsaved
    // work is written to a file of its own in the program's data folder.
    // Returns that file's name, empty when nothing was unsaved or the copy
    // could not be written.
    QString SaveRecoveryCopy() { return FSession.SaveRecoveryCopy(); }

    // --- The recording journal and the recovery offer ---
    // The journal of this run while it holds unsaved work; null otherwise.
    const TRecordingJournal *Journal() const { return FSession.Journal(); }
    // Offers each recovery file left by an earlier run (a journal after a
    // crash, a copy after an end from outside): restore, discard or keep for
    // the next start. Runs once, when the window is ready.
    void OfferRecovery();
    // The answer the offer takes without asking (idYes restore, idNo
    // discard, idCancel keep); 0 asks.
    void SetRecoveryAnswer(int answer) { FRecoveryAnswer = answer; }
    // Rebuilds the measurement from a recovery file as unsaved work; false
    // (and the user told) when the file cannot be read.
    bool RestoreRecoveryFile(const QString &fileName);
    // Keeps the journal up to date with work that changed otherwise than by
    // a reading (a table typed in, a crystal chosen, an evaluation, a scan
    // that ended, a file added), also while a scan records: a new snapshot
    // when the measurement differs from the journal's. The journal's timer
    // runs it after a key, a click, an evaluation or the end of a scan.
    void RefreshJournal() { FSession.RefreshJournal(); }
    // The user changed something: the journal takes it in at the next two
    // ticks of its timer (the second one for a change that lands after the
    // key or click that caused it).
    void NoteWorkChanged() { FSession.NoteWorkChanged(); }
    // What the journal's timer runs every few seconds: brings the readings
    // to the disk, writes the journal anew when its file was removed or a
    // write failed (until one succeeds), and takes noted changes in.
    void KeepJournal() { FSession.KeepJournal(); }
    // The journal cannot be written: the status bar says so (and a message
    // said it once) while the recording goes on in memory.
    bool JournalFailed() const { return FSession.JournalFailed(); }
    // The recovery copy this run wrote when it was asked to end (a logout
    // that was then cancelled); empty when there is none.
    const QString &RecoveryCopy() const { return FSession.RecoveryCopy(); }

    // --- Handlers (public for the keys and the tests that drive them) ---
    void ToolButtonClick();
    void HelpButtonClick();
    void AboutButtonClick();
    void LargeDisplayButtonClick();
    void StatusButtonClick();
    void TabularChannelClick(TChannel *channel, int row);
    void DiagramCurveClick(TCurve *curve, int row);
    void DiagramStatusChange();

    // The kept zoom window of a tab and the one the diagram started with.
    TZoomWindow KeptView(int tab) const { return FSession.KeptView(tab); }
    void SetKeptView(int tab, const TZoomWindow &view) { FSession.SetKeptView(tab, view); }
    TZoomWindow DefaultView() const { return FSession.DefaultView(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormCreate();
    void BuildLayout();
    void BuildToolbar();
    void CreateForms(const QString &portOverride);
    void RetranslateUi();
    void RetranslateToolWindows();
    void FormShow();
    void StartupIdle();
    void BindStartupIdle();
    void AboutTimerTimer();
    // `receiver`: the widget the key goes to, when known.
    bool AppKeyDown(int key, Qt::KeyboardModifiers modifiers, QWidget *receiver = nullptr);
    // The diagram zoomed: the tab keeps its view.
    void KeepZoom();
    void ApplyKeptView();
    void RebuildCurves(int tab);
    void ApplyView(const TMeasurementView &view);
    QString AskFileName(bool save);
    // Tells the user that a scan is running and returns true then.
    bool RefusedWhileScanning();
    // The session's events: the link, a scan's start and end, the journal.
    void LinkStateChanged(bool lost);
    void RecordingAboutToChange(bool recording);
    void AppMinimize();
    void AppRestore();
    // The journal could not be written, or is written again: says so once.
    void JournalStateChanged(bool failed);
    // Panel 1 of the status bar: the lost link, a journal that cannot be
    // written, or the copyright.
    void ShowStatePanel();
    void SetUpUndo();
    // Brings the window to a state the undo history brought back.
    void UndoRestored(const TMeasurementView &view);
    // Texts and enabling of the undo and redo buttons and menu items.
    void UpdateUndoItems();

    TRecordingSession FSession;
    // What the window keeps of the work, for the session's files.
    std::unique_ptr<class TWindowView> FView;
    std::unique_ptr<TUndoHistory> FUndo;
    // The table's top row while an undo rebuilds its columns.
    int FUndoTopRow = 0;
    TStringRessource FMessages;

    QWidget *FSpeedPanel = nullptr;
    QToolButton *FileNewButton = nullptr;
    QToolButton *FileOpenButton = nullptr;
    QToolButton *FileSaveButton = nullptr;
    QToolButton *PrintButton = nullptr;
    QToolButton *StartButton = nullptr;
    QToolButton *ToolButton = nullptr;
    QToolButton *LargeDisplayButton = nullptr;
    QToolButton *StatusButton = nullptr;
    QToolButton *HelpButton = nullptr;
    QToolButton *AboutButton = nullptr;
    QToolButton *UndoButton = nullptr;
    QToolButton *RedoButton = nullptr;

    QTabBar *FZarnControl = nullptr;
    TTabular *FTabular = nullptr;
    TBorderLine *FBorderLine = nullptr;
    TDiagramPanel *FDiagramPanel = nullptr;
    TDiagram *FDiagram = nullptr;
    TScale *FXScale = nullptr;
    TScale *FYScale = nullptr;
    TMainStatusBar *FStatusBar = nullptr;

    TDiagramCommands *FCommands = nullptr;

    TSettingsForm *FSettingsForm = nullptr;
    TAboutBox *FAboutBox = nullptr;
    TLargeDisplayForm *FLargeDisplay = nullptr;
    TStatusForm *FStatusDisplay = nullptr;
    TBraggProperties *FBraggProperties = nullptr;
    class TToolWindowPlaces *FToolWindowPlaces = nullptr;

    QTimer FAboutTimer;
    bool FKeysEnabled = true;
    bool FStarted = false;
    bool FIdleBound = false;
    bool FShownOnce = false;
    bool FClosing = false;
    TStartState FStartState = ssCreated;
    QString FOpenFileName;
    bool FOpenByUser = false;
    // The file a load for another program showed: the caption keeps naming
    // it (the next save still asks for a name) until the work is cleared.
    QString FCaptionFileName;
    QString FOpenDialogFileName;
    TOwnedWindows FOwnedWindows;
    QTimer FIdleTimer;
    QTimer FModifiedTimer;
    std::function<void()> FFitTable;
    bool FInIdentification = false;
    bool FMinimized = false;
    // The decimal separator of the results shown in the status line and the
    // Large display: a change of language re-forms them.
    QChar FShownDecimal;
    double FRunSpacing = 0;
    void ReformShownNumbers();
    bool FJournalWarned = false;
    bool FRecoveryOffered = false;
    int FRecoveryAnswer = 0;
};
