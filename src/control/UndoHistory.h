#pragma once
// The undo history of the open measurement: every edit the user makes is one
// step that can be undone and redone, on a QUndoStack (its clean state is the
// saved state, its texts name the steps).
//
// A step keeps the document before and after the edit as the bytes of a
// measurement file (the window's evaluations and status line included), so
// that undo and redo bring back exactly what saving would have written.
// Readings of the apparatus are no edits and are never undone: the history
// logs every scan start, reading and end as it comes, and a state brought
// back gets every reading recorded since that state was taken, replayed
// through the measurement's own recording. An undo during a scan therefore
// takes back the edit and keeps every reading, and the scan goes on in its
// column.
//
// The history knows no widget: the window tells it of edits and readings,
// and hands it what it keeps of the document besides the measurement.
#include "link/Bragg.h"
#include "measurement/MeasurementFile.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <functional>
#include <memory>
#include <vector>

// One state of the document as a step keeps it.
struct TUndoState
{
    QByteArray File;        // the measurement file of that state
    bool Recording = false; // a scan recorded into the last rate column then
    std::size_t Events = 0; // the recording events logged before it was taken
};

class TUndoHistory : public QObject
{
    Q_OBJECT
public:
    // The most steps kept; the oldest go first.
    static constexpr int StepLimit = 100;
    // With no step to undo, the reading log starts anew from the present
    // state once it holds this many events (a classroom run records all day).
    static constexpr std::size_t RebaseEvents = 20000;

    explicit TUndoHistory(TMeasurement &measurement, QObject *parent = nullptr);
    ~TUndoHistory() override;

    // What the window keeps of the document besides the measurement (its
    // evaluations and status line), as a file would hold it now.
    std::function<TMeasurementView()> OnView;
    // A state is about to be brought back: whatever points at the
    // measurement's columns (curves, evaluations, the table) lets go.
    std::function<void()> OnBeforeRestore;
    // A state was brought back; `view` holds its evaluation records and status
    // line as the file had them.
    std::function<void(const TMeasurementView &view)> OnRestored;
    // An undo or redo is complete: the history stands at its new step (and
    // AtSavedState tells whether that is the saved state).
    std::function<void()> OnSettled;

    // Starts a new history on the document as it is now (after a clear, a
    // fresh load, a restore after a crash); the state is the saved one.
    // `saved`: false for work nobody saved (a restored journal).
    void Reset(bool saved = true);
    // The user made an edit, `text` names it: one step from the state before
    // (the last one taken, with the readings since) to the present one. An
    // edit that changed nothing gives no step. Ignored while a state is
    // being brought back or the history is paused.
    void Record(const QString &text);
    // Something followed by itself from the last edit or undo (a line fit
    // fitted again to the values now in its table): the present state is
    // taken in as the state of that point of the history.
    void Amend();
    // The present state was saved: a return to it by undo or redo is unmodified.
    void SetSaved();
    // Whether the present state is the saved one as far as the history knows.
    bool AtSavedState() const;

    // The recording: a scan starts or ends, a status record reached the measurement.
    void NoteRecording(bool recording);
    void NoteReading(const TBragg &bragg);

    void Undo();
    void Redo();
    bool CanUndo() const { return FStack.canUndo(); }
    bool CanRedo() const { return FStack.canRedo(); }
    QString UndoText() const { return FStack.undoText(); }
    QString RedoText() const { return FStack.redoText(); }
    int Count() const { return FStack.count(); }
    QUndoStack &Stack() { return FStack; }

    // A state is being brought back (the edits it causes are no steps).
    bool Restoring() const { return FRestoring; }
    // Edits are not recorded while a pause lives (a load, a clear).
    class TPause
    {
    public:
        explicit TPause(TUndoHistory &history) : FHistory(history) { ++FHistory.FPaused; }
        ~TPause() { --FHistory.FPaused; }
        TPause(const TPause &) = delete;
        TPause &operator=(const TPause &) = delete;

    private:
        TUndoHistory &FHistory;
    };

    // The present state as a step would keep it (tests, benchmarks).
    std::shared_ptr<TUndoState> Capture() const;
    // Brings back a state with every reading logged since it was taken.
    void Restore(const std::shared_ptr<TUndoState> &state);

signals:
    // Undo or redo brought back a state; the texts and enabling may have changed.
    void Changed();

private:
    friend class TUndoStep;
    struct TEvent
    {
        enum TKind : quint8 { Start, Reading, End } Kind;
        TBragg Bragg;
    };

    TMeasurement &FMeasurement;
    QUndoStack FStack;
    // The state the present one was built on: the last one taken or brought back.
    std::shared_ptr<TUndoState> FCurrent;
    std::vector<TEvent> FEvents;
    bool FRestoring = false;
    int FPaused = 0;
    // A reading since the save: the saved state cannot come back.
    bool FSavedLost = false;
};

// "Undo <step>" / "Redo <step>" in the present language, or the bare word
// when there is nothing to undo or redo (or no history).
QString UndoStepText(const TUndoHistory *history, bool redo);
