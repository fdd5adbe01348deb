#pragma once
// The component through which the program talks to the apparatus: it opens
// one serial port, runs a receive thread that cuts the byte stream into
// CR LF lines and reads each status line, and delivers what it read as
// events on the thread that owns the component (the main thread).
//
// The thread waits while an event handler runs, so a handler may read the
// record in place but must not keep a reference beyond the call. Every wait
// of the component (Open, Close, WaitForIdentification) keeps processing the
// owner thread's events, so these calls never deadlock with the thread.
// The owner thread needs a QCoreApplication; a handler may call Close (the
// thread then ends as soon as the handler returns) but must not destroy the
// component it was called by.
#include "link/Bragg.h"
#include "common/ZarnErrors.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TSerialDevice;
class TZarnSerialThread;
class TIdentificationEvent;

// Raised by Open (and so by the Baudrate setter) with one of the texts below.
class ESerialError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

using TReceiveBraggEvent = std::function<void(TBragg &Bragg)>;
using TStartStopEvent = std::function<void(bool Start)>;
using TConnectionEvent = std::function<void()>;

class TZarnSerial : public QObject
{
public:
    static constexpr qint32 DefaultBaudrate = 9600;

    explicit TZarnSerial(QObject *owner = nullptr);
    ~TZarnSerial() override;
    TZarnSerial(const TZarnSerial &) = delete;
    TZarnSerial &operator=(const TZarnSerial &) = delete;

    // The port name: a device path, or "COM1".."COM9" for /dev/ttyS0..8.
    // A new name takes effect at the next Open.
    const QString &CommPort() const { return FCommPort; }
    void SetCommPort(const QString &port) { FCommPort = port; }

    qint32 Baudrate() const { return FBaudrate; }
    // A different rate closes the port, stores the rate and opens the port
    // again, also when it was closed before; ESerialError may escape. A rate
    // the port layer does not know raises ESerialError at once and changes
    // nothing; one the device does not take fails the new Open.
    void SetBaudrate(qint32 baudrate);

    // Opens the port exclusively, configures it and starts the receive
    // thread. Does nothing when open. Raises ESerialError with
    // "Error opening port " + CommPort, "File handle is not a comm handle",
    // "Unable to set port " + CommPort + " to " + Baudrate + " bit/s" (the
    // device did not take the rate or the line settings) or "Unable to
    // create Serial thread".
    void Open();
    // Stops the thread, purges and closes the port. Does nothing when closed.
    void Close();
    // Open was called and Close was not; the device may still be away for a
    // while (see IsConnected).
    bool IsOpen() const;
    // The device answers: false from the moment the thread found it gone
    // until it has opened it again.
    bool IsConnected() const { return FConnected; }

    // While set the thread does not touch the port, so that the firmware
    // transfer sees every byte. Once this returns with true, the thread is
    // out of its last read.
    bool SuspendReading() const { return FSuspendReading; }
    void SetSuspendReading(bool suspend);

    // Waits up to about 2 s for an identification line that arrives after
    // the call; "ERROR" at once when closed, or when none arrived.
    QString WaitForIdentification();
    // The identification last stored by the thread ("Zarn2.0"), empty before the first.
    QString Identification() const;

    // Hands a line to the receive thread. The only line the program hands
    // over is "S": the measurement was ended, so the next running line
    // reports a start again. Nothing is written to the port.
    void Send(const QString &text);

    // The open port, for the firmware transfer's own reads and writes while
    // SuspendReading is set; null when closed.
    TSerialDevice *Device() const { return FDevice.get(); }

    // Events, run on the owner thread; none runs while Close stops the thread.
    TReceiveBraggEvent OnReceiveBragg;     // every status line whose fields were all read
    TStartStopEvent OnStartStop;           // every change between idle and running
    TConnectionEvent OnConnectionLost;     // the device vanished (unplugged, far side closed)
    TConnectionEvent OnConnectionRestored; // the device is back and open again

private:
    friend class TZarnSerialThread;

    void StopThread();
    template<class Done>
    static void WaitProcessingEvents(Done done);
    void ReapRetired(bool wait);

    QString FCommPort = QStringLiteral("COM1");
    qint32 FBaudrate = DefaultBaudrate;
    bool FSuspendReading = false;
    bool FClosing = false;
    bool FConnected = false;
    int FHandlerDepth = 0; // > 0 while an event handler of this component runs
    std::shared_ptr<TSerialDevice> FDevice;
    TZarnSerialThread *FThread = nullptr;
    std::vector<TZarnSerialThread *> FRetired; // stopped from inside a handler, not yet ended
    std::shared_ptr<TIdentificationEvent> FIdentificationEvent;
};
