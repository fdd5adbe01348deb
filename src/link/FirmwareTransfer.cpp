#include "FirmwareTransfer.h"

#include "FirmwareImage.h"
#include "SerialDevice.h"
#include "ZarnSerial.h"

#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

#include <cerrno>
#include <sys/resource.h>

namespace {

constexpr int BootstrapRate = 1200;
constexpr int LoaderRate = 9600;
constexpr int BootstrapBytes = 256;      // what the processor's bootstrap takes after 0xFF
constexpr int SettleMs = 50;             // after the switch to the loader's rate
constexpr unsigned char Escape = 0x1B;
constexpr unsigned CalibrationAddress = 0xFE00;
constexpr unsigned EepromStart = 0xFE00;
constexpr int RaisedNice = -10;

// A failure of the transfer, with the text Error() gives.
class ETransferFailure : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// The process's scheduling priority raised while the bytes are timed, and
// what it was put back afterwards. Without the right to raise it (an
// ordinary user) it stays as it is.
class TRaisedPriority
{
public:
    TRaisedPriority()
    {
        errno = 0;
        const int current = ::getpriority(PRIO_PROCESS, 0);
        if (errno != 0)
            return;
        FFormer = current;
        FRaised = current > RaisedNice && ::setpriority(PRIO_PROCESS, 0, RaisedNice) == 0;
    }
    ~TRaisedPriority()
    {
        if (FRaised)
            ::setpriority(PRIO_PROCESS, 0, FFormer);
    }
    TRaisedPriority(const TRaisedPriority &) = delete;
    TRaisedPriority &operator=(const TRaisedPriority &) = delete;

private:
    int FFormer = 0;
    bool FRaised = false;
};

unsigned char High(unsigned address) { return static_cast<unsigned char>(address >> 8); }
unsigned char Low(unsigned address) { return static_cast<unsigned char>(address); }

} // namespace

TFirmwareTransfer::TFirmwareTransfer(TZarnSerial &serial, const TFirmwareImage &image, TFirmwareTransferView &view)
    : FSerial(serial), FImage(image), FView(view)
{
}

void TFirmwareTransfer::KeepCalibration(unsigned char bytes[6])
{
    const unsigned w0 = (unsigned(bytes[0]) << 8) | bytes[1];
    const unsigned w1 = (unsigned(bytes[2]) << 8) | bytes[3];
    const unsigned w2 = (unsigned(bytes[4]) << 8) | bytes[5];
    if (w0 + w1 != w2) {
        bytes[0] = 0x00;
        bytes[1] = 0x20;
        bytes[2] = 0x00;
        bytes[3] = 0x20;
    }
}

void TFirmwareTransfer::SelectBaudrate(int baudrate)
{
    FSerial.SetBaudrate(baudrate);
    FDevice = FSerial.Device();
    if (!FDevice)
        throw ESerialError(QStringLiteral("Error opening port ") + FSerial.CommPort());
}

bool TFirmwareTransfer::Run()
{
    FError.clear();
    FDeclined = false;
    FDevice = nullptr;
    if (!FSerial.IsOpen()) {
        FError = QStringLiteral("Port not open");
        return false;
    }

    try {
        SelectBaudrate(BootstrapRate);
    } catch (const EZarnError &error) {
        FError = error.Message();
        try {
            FSerial.SetBaudrate(LoaderRate);
        } catch (const EZarnError &) {
            // the caller reopens the port and reports what it finds
        }
        return false;
    }

    if (!FView.ConfirmLoaderMode()) {
        FDeclined = true;
        try {
            FSerial.SetBaudrate(LoaderRate);
        } catch (const EZarnError &) {
        }
        return true;
    }

    bool result = true;
    {
        FView.SetProgressRange(1, FImage.Bootstrap().Count() + FImage.Loader().Count() + FImage.Firmware().Count());
        FView.SetProgressPosition(0);
        FView.SetProgressVisible(true);
        FSerial.SetSuspendReading(true);
        TRaisedPriority priority;
        try {
            FDevice->PurgeReceive();
            Download();
        } catch (const EZarnError &error) {
            FView.SetBusy(false);
            FError = error.Message();
            result = false;
        }
    }
    FSerial.SetSuspendReading(false);
    FView.SetProgressVisible(false);
    try {
        FSerial.SetBaudrate(LoaderRate);
    } catch (const EZarnError &error) {
        if (result)
            FError = error.Message();
        result = false;
    }
    return result;
}

void TFirmwareTransfer::Download()
{
    SendByte(0xFF);
    FSentBytes = 0; // the bootstrap counts what follows its sync byte
    FView.SetBusy(true);

    // The bootstrap loader, its data bytes only, filled up to 256 bytes.
    const TFirmwareRun &bootstrap = FImage.Bootstrap();
    for (int k = 1; k <= bootstrap.Count(); ++k) {
        FView.SetProgressPosition(k);
        for (char byte : TFirmwareRun::Data(bootstrap.Record(k)))
            SendByte(static_cast<unsigned char>(byte));
    }
    while (FSentBytes < BootstrapBytes)
        SendByte(0xFF);
    // Written is not yet sent, and closing the port purges what has not
    // left it: the switch waits until the bootstrap's echoes fall quiet.
    DiscardEchoes();

    SelectBaudrate(LoaderRate);
    QThread::msleep(SettleMs);
    DiscardEchoes();
    SendByte(Escape);
    SendByte(0x01);

    // The second stage: count, address, data of every record.
    const TFirmwareRun &loader = FImage.Loader();
    const int loaderBase = bootstrap.Count();
    for (int k = 1; k <= loader.Count(); ++k) {
        FView.SetProgressPosition(loaderBase + k);
        const QByteArrayView record = loader.Record(k);
        const QByteArrayView data = TFirmwareRun::Data(record);
        const unsigned address = TFirmwareRun::Address(record);
        SendByte(static_cast<unsigned char>(data.size()));
        SendByte(High(address));
        SendByte(Low(address));
        for (char byte : data)
            SendByte(static_cast<unsigned char>(byte));
    }
    DiscardEchoes();
    SendByte(0x00);

    EraseByte(0x103F);

    unsigned char calibration[6];
    for (unsigned k = 0; k < 6; ++k)
        calibration[k] = ReadEeprom(CalibrationAddress + k);
    SimpleCommand(0x03, true);
    KeepCalibration(calibration);
    for (unsigned k = 0; k < 6; ++k)
        EraseByte(CalibrationAddress + k);
    for (unsigned k = 0; k < 6; ++k)
        ProgramEeprom(CalibrationAddress + k, calibration[k]);
    // The apparatus's calibration must not be lost unnoticed either.
    for (unsigned k = 0; k < 6; ++k)
        if (ReadEeprom(CalibrationAddress + k) != calibration[k])
            throw ETransferFailure(EepromError());

    SimpleCommand(0x06, false);
    WriteRegister(0x105D, 0xF4);
    WriteRegister(0x105F, 0x07);
    SimpleCommand(0x08, true);
    ProgramEeprom(0xFFFF, 0x00);

    const TFirmwareRun &firmware = FImage.Firmware();
    const int firmwareBase = loaderBase + loader.Count();
    for (int k = 1; k <= firmware.Count(); ++k) {
        FView.SetProgressPosition(firmwareBase + k);
        const QByteArrayView record = firmware.Record(k);
        unsigned address = TFirmwareRun::Address(record);
        for (char byte : TFirmwareRun::Data(record)) {
            const auto value = static_cast<unsigned char>(byte);
            if (address >= EepromStart) {
                ProgramEeprom(address, value);
                if (ReadEeprom(address) != value)
                    throw ETransferFailure(EepromError());
            } else {
                ProgramFlash(address, value);
            }
            ++address;
        }
    }

    WriteRegister(0x105D, 0xF5);
    WriteRegister(0x105F, 0x01);
    // Nothing answers these writes; the port must not be closed (which
    // purges it) before they are out.
    if (!FDevice->Drain())
        throw ETransferFailure(QStringLiteral("Write Error"));
    QThread::msleep(EchoQuietMs);
    FView.SetBusy(false);
    FView.AskForReset();
}

void TFirmwareTransfer::SendByte(unsigned char byte)
{
    SendCommand(&byte, 1);
    ++FSentBytes;
}

void TFirmwareTransfer::SendCommand(const unsigned char *bytes, int size)
{
    if (FDevice->Write(reinterpret_cast<const char *>(bytes), size, FReplyTimeoutMs) != size)
        throw ETransferFailure(QStringLiteral("Write Error"));
}

unsigned char TFirmwareTransfer::ReadByte()
{
    // Waiting in the read instead of polling in a loop costs no processor
    // time and sees a byte as soon as it arrives.
    constexpr int SliceMs = 50;
    const QDeadlineTimer deadline(FReplyTimeoutMs);
    char byte = 0;
    for (;;) {
        const int wait = static_cast<int>(std::min<qint64>(SliceMs, std::max<qint64>(0, deadline.remainingTime())));
        const TSerialDevice::TReadResult read = FDevice->Read(&byte, 1, wait);
        if (read.Count == 1)
            return static_cast<unsigned char>(byte);
        if (read.Lost)
            throw ETransferFailure(QStringLiteral("Port lost"));
        if (deadline.hasExpired())
            break;
    }
    if (FDevice->Read(&byte, 1, 0).Count == 1) // the one further attempt
        return static_cast<unsigned char>(byte);
    throw ETransferFailure(TimeoutError());
}

void TFirmwareTransfer::ReadUntilEscape()
{
    while (ReadByte() != Escape) {
    }
}

void TFirmwareTransfer::DiscardEchoes()
{
    // The loaders echo what they take. A purge right after the last write
    // would miss echoes still on their way (the port's driver reports bytes
    // as written before they have left), so the line must first fall quiet.
    if (!FDevice->Drain())
        throw ETransferFailure(QStringLiteral("Write Error"));
    FDevice->PurgeReceive();
    const QDeadlineTimer patience(FReplyTimeoutMs);
    char discard[256];
    for (;;) {
        const TSerialDevice::TReadResult read = FDevice->Read(discard, sizeof discard, EchoQuietMs);
        if (read.Lost)
            throw ETransferFailure(QStringLiteral("Port lost"));
        if (read.Count == 0 || patience.hasExpired())
            break;
    }
}

unsigned char TFirmwareTransfer::ReadEeprom(unsigned address)
{
    const unsigned char command[] = {Escape, 0x01, High(address), Low(address)};
    SendCommand(command, sizeof command);
    const unsigned char value = ReadByte();
    const unsigned char acknowledge[] = {0x10, 0x36};
    SendCommand(acknowledge, sizeof acknowledge);
    return value;
}

void TFirmwareTransfer::WriteRegister(unsigned address, unsigned char value)
{
    const unsigned char command[] = {Escape, 0x02, High(address), Low(address), value, 0x10, 0x36};
    SendCommand(command, sizeof command);
}

void TFirmwareTransfer::EraseByte(unsigned address)
{
    const unsigned char command[] = {Escape, 0x04, High(address), Low(address)};
    SendCommand(command, sizeof command);
    ReadUntilEscape();
}

void TFirmwareTransfer::ProgramEeprom(unsigned address, unsigned char value)
{
    const unsigned char command[] = {Escape, 0x05, High(address), Low(address), value};
    SendCommand(command, sizeof command);
    ReadUntilEscape();
}

void TFirmwareTransfer::ProgramFlash(unsigned address, unsigned char value)
{
    const unsigned char command[] = {Escape, 0x07, High(address), Low(address), value};
    SendCommand(command, sizeof command);
    if (ReadByte() != value)
        throw ETransferFailure(FlashError());
}

void TFirmwareTransfer::SimpleCommand(unsigned char command, bool awaitEscape)
{
    const unsigned char bytes[] = {Escape, command};
    SendCommand(bytes, sizeof bytes);
    if (awaitEscape)
        ReadUntilEscape();
}
