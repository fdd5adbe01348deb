#pragma once
// The receive thread of TZarnSerial and the hand-over of the identification.
// Only the component creates and ends these; callers use ZarnSerial.h.
#include "link/Bragg.h"
#include "link/LineCutter.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <set>
#include <string>
#include <mutex>

class TSerialDevice;
class TZarnSerial;

// An automatically resetting event that also carries the identification:
// the thread offers every identification it reads, and one is stored only
// while none is waiting to be collected.
class TIdentificationEvent
{
public:
    // Stores `identification` and sets the event unless it is set already.
    void Offer(const QString &identification);
    void Reset();
    // Waits up to `timeoutMs` for the event; when it was set, resets it and
    // answers true.
    bool WaitFor(int timeoutMs);
    QString Identification() const;

private:
    mutable std::mutex FMutex;
    std::condition_variable FChanged;
    bool FSet = false;
    QString FIdentification;
};

class TZarnSerialThread final : public QThread, private TBraggParser::TSink
{
public:
    static constexpr int PollIntervalMs = 10;
    // While the device is away it is looked for again this often.
    static constexpr int ReopenIntervalMs = 100;

    TZarnSerialThread(TZarnSerial *owner, std::shared_ptr<TSerialDevice> device,
                      std::shared_ptr<TIdentificationEvent> identification, const QString &port, qint32 baudrate,
                      bool suspendReading);
    ~TZarnSerialThread() override;

    void SetSuspendReading(bool suspend);
    // Posts the message that ends the running state (see TZarnSerial::Send).
    void PostResetRunning() { FMessages.fetch_add(1); }
    // Purges and closes the device once the thread is out of it.
    void ShutDevice();

    bool Started() const { return FStarted.load(); }
    bool Ended() const { return FEnded.load(); }

    // Owner thread only: the component stopped this thread while one of its
    // handlers ran; no event may reach the component any more.
    void Retire() { FRetired = true; }

protected:
    void run() override;

private:
    void ParseLine(std::string_view line);
    bool TakeMessages();
    bool MessageWaiting() const { return FMessages.load() > 0; }
    void ReadDevice();
    void ConnectionChanged(bool connected);
    template<class Handler>
    void Synchronize(Handler &&handler);
    template<class Event, class... Args>
    void Raise(const Event &event, Args &&...args);
    // Owner thread only: tells, once per kind, of an exception a handler let out.
    void ReportHandlerFailure();

    void Identified(std::string_view identification) override;
    void StartStop(bool start) override;
    void ReceiveBragg(TBragg &bragg) override;

    TZarnSerial *const FOwner;
    std::set<std::string> FReportedFailures;
    const std::shared_ptr<TSerialDevice> FDevice;
    const std::shared_ptr<TIdentificationEvent> FIdentification;
    const QString FPort;
    const qint32 FBaudrate;

    // Held by the thread around every use of the device, so that the owner
    // knows when the thread is out of it.
    std::mutex FDeviceMutex;
    std::atomic<bool> FSuspendReading;
    std::atomic<bool> FStarted{false};
    std::atomic<bool> FEnded{false};
    std::atomic<int> FMessages{0};
    bool FRetired = false; // owner thread only

    // Receive-thread state.
    TLineCutter FCutter;
    TBraggParser FParser;
    bool FConnected = true;
    int FSinceReopen = 0;
    // The first line after the device was opened may be the rest of a line
    // the apparatus was half-way through: its characters sit at other
    // positions, and a digit there would read as a start or a stop.
    bool FFirstLine = true;
};
