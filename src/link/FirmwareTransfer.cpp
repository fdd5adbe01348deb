#include "link/FirmwareTransfer.h"

#include "link/FirmwareImage.h"
#include "link/SRecordFile.h"
#include "link/SerialDevice.h"
#include "link/ZarnSerial.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <algorithm>

#include <cerrno>
#include <sys/resource.h>

namespace {

constexpr int BootstrapRate = 1200;
constexpr int LoaderRate = 9600;
constexpr int BootstrapBytes = 256; // what the processor's bootstrap takes after 0xFF
constexpr int SettleMs = 50;        // after the switch to the loader's rate
constexpr unsigned char Escape = 0x1B;
constexpr unsigned CalibrationAddress = 0xFE00;
constexpr unsigned EepromStart = 0xFE00;
constexpr int RaisedNice = -10;
// Every status line of the apparatus's firmware begins with it.
constexpr char StatusLineStart[] = "Zarn";
constexpr qsizetype StatusLineStartSize = sizeof StatusLineStart - 1;
// The loader's commands are answered at once; a wait for one is cut into
// slices so that the view is called in between.
constexpr int SliceMs = 20;

using TFailure = TFirmwareTransfer::TFailure;
using TApparatusState = TFirmwareTransfer::TApparatusState;

// A failure of the transfer, with the text Error() gives.
class ETransferFailure : public EZarnError
{
public:
    ETransferFailure(TFailure failure, const QString &message) : EZarnError(message), FFailure(failure) {}
    TFailure Failure() const { return FFailure; }

private:
    TFailure FFailure;
};

// What the user is told about a transfer that did not succeed.
struct TTransferTexts
{
    Q_DECLARE_TR_FUNCTIONS(TFirmwareTransfer)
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

unsigned char High(unsigned address)
{
    return static_cast<unsigned char>(address >> 8);
}
unsigned char Low(unsigned address)
{
    return static_cast<unsigned char>(address);
}

} // namespace

TFirmwareTransfer::TFirmwareTransfer(TZarnSerial &serial, const TFirmwareImage &image, TFirmwareTransferView &view)
    : FSerial(serial), FImage(image), FView(view)
{}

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

void TFirmwareTransfer::Fail(TFailure failure, const QString &error)
{
    FFailure = failure;
    FError = error;
}

QString TFirmwareTransfer::CheckImage(const TFirmwareImage &image)
{
    std::vector<TFirmwarePlace> places;
    const TFirmwareRun *runs[] = {&image.Bootstrap(), &image.Loader(), &image.Firmware()};
    for (std::size_t r = 0; r < 3; ++r)
        for (int k = 1; k <= runs[r]->Count(); ++k) {
            const QByteArrayView record = runs[r]->Record(k);
            places.push_back(
                {r, TFirmwareRun::Address(record), static_cast<std::size_t>(TFirmwareRun::Data(record).size())});
        }
    return QString::fromStdString(CheckFirmwarePlaces(places));
}

bool TFirmwareTransfer::Run()
{
    FError.clear();
    FFailure = TFailure::None;
    FState = TApparatusState::Unchanged;
    FDeclined = false;
    FDevice = nullptr;
    FCancelDeferred = FCancelPending = false;
    FRecent.clear();
    FSentTail.clear();
    FEchoMayHoldStatusLine = false;
    if (!FSerial.IsOpen()) {
        Fail(TFailure::PortNotOpen, QStringLiteral("Port not open"));
        return false;
    }
    // An image that would write where it must not is refused before a byte is sent.
    const QString imageError = CheckImage(FImage);
    if (!imageError.isEmpty()) {
        Fail(TFailure::Image, imageError);
        return false;
    }

    try {
        SelectBaudrate(BootstrapRate);
    } catch (const EZarnError &error) {
        Fail(TFailure::Port, error.Message());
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
        } catch (const EZarnError &) {}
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
            FState = TApparatusState::Programmed;
        } catch (const ETransferFailure &error) {
            FView.SetBusy(false);
            Fail(error.Failure(), error.Message());
            result = false;
        } catch (const EZarnError &error) {
            FView.SetBusy(false);
            Fail(TFailure::Port, error.Message());
            result = false;
        }
    }
    FSerial.SetSuspendReading(false);
    FView.SetProgressVisible(false);
    try {
        FSerial.SetBaudrate(LoaderRate);
    } catch (const EZarnError &error) {
        if (result)
            Fail(TFailure::Port, error.Message());
        result = false;
    }
    return result;
}

QString TFirmwareTransfer::Reason() const
{
    switch (FFailure) {
    case TFailure::None: return QString();
    case TFailure::PortNotOpen: return TTransferTexts::tr("The serial port is not open.");
    case TFailure::Port: return TTransferTexts::tr("The serial port failed: %1").arg(FError);
    case TFailure::Image: return TTransferTexts::tr("The firmware image must not be programmed: %1").arg(FError);
    case TFailure::NotInLoaderMode:
        return TTransferTexts::tr(
            "The apparatus is not in its loader mode: it sends its status lines. Hold down the keys 'REPLAY' "
            "and 'SCAN' while you press 'RESET', then start the transfer again.");
    case TFailure::Timeout: return TTransferTexts::tr("The apparatus did not answer in time.");
    case TFailure::Flash: return TTransferTexts::tr("A byte of the Flash memory was not programmed correctly.");
    case TFailure::Eeprom: return TTransferTexts::tr("A byte of the EEPROM did not read back as it was programmed.");
    case TFailure::Calibration:
        return TTransferTexts::tr(
            "The calibration bytes of the apparatus could not be read reliably: two readings differ.");
    case TFailure::Cancelled: return TTransferTexts::tr("The transfer was cancelled.");
    }
    return FError;
}

QString TFirmwareTransfer::StateText() const
{
    if (FFailure == TFailure::None)
        return QString();
    switch (FState) {
    case TApparatusState::Unchanged:
        return TTransferTexts::tr(
            "Nothing has been erased or programmed: the apparatus is as it was. Press 'RESET' on it to start "
            "its firmware again.");
    case TApparatusState::Incomplete:
        return TTransferTexts::tr(
            "Erasing and programming had begun: the firmware of the apparatus is incomplete, its calibration "
            "is kept. Transmit the firmware again before you use the apparatus.");
    case TApparatusState::CalibrationErased: {
        QString bytes;
        for (unsigned char byte : FCalibration)
            bytes += QStringLiteral("%1 ").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
        return TTransferTexts::tr(
                   "The calibration bytes of the apparatus were erased and not all programmed back; they held %1. "
                   "The firmware of the apparatus is incomplete.")
            .arg(bytes.trimmed());
    }
    case TApparatusState::Programmed: return TTransferTexts::tr("The firmware was programmed completely.");
    }
    return QString();
}

QString TFirmwareTransfer::FailureText() const
{
    const QString reason = Reason(), state = StateText();
    return state.isEmpty() ? reason : reason + QLatin1Char('\n') + state;
}

void TFirmwareTransfer::CheckCancel()
{
    if (FView.CancelRequested())
        FCancelPending = true;
    if (FCancelPending && !FCancelDeferred)
        throw ETransferFailure(TFailure::Cancelled, CancelledError());
}

void TFirmwareTransfer::NoteSent(const char *bytes, qint64 count)
{
    FSentTail.append(bytes, count);
    if (FSentTail.contains(StatusLineStart))
        FEchoMayHoldStatusLine = true;
    if (FSentTail.size() >= StatusLineStartSize)
        FSentTail = FSentTail.right(StatusLineStartSize - 1);
}

void TFirmwareTransfer::NoteReceived(const char *bytes, qint64 count, bool echo)
{
    // A status line where the loader's reply is due: the apparatus runs its
    // firmware. The echo of what was sent may hold the same text, though.
    FRecent.append(bytes, count);
    if (FRecent.contains(StatusLineStart) && !(echo && FEchoMayHoldStatusLine))
        throw ETransferFailure(TFailure::NotInLoaderMode, NotInLoaderModeError());
    if (FRecent.size() >= StatusLineStartSize)
        FRecent = FRecent.right(StatusLineStartSize - 1);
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
        CheckCancel();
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
    // Nothing has been sent at this rate: what arrives now is no echo, and
    // status lines tell that the apparatus runs its firmware.
    DiscardEchoes();
    SendByte(Escape);
    SendByte(0x01);

    // The second stage: count, address, data of every record.
    const TFirmwareRun &loader = FImage.Loader();
    const int loaderBase = bootstrap.Count();
    for (int k = 1; k <= loader.Count(); ++k) {
        FView.SetProgressPosition(loaderBase + k);
        CheckCancel();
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
    CheckCancel();
    SendByte(0x00);

    // From here on the apparatus's memory changes.
    FState = TApparatusState::Incomplete;
    EraseByte(0x103F);

    // The calibration is read twice, each time after the line has fallen
    // quiet, so that a stray byte cannot shift the replies unseen; only two
    // readings that agree are used.
    unsigned char calibration[6], again[6];
    ReadCalibration(calibration);
    ReadCalibration(again);
    if (!std::equal(std::begin(calibration), std::end(calibration), std::begin(again)))
        throw ETransferFailure(TFailure::Calibration, CalibrationError());
    SimpleCommand(0x03, true);
    std::copy(std::begin(calibration), std::end(calibration), std::begin(FCalibration));
    KeepCalibration(calibration);
    CheckCancel();

    // Between erasing the calibration and programming it back a cancel waits.
    DiscardEchoes();
    FCancelDeferred = true;
    FState = TApparatusState::CalibrationErased;
    for (unsigned k = 0; k < 6; ++k)
        EraseByte(CalibrationAddress + k);
    for (unsigned k = 0; k < 6; ++k)
        ProgramEeprom(CalibrationAddress + k, calibration[k]);
    // The apparatus's calibration must not be lost unnoticed either; the
    // line falls quiet first, as before the readings above.
    DiscardEchoes();
    for (unsigned k = 0; k < 6; ++k)
        if (ReadEeprom(CalibrationAddress + k) != calibration[k])
            throw ETransferFailure(TFailure::Eeprom, EepromError());
    FState = TApparatusState::Incomplete;
    FCancelDeferred = false;
    CheckCancel();

    SimpleCommand(0x06, false);
    WriteRegister(0x105D, 0xF4);
    WriteRegister(0x105F, 0x07);
    SimpleCommand(0x08, true);
    ProgramEeprom(0xFFFF, 0x00);

    const TFirmwareRun &firmware = FImage.Firmware();
    const int firmwareBase = loaderBase + loader.Count();
    for (int k = 1; k <= firmware.Count(); ++k) {
        FView.SetProgressPosition(firmwareBase + k);
        CheckCancel();
        const QByteArrayView record = firmware.Record(k);
        unsigned address = TFirmwareRun::Address(record);
        for (char byte : TFirmwareRun::Data(record)) {
            const auto value = static_cast<unsigned char>(byte);
            if (address >= EepromStart) {
                ProgramEeprom(address, value);
                if (ReadEeprom(address) != value)
                    throw ETransferFailure(TFailure::Eeprom, EepromError());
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
        throw ETransferFailure(TFailure::Port, QStringLiteral("Write Error"));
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
        throw ETransferFailure(TFailure::Port, QStringLiteral("Write Error"));
    NoteSent(reinterpret_cast<const char *>(bytes), size);
}

unsigned char TFirmwareTransfer::ReadByte(const QDeadlineTimer &deadline, bool statusLineMayFollow)
{
    // Waiting in the read instead of polling in a loop costs no processor
    // time and sees a byte as soon as it arrives; the wait is cut into
    // slices for the view.
    char byte = 0;
    for (;;) {
        CheckCancel();
        const int wait = static_cast<int>(std::min<qint64>(SliceMs, std::max<qint64>(0, deadline.remainingTime())));
        const TSerialDevice::TReadResult read = FDevice->Read(&byte, 1, wait);
        if (read.Count == 1)
            break;
        if (read.Lost)
            throw ETransferFailure(TFailure::Port, QStringLiteral("Port lost"));
        if (deadline.hasExpired()) {
            if (FDevice->Read(&byte, 1, 0).Count == 1) // the one further attempt
                break;
            throw ETransferFailure(TFailure::Timeout, TimeoutError());
        }
    }
    if (statusLineMayFollow)
        NoteReceived(&byte, 1, false);
    return static_cast<unsigned char>(byte);
}

unsigned char TFirmwareTransfer::ReadReply()
{
    FRecent.clear();
    return ReadByte(QDeadlineTimer(FReplyTimeoutMs), false);
}

void TFirmwareTransfer::ReadUntilEscape()
{
    // One deadline for the whole reply: bytes that are not the escape byte
    // do not put it off.
    const QDeadlineTimer deadline(FReplyTimeoutMs);
    FRecent.clear();
    while (ReadByte(deadline, true) != Escape) {}
}

void TFirmwareTransfer::DiscardEchoes()
{
    // The loaders echo what they take. A purge right after the last write
    // would miss echoes still on their way (the port's driver reports bytes
    // as written before they have left), so the line must first fall quiet.
    if (!FDevice->Drain())
        throw ETransferFailure(TFailure::Port, QStringLiteral("Write Error"));
    FDevice->PurgeReceive();
    FRecent.clear();
    const QDeadlineTimer patience(FReplyTimeoutMs);
    char discard[256];
    for (;;) {
        CheckCancel();
        // Quiet means EchoQuietMs without a byte, waited in slices.
        const QDeadlineTimer quiet(EchoQuietMs);
        TSerialDevice::TReadResult read;
        while (read.Count == 0 && !read.Lost && !quiet.hasExpired()) {
            read = FDevice->Read(discard, sizeof discard,
                                 static_cast<int>(std::min<qint64>(SliceMs, std::max<qint64>(1, quiet.remainingTime()))));
            if (read.Count == 0)
                CheckCancel();
        }
        if (read.Lost)
            throw ETransferFailure(TFailure::Port, QStringLiteral("Port lost"));
        NoteReceived(discard, read.Count, true);
        if (read.Count == 0 || patience.hasExpired())
            break;
    }
    // Whatever was sent has been echoed by now.
    FSentTail.clear();
    FEchoMayHoldStatusLine = false;
}

void TFirmwareTransfer::ReadCalibration(unsigned char bytes[6])
{
    DiscardEchoes();
    for (unsigned k = 0; k < 6; ++k)
        bytes[k] = ReadEeprom(CalibrationAddress + k);
}

unsigned char TFirmwareTransfer::ReadEeprom(unsigned address)
{
    const unsigned char command[] = {Escape, 0x01, High(address), Low(address)};
    SendCommand(command, sizeof command);
    const unsigned char value = ReadReply();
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
    if (ReadReply() != value)
        throw ETransferFailure(TFailure::Flash, FlashError());
}

void TFirmwareTransfer::SimpleCommand(unsigned char command, bool awaitEscape)
{
    const unsigned char bytes[] = {Escape, command};
    SendCommand(bytes, sizeof bytes);
    if (awaitEscape)
        ReadUntilEscape();
}
