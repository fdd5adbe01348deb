#include "link/SerialDevice.h"

#include "common/FileNameBytes.h"

#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

bool SpeedFor(qint32 baudrate, speed_t &speed)
{
    struct TRate
    {
        qint32 Rate;
        speed_t Speed;
    };
    static constexpr TRate Rates[] = {
        {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
        {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
    };
    for (const TRate &rate : Rates) {
        if (rate.Rate == baudrate) {
            speed = rate.Speed;
            return true;
        }
    }
    return false;
}

// How the lines are told apart from a read that simply found nothing: a lost
// device reads end-of-file or fails with one of these.
bool MeansDeviceLost(int error)
{
    return error == EIO || error == ENXIO || error == ENODEV || error == EBADF;
}

// Writes the settings and reads them back: tcsetattr reports success when
// it made any one of the changes, and a driver may round the rate.
bool ApplySettings(int handle, const termios &settings)
{
    int result;
    do {
        result = ::tcsetattr(handle, TCSANOW, &settings);
    } while (result != 0 && errno == EINTR);
    termios applied{};
    if (result != 0 || ::tcgetattr(handle, &applied) != 0)
        return false;
    return ::cfgetospeed(&applied) == ::cfgetospeed(&settings) && ::cfgetispeed(&applied) == ::cfgetispeed(&settings)
           && (applied.c_cflag & (CSIZE | CSTOPB | PARENB)) == (settings.c_cflag & (CSIZE | CSTOPB | PARENB));
}

bool WaitFor(int handle, short events, int timeoutMs, short &revents)
{
    pollfd entry{handle, events, 0};
    int result;
    do {
        result = ::poll(&entry, 1, timeoutMs);
    } while (result < 0 && errno == EINTR);
    revents = result > 0 ? entry.revents : 0;
    return result > 0;
}

} // namespace

bool IsSupportedBaudrate(qint32 baudrate)
{
    speed_t speed;
    return SpeedFor(baudrate, speed);
}

QString SerialDevicePath(const QString &port)
{
    static const QRegularExpression alias(QStringLiteral("^COM([1-9])$"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = alias.match(port);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return port;
}

TTermiosDevice::~TTermiosDevice()
{
    Close();
}

TSerialDevice::TOpenResult TTermiosDevice::Open(const QString &port, qint32 baudrate)
{
    Close();
    const QByteArray path = FileNameToBytes(SerialDevicePath(port));
    if (path.isEmpty())
        return TOpenResult::CannotOpen;
    const int handle = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (handle < 0)
        return TOpenResult::CannotOpen;

    // Not shared: the lock keeps out every other opener that asks for it,
    // root included, whom TIOCEXCL alone would let in.
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        ::close(handle);
        return TOpenResult::CannotOpen;
    }

    termios settings{};
    if (::tcgetattr(handle, &settings) != 0) {
        ::close(handle);
        return TOpenResult::NotSerial;
    }
    ::ioctl(handle, TIOCEXCL);

    // Raw 8N1, no flow control of any kind, no translation of CR or LF. One
    // byte satisfies a read, so a read that finds nothing fails with EAGAIN
    // and a read of 0 bytes means the device has gone.
    ::cfmakeraw(&settings);
    settings.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY | INPCK | ISTRIP | IGNBRK | BRKINT | PARMRK);
    settings.c_iflag |= IGNPAR;
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    // A port left at another rate or framing than asked for would only
    // garble every line: refuse it.
    speed_t speed;
    if (!SpeedFor(baudrate, speed)) {
        ::close(handle);
        return TOpenResult::BadSettings;
    }
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);
    if (!ApplySettings(handle, settings)) {
        ::close(handle);
        return TOpenResult::BadSettings;
    }

    // DTR and RTS are not driven by the link; a pseudo-terminal has neither.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(handle, TIOCMBIC, &lines);

    FHandle = handle;
    return TOpenResult::Opened;
}

void TTermiosDevice::Close()
{
    if (FHandle < 0)
        return;
    // The exclusive flag stays on the terminal while any other descriptor
    // holds it open; clear it so that the next opener is not refused.
    ::ioctl(FHandle, TIOCNXCL);
    ::close(FHandle); // also releases the lock
    FHandle = -1;
}

bool TTermiosDevice::SetBaudrate(qint32 baudrate)
{
    speed_t speed;
    termios settings{};
    if (FHandle < 0 || !SpeedFor(baudrate, speed) || ::tcgetattr(FHandle, &settings) != 0)
        return false;
    const termios before = settings;
    ::cfsetispeed(&settings, speed);
    ::cfsetospeed(&settings, speed);
    if (ApplySettings(FHandle, settings))
        return true;
    ::tcsetattr(FHandle, TCSANOW, &before);
    return false;
}

TSerialDevice::TReadResult TTermiosDevice::Read(char *data, qint64 size, int timeoutMs)
{
    TReadResult result;
    if (FHandle < 0) {
        result.Lost = true;
        return result;
    }
    if (size <= 0)
        return result;

    short revents = 0;
    const bool ready = WaitFor(FHandle, POLLIN, timeoutMs, revents);
    ssize_t count;
    do {
        count = ::read(FHandle, data, static_cast<size_t>(size));
    } while (count < 0 && errno == EINTR);

    if (count > 0) {
        result.Count = count;
    } else if (count == 0) {
        result.Lost = true;
    } else if (MeansDeviceLost(errno)) {
        result.Lost = true;
    } else if (ready && (revents & (POLLHUP | POLLERR | POLLNVAL))) {
        result.Lost = true;
    }
    return result;
}

qint64 TTermiosDevice::Write(const char *data, qint64 size, int timeoutMs)
{
    if (FHandle < 0)
        return -1;
    qint64 written = 0;
    while (written < size) {
        const ssize_t count = ::write(FHandle, data + written, static_cast<size_t>(size - written));
        if (count > 0) {
            written += count;
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return -1;
        short revents = 0;
        if (!WaitFor(FHandle, POLLOUT, timeoutMs, revents))
            break; // no room within the time allowed
        if (revents & (POLLHUP | POLLERR | POLLNVAL))
            return -1;
    }
    return written;
}

bool TTermiosDevice::Drain()
{
    if (FHandle < 0)
        return false;
    int result;
    do {
        result = ::tcdrain(FHandle);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

void TTermiosDevice::Purge()
{
    if (FHandle >= 0)
        ::tcflush(FHandle, TCIOFLUSH);
}

void TTermiosDevice::PurgeReceive()
{
    if (FHandle >= 0)
        ::tcflush(FHandle, TCIFLUSH);
}
