#include "link/ZarnSerialThread.h"

#include "link/SerialDevice.h"
#include "link/ZarnSerial.h"

#include <QMetaObject>
#include <QtGlobal>

#include <cxxabi.h>
#include <exception>
#include <typeinfo>

#include <cerrno>
#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

void TIdentificationEvent::Offer(const QString &identification)
{
    {
        std::lock_guard lock(FMutex);
        if (FSet)
            return; // the one waiting to be collected stays
        FIdentification = identification;
        FSet = true;
    }
    FChanged.notify_all();
}

void TIdentificationEvent::Reset()
{
    std::lock_guard lock(FMutex);
    FSet = false;
}

bool TIdentificationEvent::WaitFor(int timeoutMs)
{
    std::unique_lock lock(FMutex);
    if (!FChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return FSet; }))
        return false;
    FSet = false;
    return true;
}

QString TIdentificationEvent::Identification() const
{
    std::lock_guard lock(FMutex);
    return FIdentification;
}

TZarnSerialThread::TZarnSerialThread(TZarnSerial *owner, std::shared_ptr<TSerialDevice> device,
                                     std::shared_ptr<TIdentificationEvent> identification, const QString &port,
                                     qint32 baudrate, bool suspendReading)
    : FOwner(owner), FDevice(std::move(device)), FIdentification(std::move(identification)), FPort(port),
      FBaudrate(baudrate), FSuspendReading(suspendReading)
{}

TZarnSerialThread::~TZarnSerialThread()
{
    requestInterruption();
    wait();
}

void TZarnSerialThread::SetSuspendReading(bool suspend)
{
    FSuspendReading.store(suspend);
    if (suspend) {
        std::lock_guard lock(FDeviceMutex); // taken once the thread is out of its read
    }
}

void TZarnSerialThread::ShutDevice()
{
    std::lock_guard lock(FDeviceMutex);
    FDevice->Purge();
    FDevice->Close();
}

void TZarnSerialThread::run()
{
    // One step below normal, for this thread alone: the GUI stays responsive
    // while lines arrive. Raising the nice value needs no privilege.
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), nice + 1);

    FParser.ResetRunning();
    FStarted.store(true);
    while (!isInterruptionRequested()) {
        if (TakeMessages())
            FParser.ResetRunning();
        if (!FSuspendReading.load()) {
            ReadDevice();
            if (FCutter.Pending())
                FCutter.Cut([this](std::string_view line) { ParseLine(line); },
                            [this] { return MessageWaiting() || isInterruptionRequested(); });
        }
        msleep(PollIntervalMs);
    }
    FEnded.store(true);
}

bool TZarnSerialThread::TakeMessages()
{
    return FMessages.exchange(0) > 0;
}

void TZarnSerialThread::ReadDevice()
{
    bool lost = false;
    bool restored = false;
    {
        std::lock_guard lock(FDeviceMutex);
        if (FSuspendReading.load() || isInterruptionRequested())
            return;
        if (FConnected) {
            const TSerialDevice::TReadResult read = FDevice->Read(FCutter.FreeSpace(), FCutter.FreeSize());
            if (read.Count > 0)
                FCutter.Added(read.Count);
            if (read.Lost) {
                FDevice->Close();
                lost = true;
            }
        } else if (++FSinceReopen * PollIntervalMs >= ReopenIntervalMs) {
            FSinceReopen = 0;
            restored = FDevice->Open(FPort, FBaudrate) == TSerialDevice::TOpenResult::Opened;
        }
    }
    if (lost) {
        // The lines read so far are cut and delivered as usual; only the
        // unfinished one is dropped once the device is back.
        FConnected = false;
        FSinceReopen = 0;
        ConnectionChanged(false);
    }
    if (restored) {
        FConnected = true;
        FCutter.Clear();
        FFirstLine = true;
        ConnectionChanged(true);
    }
}

void TZarnSerialThread::ParseLine(std::string_view line)
{
    // Every line of the apparatus begins with its identification; a first
    // line without it is a piece, and is dropped.
    if (FFirstLine) {
        FFirstLine = false;
        if (!line.starts_with(BraggIdentificationPrefix))
            return;
    }
    FParser.ParseLine(line, *this);
}

template<class Handler>
void TZarnSerialThread::Synchronize(Handler &&handler)
{
    // The thread waits until the owner thread has run the call; the record
    // handed over therefore is not written while a handler reads it.
    QMetaObject::invokeMethod(
        FOwner,
        [this, &handler] {
            if (!FRetired)
                handler(*FOwner);
        },
        Qt::BlockingQueuedConnection);
}

template<class Event, class... Args>
void TZarnSerialThread::Raise(const Event &event, Args &&...args)
{
    // Runs on the owner thread. An exception from a handler must not end the
    // thread and silence the link, so it ends here.
    if (FOwner->FClosing || !event)
        return;
    ++FOwner->FHandlerDepth;
    try {
        event(std::forward<Args>(args)...);
    } catch (...) {
        ReportHandlerFailure();
    }
    --FOwner->FHandlerDepth;
}

void TZarnSerialThread::ReportHandlerFailure()
{
    // Called inside the handler's catch block: the exception is current.
    // A handler that fails on every line would flood the log, so each kind
    // (type and message) is told once per connection.
    std::string kind = "unknown type";
    if (const std::type_info *type = abi::__cxa_current_exception_type()) {
        int status = 0;
        std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                     std::free);
        kind = status == 0 && name ? name.get() : type->name();
    }
    std::string what;
    try {
        throw;
    } catch (const std::exception &e) {
        what = e.what();
    } catch (...) {}
    const std::string key = kind + '\n' + what;
    if (!FReportedFailures.insert(key).second)
        return;
    if (what.empty())
        qWarning("Serial link: an event handler threw an exception of type %s; the link goes on", kind.c_str());
    else
        qWarning("Serial link: an event handler threw %s (%s); the link goes on", kind.c_str(), what.c_str());
}

void TZarnSerialThread::ConnectionChanged(bool connected)
{
    Synchronize([this, connected](TZarnSerial &owner) {
        owner.FConnected = connected;
        Raise(connected ? owner.OnConnectionRestored : owner.OnConnectionLost);
    });
}

void TZarnSerialThread::Identified(std::string_view identification)
{
    FIdentification->Offer(QString::fromLatin1(identification.data(), static_cast<qsizetype>(identification.size())));
}

void TZarnSerialThread::StartStop(bool start)
{
    Synchronize([this, start](TZarnSerial &owner) { Raise(owner.OnStartStop, start); });
}

void TZarnSerialThread::ReceiveBragg(TBragg &bragg)
{
    Synchronize([this, &bragg](TZarnSerial &owner) { Raise(owner.OnReceiveBragg, bragg); });
}
