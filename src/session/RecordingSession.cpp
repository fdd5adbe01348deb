#include "session/RecordingSession.h"

#include "measurement/BraggParams.h"
#include "link/Bragg.h"
#include "link/ZarnSerial.h"

#include <QFileInfo>

TRecordingSession::TRecordingSession(QObject *parent) : QObject(parent), FSerial(std::make_unique<TZarnSerial>())
{
    FMeasurement.OnLayoutChange = [this] { emit LayoutChanged(); };
    FMeasurement.OnSend = [this](const QString &line) { FSerial->Send(line); };
    FSilenceTimer.setSingleShot(true);
    FSilenceTimer.setInterval(StatusLineSilenceMs);
    connect(&FSilenceTimer, &QTimer::timeout, this, [this] {
        if (FMeasurement.Recording() && !FEnding)
            emit ScanSilent();
    });
    // Readings that pause (a lost link) still reach the disk in time, work
    // done between scans and during them reaches the journal, and a journal
    // that cannot be written is tried again.
    FJournalTimer.setInterval(TRecordingJournal::SyncIntervalMs / 3);
    connect(&FJournalTimer, &QTimer::timeout, this, [this] { KeepJournal(); });
    FJournalTimer.start();
}

TRecordingSession::~TRecordingSession()
{
    FJournalTimer.stop();
    FSilenceTimer.stop();
    Unbind();
    FSerial->Close();
    FMeasurement.OnLayoutChange = nullptr;
    FMeasurement.OnSend = nullptr;
}

void TRecordingSession::Bind()
{
    FSerial->OnReceiveBragg = [this](TBragg &bragg) { ReceiveBragg(bragg); };
    FSerial->OnStartStop = [this](bool start) { StartStop(start); };
    FSerial->OnConnectionLost = [this] {
        FLinkLost = true;
        emit LinkStateChanged(true);
    };
    FSerial->OnConnectionRestored = [this] {
        FLinkLost = false;
        emit LinkStateChanged(false);
    };
}

void TRecordingSession::Unbind()
{
    FSerial->OnReceiveBragg = nullptr;
    FSerial->OnStartStop = nullptr;
    FSerial->OnConnectionLost = nullptr;
    FSerial->OnConnectionRestored = nullptr;
}

TMeasurementView TRecordingSession::CurrentView()
{
    if (FView)
        return FView->CurrentView();
    TMeasurementView view;
    view.Zoom = FViews;
    return view;
}

// --- The recording ---

void TRecordingSession::ReceiveBragg(TBragg &bragg)
{
    FScanLineDeadline.setRemainingTime(FSilenceMs);
    if (FMeasurement.Recording())
        FSilenceTimer.start();
    emit Reading(bragg);
    FMeasurement.ReceiveBragg(bragg);
    emit ReadingTaken(bragg);
    JournalReading(bragg);
}

void TRecordingSession::StartStop(bool start)
{
    FScanLineDeadline.setRemainingTime(FSilenceMs);
    // A program that ends keeps no scan the apparatus goes on with: its
    // work is in the recovery copy already.
    if (start && FEnding)
        return;
    SetRecording(start);
}

void TRecordingSession::SetRecording(bool recording)
{
    emit RecordingAboutToChange(recording);
    // The journal holds the measurement as the scan finds it, then every
    // reading; its end reaches the disk once the scan has ended.
    if (recording)
        JournalRecordingChanged(true);
    FMeasurement.SetRecording(recording);
    if (recording)
        FSilenceTimer.start();
    else
        FSilenceTimer.stop();
    if (!recording)
        JournalRecordingChanged(false);
    emit RecordingChanged(recording);
}

void TRecordingSession::StopMeasurement()
{
    if (FMeasurement.Recording())
        SetRecording(false);
}

bool TRecordingSession::ScanRunning() const
{
    // The apparatus reports its state several times a second: a recording
    // whose lines stopped (the apparatus switched off, the line gone) has
    // no scan left to cut.
    return FMeasurement.Recording() && !FLinkLost && !FScanLineDeadline.hasExpired();
}

double TRecordingSession::GateTime(const TChannel &rate)
{
    const auto *scan = dynamic_cast<const TBraggParams *>(rate.AttachedObject());
    return scan ? scan->dt : 0.0;
}

void TRecordingSession::SetSilenceInterval(int ms)
{
    FSilenceMs = ms;
    FSilenceTimer.setInterval(ms);
}

void TRecordingSession::SetEnding(bool ending)
{
    FEnding = ending;
    if (ending)
        FJournalTimer.stop();
}

// --- The document ---

bool TRecordingSession::IsModified() const
{
    return (FView && FView->ViewModified()) || FMeasurement.IsModified();
}

void TRecordingSession::SetModified(bool modified)
{
    if (FView)
        FView->SetViewModified(modified);
    FMeasurement.SetModified(modified);
    emit ModifiedChanged(modified);
}

void TRecordingSession::SetDefaultView(const TZoomWindow &view)
{
    FViewDefault = view;
    FViews.fill(view);
}

void TRecordingSession::Save(const QString &fileName)
{
    SaveMeasurementFile(fileName, FMeasurement, CurrentView());
    FSaveFileName = fileName;
    FDirectory = QFileInfo(fileName).absolutePath();
    SetModified(false);
    DropJournal();
}
