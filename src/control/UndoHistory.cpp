#include "control/UndoHistory.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QUndoCommand>

// One edit: the states before and after it. Neighbouring steps share the
// state between them, so that a state taken in later (Amend) is the one both
// bring back.
class TUndoStep : public QUndoCommand
{
public:
    TUndoStep(TUndoHistory &history, const QString &text, std::shared_ptr<TUndoState> before,
              std::shared_ptr<TUndoState> after)
        : QUndoCommand(text), FHistory(history), FBefore(std::move(before)), FAfter(std::move(after))
    {}
    // The edit itself was made by the user; only a redo brings it back.
    void redo() override
    {
        if (FDone) {
            FDone = false;
            return;
        }
        FHistory.Restore(FAfter);
    }
    void undo() override { FHistory.Restore(FBefore); }

private:
    TUndoHistory &FHistory;
    std::shared_ptr<TUndoState> FBefore, FAfter;
    bool FDone = true;
};

TUndoHistory::TUndoHistory(TMeasurement &measurement, QObject *parent) : QObject(parent), FMeasurement(measurement)
{
    FStack.setUndoLimit(StepLimit);
}

TUndoHistory::~TUndoHistory() = default;

std::shared_ptr<TUndoState> TUndoHistory::Capture() const
{
    auto state = std::make_shared<TUndoState>();
    QBuffer buffer(&state->File);
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, FMeasurement, OnView ? OnView() : TMeasurementView{});
    state->Recording = FMeasurement.Recording();
    state->Events = FEvents.size();
    return state;
}

void TUndoHistory::Reset(bool saved)
{
    FStack.clear();
    FEvents.clear();
    FSavedLost = !saved;
    FCurrent = Capture();
    emit Changed();
}

void TUndoHistory::Record(const QString &text)
{
    if (FRestoring || FPaused > 0)
        return;
    if (!FCurrent) {
        Reset();
        return;
    }
    std::shared_ptr<TUndoState> after = Capture();
    // An edit that changed nothing (a deleted empty cell, a value typed over
    // with itself) is no step; readings since make it one that brings them
    // along, which is what the state then is.
    if (after->File == FCurrent->File && after->Events == FCurrent->Events) {
        FCurrent->Recording = after->Recording;
        return;
    }
    std::shared_ptr<TUndoState> before = FCurrent;
    FCurrent = after;
    FStack.push(new TUndoStep(*this, text, std::move(before), std::move(after)));
    emit Changed();
}

void TUndoHistory::Amend()
{
    if (FRestoring || FPaused > 0 || !FCurrent)
        return;
    *FCurrent = *Capture();
}

void TUndoHistory::SetSaved()
{
    FSavedLost = false;
    FStack.setClean();
    // The saved state holds every reading so far.
    if (FCurrent)
        *FCurrent = *Capture();
}

bool TUndoHistory::AtSavedState() const
{
    return !FSavedLost && FStack.isClean();
}

void TUndoHistory::NoteRecording(bool recording)
{
    FEvents.push_back({recording ? TEvent::Start : TEvent::End, TBragg{}});
    // A scan that starts gives the work its column.
    if (recording)
        FSavedLost = true;
}

void TUndoHistory::NoteReading(const TBragg &bragg)
{
    if (!FMeasurement.Recording())
        return;
    FEvents.push_back({TEvent::Reading, bragg});
    // Readings are never undone: the state saved before them cannot come back.
    FSavedLost = true;
    if (FStack.count() == 0 && FEvents.size() >= RebaseEvents && !FRestoring) {
        FEvents.clear();
        FCurrent = Capture();
    }
}

void TUndoHistory::Undo()
{
    if (!FStack.canUndo())
        return;
    FStack.undo();
    if (OnSettled)
        OnSettled();
    emit Changed();
}

void TUndoHistory::Redo()
{
    if (!FStack.canRedo())
        return;
    FStack.redo();
    if (OnSettled)
        OnSettled();
    emit Changed();
}

void TUndoHistory::Restore(const std::shared_ptr<TUndoState> &state)
{
    FRestoring = true;
    if (OnBeforeRestore)
        OnBeforeRestore();
    TMeasurement &m = FMeasurement;
    // The state is rebuilt as a journal is: no line goes to the apparatus and
    // the window rebuilds once at the end.
    const auto send = std::move(m.OnSend);
    const auto layout = std::move(m.OnLayoutChange);
    m.OnSend = nullptr;
    m.OnLayoutChange = nullptr;
    const bool live = m.Recording();
    TMeasurementView view;
    try {
        m.StopMeasurement();
        m.ClearChannels();
        QBuffer buffer;
        buffer.setData(state->File);
        buffer.open(QIODevice::ReadOnly);
        ReadMeasurement(buffer, m, view);
        if (state->Recording)
            m.ResumeRecording();
        for (std::size_t i = state->Events; i < FEvents.size(); ++i) {
            const TEvent &event = FEvents[i];
            switch (event.Kind) {
            case TEvent::Start: m.SetRecording(true); break;
            case TEvent::End: m.SetRecording(false); break;
            case TEvent::Reading: m.ReceiveBragg(event.Bragg); break;
            }
        }
        // The recording goes on as it did (the log holds each change of it).
        if (m.Recording() != live) {
            if (live)
                m.ResumeRecording();
            else
                m.StopMeasurement();
        }
    } catch (...) {
        m.OnSend = send;
        m.OnLayoutChange = layout;
        FRestoring = false;
        throw;
    }
    m.OnSend = send;
    m.OnLayoutChange = layout;
    FCurrent = state;
    if (OnRestored)
        OnRestored(view);
    FRestoring = false;
}

QString UndoStepText(const TUndoHistory *history, bool redo)
{
    const auto text = [](const char *source) { return QCoreApplication::translate("TMainForm", source); };
    const QString step = !history ? QString() : redo ? history->RedoText() : history->UndoText();
    if (step.isEmpty())
        return redo ? text(QT_TRANSLATE_NOOP("TMainForm", "&Redo")) : text(QT_TRANSLATE_NOOP("TMainForm", "&Undo"));
    // The step keeps the source text, so that it reads in the language of the moment.
    QString name = text(step.toLatin1().constData());
    name.remove(QLatin1Char('&'));
    return (redo ? text(QT_TRANSLATE_NOOP("TMainForm", "&Redo %1")) : text(QT_TRANSLATE_NOOP("TMainForm", "&Undo %1")))
        .arg(name);
}
