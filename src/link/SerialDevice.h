#pragma once
// The serial port as the link uses it: opened by name, exclusively, in raw
// 8N1 without flow control, read without waiting, written, purged, closed.
// The receive thread reads through it; the firmware transfer writes and reads
// it directly while the thread's reading is suspended.
#include <QString>
#include <QtGlobal>

class TSerialDevice
{
public:
    enum class TOpenResult {
        Opened,
        CannotOpen,  // missing, no permission, or used by another program
        NotSerial,   // opened, but it is no terminal device
        BadSettings, // a terminal, but it did not take the bit rate or the line settings
    };

    struct TReadResult
    {
        qint64 Count = 0;  // bytes stored
        bool Lost = false; // the device has gone (hang-up, unplugged); it must be closed
    };

    virtual ~TSerialDevice() = default;

    // Opens and configures the port; a port that is open already is closed first.
    virtual TOpenResult Open(const QString &port, qint32 baudrate) = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;

    // Changes the bit rate of the open port; false when the rate is not
    // supported or the device did not take it (it then keeps its old rate).
    virtual bool SetBaudrate(qint32 baudrate) = 0;

    // Reads what is waiting, at most `size` bytes. With `timeoutMs` > 0 it
    // waits that long for the first byte; with 0 it never waits.
    virtual TReadResult Read(char *data, qint64 size, int timeoutMs = 0) = 0;

    // Writes all bytes, waiting up to `timeoutMs` for room in the output
    // buffer; returns the count written, or -1 when the device failed.
    virtual qint64 Write(const char *data, qint64 size, int timeoutMs = 1000) = 0;

    // Waits until every written byte has left the port.
    virtual bool Drain() = 0;

    // Drops every byte not yet sent and not yet read.
    virtual void Purge() = 0;
    // Drops only what has arrived and was not read; what was written still
    // goes out (on a pseudo-terminal a full purge also drops that).
    virtual void PurgeReceive() = 0;
};

// Whether the port layer knows `baudrate` (whether a device takes it shows
// only when it is set).
bool IsSupportedBaudrate(qint32 baudrate);

// The device file for a port name: "COM1".."COM9" stand for /dev/ttyS0..8,
// every other name is a path and used as it stands.
QString SerialDevicePath(const QString &port);

// The port over POSIX termios.
class TTermiosDevice final : public TSerialDevice
{
public:
    TTermiosDevice() = default;
    ~TTermiosDevice() override;
    TTermiosDevice(const TTermiosDevice &) = delete;
    TTermiosDevice &operator=(const TTermiosDevice &) = delete;

    TOpenResult Open(const QString &port, qint32 baudrate) override;
    void Close() override;
    bool IsOpen() const override { return FHandle >= 0; }
    bool SetBaudrate(qint32 baudrate) override;
    TReadResult Read(char *data, qint64 size, int timeoutMs = 0) override;
    qint64 Write(const char *data, qint64 size, int timeoutMs = 1000) override;
    bool Drain() override;
    void Purge() override;
    void PurgeReceive() override;

    int Handle() const { return FHandle; }

private:
    int FHandle = -1;
};
