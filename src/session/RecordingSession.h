#pragma once
// One recording session: the measurement, bound to the apparatus link (its
// readings, the start and end of scans, the silence of a scan whose lines
// stopped, the link lost and restored), the recording journal that keeps the
// work safe from a crash (snapshots and records, refreshed on every change,
// scanning or not) and the document state (save name, folder, kept view of
// each tab, the modified flag). It knows no widget: the main window shows
// it, the headless tool records through it, and both record alike.
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "measurement/RecordingJournal.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>

struct TBragg;
class TZarnSerial;

// What only the window knows of the work: the view a file keeps (zoom,
// tab, display word, status line, evaluations of the shown diagram) and
// whether the diagram's settings changed.
class TSessionView
{
public:
    virtual ~TSessionView() = default;
    virtual TMeasurementView CurrentView() = 0;
    virtual bool ViewModified() const = 0;
    virtual void SetViewModified(bool modified) = 0;
};

class TRecordingSession : public QObject
{
    Q_OBJECT
public:
    // How long the apparatus may send no status line before a scan counts
    // as silent: it sends several a second, also during a long gate.
    static constexpr int StatusLineSilenceMs = 5000;

    explicit TRecordingSession(QObject *parent = nullptr);
    ~TRecordingSession() override;
    TRecordingSession(const TRecordingSession &) = delete;
    TRecordingSession &operator=(const TRecordingSession &) = delete;

    TMeasurement &Measurement() { return FMeasurement; }
    const TMeasurement &Measurement() const { return FMeasurement; }
    TZarnSerial &Serial() { return *FSerial; }
    // The window that shows the session (null: the default view, never
    // modified, as the headless tool saves).
    void SetView(TSessionView *view) { FView = view; }
    TMeasurementView CurrentView();
    // The columns changed otherwise than by the measurement's own doing (a
    // column deleted, the representation switched): the views rebuild.
    void NotifyLayoutChanged() { emit LayoutChanged(); }

    // Binds the link's events to the session (and Unbind undoes it): the
    // readings go into the measurement and the journal, scan starts and
    // ends start and end the recording.
    void Bind();
    void Unbind();
    // What the link delivers (Bind routes it here; tests that play a scan
    // without a link call them directly): a status line, a scan's start or end.
    void ReceiveBragg(TBragg &bragg);
    void StartStop(bool start);

    // --- The recording ---
    // The apparatus started (true) or ended (false) a scan; the journal
    // takes the start before the measurement, the end after it.
    void SetRecording(bool recording);
    // Ends a recording the program stops (before loading, clearing, deleting).
    void StopMeasurement();
    // The apparatus is in the middle of a scan that is being recorded: its
    // lines come, the link is there.
    bool ScanRunning() const;
    // The apparatus's device vanished and has not come back yet.
    bool LinkLost() const { return FLinkLost; }
    // How long a recording scan may send no line before ScanSilent (and
    // ScanRunning says no more); StatusLineSilenceMs unless set.
    void SetSilenceInterval(int ms);
    // The gate time of the scan that filled a rate column, 0 when unknown
    // (given to the evaluations that weight by counts).
    static double GateTime(const TChannel &rate);
    // From here on no scan starts (the program ends; the apparatus reports
    // the scan it goes on with as a new start) and the journal is left alone.
    void SetEnding(bool ending);
    bool Ending() const { return FEnding; }

    // --- The document ---
    bool IsModified() const;
    void SetModified(bool modified);
    // The file name that presets the next save (empty: none yet).
    const QString &SaveFileName() const { return FSaveFileName; }
    void SetSaveFileName(const QString &fileName) { FSaveFileName = fileName; }
    // The folder the file dialogs start in.
    const QString &Directory() const { return FDirectory; }
    void SetDirectory(const QString &folder) { FDirectory = folder; }
    // The kept zoom window of a tab and the one the diagram starts with.
    TZoomWindow KeptView(int tab) const { return FViews[size_t(tab)]; }
    void SetKeptView(int tab, const TZoomWindow &view) { FViews[size_t(tab)] = view; }
    const std::array<TZoomWindow, ExperimentTabCount> &KeptViews() const { return FViews; }
    void SetKeptViews(const std::array<TZoomWindow, ExperimentTabCount> &views) { FViews = views; }
    TZoomWindow DefaultView() const { return FViewDefault; }
    void SetDefaultView(const TZoomWindow &view);
    // Every tab back to the default view.
    void ResetKeptViews() { FViews.fill(FViewDefault); }
    // Saves the measurement with the present view; on success the file names
    // the work, the work is no longer modified and the journal goes. Raises
    // EMeasurementFileError (the previous file intact, the work modified).
    void Save(const QString &fileName);
    // Clears the measurement and the document state and drops the journal.
    void Clear();

    // --- The journal and the recovery files ---
    // The journal of this run while it holds unsaved work; null otherwise.
    const TRecordingJournal *Journal() const { return FJournal.get(); }
    // The folder the journal and the recovery copies go to (RecoveryFolder()
    // as it is at the time, unless set).
    QString JournalFolder() const { return FJournalFolder.isEmpty() ? RecoveryFolder() : FJournalFolder; }
    void SetJournalFolder(const QString &folder) { FJournalFolder = folder; }
    // The journal cannot be written: the recording goes on in memory and
    // the journal is tried again every few seconds.
    bool JournalFailed() const { return FJournalFailed; }
    // Starts the journal anew with the work as it is now (or as given).
    void StartJournal(const QByteArray &snapshot = QByteArray());
    // A new snapshot when the work differs from the journal's.
    void RefreshJournal();
    // The user changed something: the journal takes it in at the next two
    // ticks of its timer (the second one for a change that lands after the
    // key or click that caused it).
    void NoteWorkChanged() { FJournalChecks = 2; }
    // What the journal's timer runs every few seconds: brings the readings
    // to the disk, writes the journal anew when its file was removed or a
    // write failed (until one succeeds), and takes noted changes in.
    void KeepJournal();
    // Removes this run's journal and its recovery copy (the work was saved,
    // cleared, or is held elsewhere).
    void DropJournal();
    // Writes unsaved work to a recovery copy of its own (the program is ended
    // from outside and cannot ask); the copy replaces the journal. Returns
    // its name, empty when nothing was unsaved or it could not be written.
    QString SaveRecoveryCopy();
    const QString &RecoveryCopy() const { return FRecoveryCopy; }
    // Rebuilds the measurement from a recovery file (a journal or a copy) as
    // unsaved work into `view`; raises EZarnError when it cannot be read
    // (the measurement is then empty). The file itself is left alone.
    TJournalReport RestoreFile(const QString &fileName, TMeasurementView &view);
    // After a restore: the work is unsaved (no save name) and safe in this
    // run's own journal, so the restored file goes.
    void AdoptRestoredFile(const QString &fileName);

signals:
    // A status line from the apparatus, recorded or not (for the displays).
    void Reading(const TBragg &bragg);
    // The measurement took that status line in (recorded it when a scan records).
    void ReadingTaken(const TBragg &bragg);
    // A scan started (true) or ended (false); emitted before the change.
    void RecordingAboutToChange(bool recording);
    void RecordingChanged(bool recording);
    // The columns changed: table, scales and curves are rebuilt.
    void LayoutChanged();
    // The link was lost (true) or is back (false).
    void LinkStateChanged(bool lost);
    // A recording scan sent no line for StatusLineSilenceMs.
    void ScanSilent();
    void ModifiedChanged(bool modified);
    // The journal could not be written (true) or is written again (false).
    void JournalStateChanged(bool failed);

private:
    void JournalRecordingChanged(bool recording);
    void JournalReading(const TBragg &bragg);
    void JournalWritten(bool ok);
    QByteArray SnapshotBytes();

    TMeasurement FMeasurement;
    std::unique_ptr<TZarnSerial> FSerial;
    TSessionView *FView = nullptr;
    bool FLinkLost = false;
    bool FEnding = false;
    QDeadlineTimer FScanLineDeadline;
    int FSilenceMs = StatusLineSilenceMs;
    QTimer FSilenceTimer;

    QString FSaveFileName;
    QString FDirectory;
    std::array<TZoomWindow, ExperimentTabCount> FViews{};
    TZoomWindow FViewDefault;

    QString FJournalFolder;
    std::unique_ptr<TRecordingJournal> FJournal;
    QTimer FJournalTimer;
    bool FJournalFailed = false;
    quint32 FJournalState = 0;
    int FJournalChecks = 0;
    QString FRecoveryCopy;
    quint32 FRecoveryCopyState = 0;
};
