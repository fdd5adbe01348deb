#include "link/ZarnSerial.h"

#include "link/SerialDevice.h"
#include "link/ZarnSerialThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <algorithm>

namespace {

constexpr int IdentificationRounds = 20;
constexpr int IdentificationRoundMs = 100;
// How long a wait sleeps between two rounds of event processing.
constexpr int WaitSliceMs = 1;

QString BaudrateError(const QString &port, qint32 baudrate)
{
    return QStringLiteral("Unable to set port %1 to %2 bit/s").arg(port).arg(baudrate);
}

} // namespace

TZarnSerial::TZarnSerial(QObject *owner)
    : QObject(owner), FIdentificationEvent(std::make_shared<TIdentificationEvent>())
{}

TZarnSerial::~TZarnSerial()
{
    Close();
    ReapRetired(true);
}

template<class Done>
void TZarnSerial::WaitProcessingEvents(Done done)
{
    // The thread's synchronised calls run only while this thread processes
    // its events, so a wait that blocked here would never end.
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (done())
            break;
        QThread::msleep(WaitSliceMs);
    }
}

bool TZarnSerial::IsOpen() const
{
    return FThread != nullptr;
}

void TZarnSerial::Open()
{
    if (IsOpen())
        return;
    ReapRetired(false);

    auto device = std::make_shared<TTermiosDevice>();
    switch (device->Open(FCommPort, FBaudrate)) {
    case TSerialDevice::TOpenResult::Opened: break;
    case TSerialDevice::TOpenResult::CannotOpen: throw ESerialError(QStringLiteral("Error opening port ") + FCommPort);
    case TSerialDevice::TOpenResult::NotSerial: throw ESerialError(QStringLiteral("File handle is not a comm handle"));
    case TSerialDevice::TOpenResult::BadSettings: throw ESerialError(BaudrateError(FCommPort, FBaudrate));
    }

    FIdentificationEvent->Reset();
    std::unique_ptr<TZarnSerialThread> thread;
    try {
        thread = std::make_unique<TZarnSerialThread>(this, device, FIdentificationEvent, FCommPort, FBaudrate,
                                                     FSuspendReading);
        thread->start(QThread::LowPriority);
    } catch (const std::exception &) {
        thread.reset();
    }
    if (!thread || !thread->isRunning())
        throw ESerialError(QStringLiteral("Unable to create Serial thread")); // the device closes with its last owner

    FDevice = std::move(device);
    FThread = thread.release();
    FConnected = true;
    TZarnSerialThread *const started = FThread;
    WaitProcessingEvents([started] { return started->Started(); });
}

void TZarnSerial::Close()
{
    if (!IsOpen() || FClosing)
        return;
    StopThread();
    FDevice.reset();
    FConnected = false;
    ReapRetired(false);
}

void TZarnSerial::StopThread()
{
    TZarnSerialThread *const thread = FThread;
    FClosing = true;
    thread->requestInterruption();
    if (FHandlerDepth > 0) {
        // Called from one of our handlers: the thread waits for that very
        // handler, so it cannot be waited for here. It ends on its own once
        // the handler returns and is freed later; no event reaches us from it.
        thread->Retire();
        thread->ShutDevice();
        FRetired.push_back(thread);
    } else {
        WaitProcessingEvents([thread] { return thread->Ended(); });
        thread->wait();
        thread->ShutDevice();
        delete thread;
    }
    FThread = nullptr;
    FClosing = false;
}

void TZarnSerial::ReapRetired(bool wait)
{
    if (wait && FHandlerDepth == 0) {
        for (TZarnSerialThread *thread : FRetired)
            WaitProcessingEvents([thread] { return thread->Ended(); });
    }
    FRetired.erase(std::remove_if(FRetired.begin(), FRetired.end(),
                                  [](TZarnSerialThread *thread) {
                                      if (!thread->Ended())
                                          return false;
                                      delete thread;
                                      return true;
                                  }),
                   FRetired.end());
}

void TZarnSerial::SetBaudrate(qint32 baudrate)
{
    if (baudrate == FBaudrate)
        return;
    // A rate no device takes leaves the port as it is.
    if (!IsSupportedBaudrate(baudrate))
        throw ESerialError(BaudrateError(FCommPort, baudrate));
    Close();
    FBaudrate = baudrate;
    Open();
}

void TZarnSerial::SetSuspendReading(bool suspend)
{
    FSuspendReading = suspend;
    if (FThread)
        FThread->SetSuspendReading(suspend);
}

QString TZarnSerial::WaitForIdentification()
{
    const QString error = QStringLiteral("ERROR");
    if (!IsOpen())
        return error;
    FIdentificationEvent->Reset();
    for (int round = 0; round < IdentificationRounds; ++round) {
        const QDeadlineTimer deadline(IdentificationRoundMs);
        do {
            if (FIdentificationEvent->WaitFor(WaitSliceMs))
                return FIdentificationEvent->Identification();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            if (!IsOpen())
                return error; // closed by an event handled meanwhile
        } while (!deadline.hasExpired());
    }
    return error;
}

QString TZarnSerial::Identification() const
{
    return FIdentificationEvent->Identification();
}

void TZarnSerial::Send(const QString &text)
{
    // The line itself has no meaning to the thread: taking it ends the
    // running state, and the apparatus is not sent anything.
    Q_UNUSED(text);
    if (FThread)
        FThread->PostResetRunning();
}
