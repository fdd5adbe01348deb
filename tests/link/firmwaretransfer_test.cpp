// The firmware transfer end to end: TZarnSerial on the pseudo-terminal of
// zarn-sim --loader, which answers as the apparatus's loaders do and writes
// what it was programmed with into a file.
#include "link/FirmwareImage.h"
#include "link/FirmwareTransfer.h"
#include "LoaderSimulator.h"
#include "PseudoTerminal.h"
#include "link/SerialDevice.h"
#include "Watchdog.h"
#include "link/ZarnSerial.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <map>
#include <set>
#include <signal.h>
#include <termios.h>
#include <thread>

namespace {

// What the transfer asked and showed, answering the question as told.
class TRecordingView : public TFirmwareTransferView
{
public:
    explicit TRecordingView(bool confirm = true) : FConfirm(confirm) {}

    bool ConfirmLoaderMode() override
    {
        ++Confirmations;
        return FConfirm;
    }
    void AskForReset() override { ++ResetRequests; }
    void SetProgressRange(int minimum, int maximum) override
    {
        Minimum = minimum;
        Maximum = maximum;
    }
    void SetProgressPosition(int position) override
    {
        if (position < LastPosition)
            ProgressWentBack = true;
        LastPosition = position;
    }
    void SetProgressVisible(bool visible) override
    {
        if (visible)
            ++Shown;
        Visible = visible;
    }
    void SetBusy(bool busy) override { Busy = busy; }
    bool CancelRequested() override
    {
        ++CancelQuestions;
        return CancelAt > 0 && LastPosition >= CancelAt;
    }

    int CancelAt = 0; // the progress position from which on the user wants to stop
    int CancelQuestions = 0;
    int Confirmations = 0, ResetRequests = 0;
    int Minimum = 0, Maximum = 0, LastPosition = -1, Shown = 0;
    bool ProgressWentBack = false, Visible = false, Busy = false;

private:
    bool FConfirm;
};

struct TCalibrationCase
{
    const char *Name;
    unsigned char Read[6];
    unsigned char Programmed[6];
};

std::ostream &operator<<(std::ostream &out, const TCalibrationCase &c)
{
    return out << c.Name;
}

// The data bytes of the firmware run at their addresses.
std::map<unsigned, unsigned char> FirmwareBytes(const TFirmwareImage &image)
{
    std::map<unsigned, unsigned char> bytes;
    const TFirmwareRun &run = image.Firmware();
    for (int k = 1; k <= run.Count(); ++k) {
        const QByteArrayView record = run.Record(k);
        unsigned address = TFirmwareRun::Address(record);
        for (char byte : TFirmwareRun::Data(record))
            bytes[address++] = static_cast<unsigned char>(byte);
    }
    return bytes;
}

speed_t LineSpeed(TZarnSerial &serial)
{
    auto *device = dynamic_cast<TTermiosDevice *>(serial.Device());
    termios line{};
    if (!device || tcgetattr(device->Handle(), &line) != 0)
        return B0;
    return cfgetospeed(&line);
}

// Afterwards the port is at 9600 bit/s and the receive thread reads it.
void ExpectPortRestored(TZarnSerial &serial, const TRecordingView &view)
{
    EXPECT_TRUE(serial.IsOpen());
    EXPECT_EQ(serial.Baudrate(), 9600);
    EXPECT_EQ(LineSpeed(serial), speed_t(B9600));
    EXPECT_FALSE(serial.SuspendReading());
    EXPECT_FALSE(view.Visible);
    EXPECT_FALSE(view.Busy);
}

const unsigned char RealCalibration[] = {0x01, 0x40, 0x02, 0x60, 0x03, 0xA0};

// The six calibration cells of a memory map; missing cells are 0xFFFF.
std::vector<unsigned> CalibrationOf(const std::map<unsigned, unsigned char> &memory)
{
    std::vector<unsigned> cells;
    for (unsigned k = 0; k < 6; ++k) {
        const auto cell = memory.find(0xFE00 + k);
        cells.push_back(cell == memory.end() ? 0xFFFFu : cell->second);
    }
    return cells;
}

std::vector<unsigned> Real()
{
    return std::vector<unsigned>(std::begin(RealCalibration), std::end(RealCalibration));
}

// The memory of an apparatus that was never programmed: its calibration.
std::map<unsigned, unsigned char> Untouched()
{
    std::map<unsigned, unsigned char> memory;
    for (unsigned k = 0; k < 6; ++k)
        memory[0xFE00 + k] = RealCalibration[k];
    return memory;
}

class FirmwareTransferTest : public ::testing::Test
{
protected:
    void Start(const QStringList &args, TLoaderSimulator::TMode mode = TLoaderSimulator::TMode::Loader)
    {
        const QString version = mode == TLoaderSimulator::TMode::Loader ? QStringLiteral("1.5") : QStringLiteral("2.0");
        const QStringList pace =
            mode == TLoaderSimulator::TMode::Loader ? QStringList{QStringLiteral("--unpaced")} : QStringList();
        Simulator =
            std::make_unique<TLoaderSimulator>(pace + QStringList{QStringLiteral("--firmware"), version} + args, mode);
        ASSERT_FALSE(Simulator->Port.isEmpty());
        Serial.SetCommPort(Simulator->Port);
        Serial.Open();
        ASSERT_EQ(Serial.WaitForIdentification(), QStringLiteral("Zarn") + version);
    }

    // Runs the transfer; should it not end within the simulator's patience,
    // the simulator is killed, which ends it with a lost port.
    bool RunGuarded(TFirmwareTransfer &transfer)
    {
        const qint64 pid = Simulator->ProcessId();
        TWatchdog watchdog(TLoaderSimulator::PatienceMs, [pid] { ::kill(static_cast<pid_t>(pid), SIGKILL); });
        const bool result = transfer.Run();
        watchdog.Disarm();
        EXPECT_FALSE(watchdog.Fired) << "the transfer did not end by itself";
        return result;
    }

    const TFirmwareImage &Image = TFirmwareImage::Embedded();
    std::unique_ptr<TLoaderSimulator> Simulator;
    TZarnSerial Serial;
};

TEST(FirmwareImageTest, EmbeddedImageHasTheLoadersLayout)
{
    // The layout of firmware 2.0, which the synthetic test image copies.
    const TFirmwareImage &image = TFirmwareImage::Embedded();
    EXPECT_EQ(image.Bootstrap().Count(), 18);
    EXPECT_EQ(image.Loader().Count(), 45);
    EXPECT_EQ(image.Firmware().Count(), 1147);
    EXPECT_EQ(image.Bootstrap().DataBytes(), 244);
    EXPECT_EQ(image.Loader().DataBytes(), 676);
    EXPECT_EQ(image.Firmware().DataBytes(), 17974);
    EXPECT_THROW(image.Firmware().Record(0), EListIndexError);
    EXPECT_THROW(image.Firmware().Record(1148), EListIndexError);

    // Record form: address, data, checksum over count, address and data.
    for (const TFirmwareRun *run : {&image.Bootstrap(), &image.Loader(), &image.Firmware()}) {
        for (int k = 1; k <= run->Count(); ++k) {
            const QByteArrayView record = run->Record(k);
            unsigned sum = static_cast<unsigned>(record.size());
            for (qsizetype i = 0; i + 1 < record.size(); ++i)
                sum += static_cast<unsigned char>(record[i]);
            ASSERT_EQ(static_cast<unsigned char>(record.back()), 0xFF - (sum & 0xFF)) << "record " << k;
            ASSERT_GE(TFirmwareRun::Data(record).size(), 1);
            ASSERT_LE(TFirmwareRun::Data(record).size(), 16);
        }
    }

    // The bootstrap is contiguous from 0; the firmware covers its ranges exactly.
    EXPECT_EQ(TFirmwareRun::Address(image.Bootstrap().Record(1)), 0x0000);
    const auto firmware = FirmwareBytes(image);
    std::set<unsigned> expected;
    for (unsigned a = 0x7EDB; a <= 0x7EEC; ++a)
        expected.insert(a);
    for (unsigned a = 0x8000; a <= 0xC611; ++a)
        expected.insert(a);
    std::set<unsigned> got;
    for (const auto &[address, value] : firmware)
        if (address < 0xFFDC)
            got.insert(address);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(firmware.size(), 17974u); // no address twice
}

TEST(FirmwareImageTest, FileWithoutThreeRunsIsRefusedWithTheReason)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bad.s19"));
    struct TCase
    {
        const char *Content;
        const char *Reason;
    };
    const TCase cases[] = {
        {"S1130000000102030405060708090A0B0C0D0E0F74\n", "three runs"},
        {"S1130000000102030405060708090A0B0C0D0E0F00\n", "checksum"},
        {"S214000000000102030405060708090A0B0C0D0E0F73\n", "16-bit"},
        {"S1130000XX0102030405060708090A0B0C0D0E0F74\n", "hex"},
    };
    for (const TCase &c : cases) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.Content);
        file.close();
        try {
            TFirmwareImage::FromFile(path);
            ADD_FAILURE() << c.Content;
        } catch (const EFirmwareImageError &error) {
            EXPECT_TRUE(error.Message().contains(QLatin1String(c.Reason))) << error.Message().toStdString();
        }
    }
    EXPECT_THROW(TFirmwareImage::FromFile(folder.filePath(QStringLiteral("missing.s19"))), EFirmwareImageError);
}

class CalibrationTest : public ::testing::TestWithParam<TCalibrationCase>
{};

TEST_P(CalibrationTest, KeptWhenTheSumHoldsElseReplaced)
{
    unsigned char bytes[6];
    std::copy(std::begin(GetParam().Read), std::end(GetParam().Read), bytes);
    TFirmwareTransfer::KeepCalibration(bytes);
    EXPECT_TRUE(std::equal(std::begin(bytes), std::end(bytes), std::begin(GetParam().Programmed)));
}

INSTANTIATE_TEST_SUITE_P(
    Words, CalibrationTest,
    ::testing::Values(
        TCalibrationCase{"kept", {0x01, 0x40, 0x02, 0x60, 0x03, 0xA0}, {0x01, 0x40, 0x02, 0x60, 0x03, 0xA0}},
        TCalibrationCase{"zero", {0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}},
        TCalibrationCase{"sumDiffers", {0x00, 0x01, 0x00, 0x01, 0x00, 0x03}, {0x00, 0x20, 0x00, 0x20, 0x00, 0x03}},
        // 0xFFFF + 0x0001 is 0x10000, not the 0x0000 of a 16-bit sum.
        TCalibrationCase{"noTruncation", {0xFF, 0xFF, 0x00, 0x01, 0x00, 0x00}, {0x00, 0x20, 0x00, 0x20, 0x00, 0x00}},
        TCalibrationCase{"erased", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, {0x00, 0x20, 0x00, 0x20, 0xFF, 0xFF}}),
    [](const ::testing::TestParamInfo<TCalibrationCase> &tested) { return std::string(tested.param.Name); });

TEST_F(FirmwareTransferTest, FullTransferProgramsTheImageAndKeepsTheCalibration)
{
    Start({});
    TRecordingView view;
    TFirmwareTransfer transfer(Serial, Image, view);
    ASSERT_TRUE(transfer.Run()) << transfer.Error().toStdString() << Simulator->Log().toStdString();
    EXPECT_TRUE(transfer.Error().isEmpty());
    EXPECT_EQ(view.Confirmations, 1);
    EXPECT_EQ(view.ResetRequests, 1);
    EXPECT_EQ(view.Minimum, 1);
    EXPECT_EQ(view.Maximum, 1210);
    EXPECT_EQ(view.LastPosition, 1210);
    EXPECT_FALSE(view.ProgressWentBack);
    EXPECT_EQ(view.Shown, 1);
    ExpectPortRestored(Serial, view);

    std::map<unsigned, unsigned char> expected = FirmwareBytes(Image);
    const unsigned char calibration[] = {0x01, 0x40, 0x02, 0x60, 0x03, 0xA0};
    for (unsigned k = 0; k < 6; ++k)
        expected[0xFE00 + k] = calibration[k];
    EXPECT_EQ(Simulator->Memory(), expected) << Simulator->Log().toStdString();

    // The apparatus runs the new firmware, and the thread reads its lines.
    EXPECT_EQ(Serial.WaitForIdentification(), QStringLiteral("Zarn2.0"));
}

TEST_F(FirmwareTransferTest, CalibrationWhoseSumFailsIsProgrammedAsTheDefault)
{
    Start({QStringLiteral("--calibration"), QStringLiteral("FFFF00010000")});
    TRecordingView view;
    TFirmwareTransfer transfer(Serial, Image, view);
    ASSERT_TRUE(transfer.Run()) << transfer.Error().toStdString();
    const auto memory = Simulator->Memory();
    const unsigned char programmed[] = {0x00, 0x20, 0x00, 0x20, 0x00, 0x00};
    for (unsigned k = 0; k < 6; ++k) {
        ASSERT_EQ(memory.count(0xFE00 + k), 1u);
        EXPECT_EQ(memory.at(0xFE00 + k), programmed[k]) << k;
    }
}

TEST_F(FirmwareTransferTest, DecliningChangesNothing)
{
    Start({});
    TRecordingView view(false);
    TFirmwareTransfer transfer(Serial, Image, view);
    EXPECT_TRUE(transfer.Run());
    EXPECT_TRUE(transfer.Declined());
    EXPECT_EQ(view.Confirmations, 1);
    EXPECT_EQ(view.ResetRequests, 0);
    EXPECT_EQ(view.Shown, 0);
    ExpectPortRestored(Serial, view);
    EXPECT_EQ(Serial.WaitForIdentification(), QStringLiteral("Zarn1.5"));
    EXPECT_FALSE(Simulator->ImageWritten());
}

TEST_F(FirmwareTransferTest, PortNotOpenFailsWithoutAsking)
{
    TRecordingView view;
    TFirmwareTransfer transfer(Serial, Image, view);
    EXPECT_FALSE(transfer.Run());
    EXPECT_EQ(view.Confirmations, 0);
    EXPECT_EQ(view.Shown, 0);
    EXPECT_FALSE(Serial.IsOpen());
}

struct TFaultCase
{
    const char *Name;
    const char *Fault;
    QString Error;
};

std::ostream &operator<<(std::ostream &out, const TFaultCase &c)
{
    return out << c.Name;
}

class FirmwareFaultTest : public FirmwareTransferTest, public ::testing::WithParamInterface<TFaultCase>
{};

TEST_P(FirmwareFaultTest, FaultFailsAndRestoresThePort)
{
    Start({QStringLiteral("--loader-fault"), QString::fromLatin1(GetParam().Fault)});
    TRecordingView view;
    TFirmwareTransfer transfer(Serial, Image, view);
    transfer.SetReplyTimeoutMs(300);
    EXPECT_FALSE(transfer.Run());
    EXPECT_EQ(transfer.Error(), GetParam().Error);
    EXPECT_EQ(view.ResetRequests, 0);
    EXPECT_EQ(view.Shown, 1);
    ExpectPortRestored(Serial, view);
    EXPECT_FALSE(Simulator->ImageWritten());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FirmwareFaultTest,
    ::testing::Values(TFaultCase{"wrongFlashReply", "flash", TFirmwareTransfer::FlashError()},
                      TFaultCase{"wrongLateFlashReply", "flash:9000", TFirmwareTransfer::FlashError()},
                      // The kept calibration bytes are read back as well.
                      TFaultCase{"calibrationDiffers", "eeprom:1", TFirmwareTransfer::EepromError()},
                      TFaultCase{"firmwareEepromDiffers", "eeprom:8", TFirmwareTransfer::EepromError()},
                      TFaultCase{"silentAtOnce", "silence", TFirmwareTransfer::TimeoutError()},
                      TFaultCase{"silentInTheFirmwareRun", "silence:300", TFirmwareTransfer::TimeoutError()}),
    [](const ::testing::TestParamInfo<TFaultCase> &tested) { return std::string(tested.param.Name); });

// The keys were not held at RESET: the apparatus runs its firmware and
// sends status lines where the loader's replies are due.
TEST_F(FirmwareTransferTest, ApparatusNotInLoaderModeFailsAtOnceWithTheReason)
{
    Start({}, TLoaderSimulator::TMode::Apparatus);
    TRecordingView view;
    TFirmwareTransfer transfer(Serial, Image, view);
    EXPECT_FALSE(RunGuarded(transfer));
    EXPECT_EQ(transfer.Failure(), TFirmwareTransfer::TFailure::NotInLoaderMode);
    EXPECT_EQ(transfer.Error(), TFirmwareTransfer::NotInLoaderModeError());
    EXPECT_EQ(transfer.State(), TFirmwareTransfer::TApparatusState::Unchanged);
    EXPECT_TRUE(transfer.Reason().contains(QLatin1String("'REPLAY'"))) << transfer.Reason().toStdString();
    EXPECT_TRUE(transfer.FailureText().contains(QLatin1String("as it was")));
    EXPECT_EQ(view.ResetRequests, 0);
    ExpectPortRestored(Serial, view);
    // The apparatus goes on as before.
    EXPECT_EQ(Serial.WaitForIdentification(), QStringLiteral("Zarn2.0"));
}

// Bytes that keep coming but never hold the awaited reply (no escape byte,
// no status line) do not put the deadline off.
TEST(FirmwareTransferLineTest, EndlessGarbageHitsTheReplyDeadline)
{
    TPseudoTerminal line;
    TZarnSerial serial;
    serial.SetCommPort(line.PortPath());
    serial.Open();
    std::atomic<bool> stop{false}, exhausted{false};
    std::thread talker([&] {
        // About what 9600 bit/s carry, for at most the patience of a test.
        const QDeadlineTimer patience(TLoaderSimulator::PatienceMs);
        QByteArray chunk;
        for (int k = 0; k < 10; ++k)
            chunk += static_cast<char>(0x20 + (k * 7) % 0x3A); // ' '..'Y': never 0x1B, never "Zarn"
        while (!stop) {
            if (patience.hasExpired()) {
                exhausted = true;
                return;
            }
            line.Write(chunk);
            QThread::msleep(10);
        }
    });
    TRecordingView view;
    TFirmwareTransfer transfer(serial, TFirmwareImage::Embedded(), view);
    transfer.SetReplyTimeoutMs(300);
    const bool result = transfer.Run();
    const bool talkedTillTheEnd = !exhausted;
    stop = true;
    talker.join();
    EXPECT_FALSE(result);
    EXPECT_EQ(transfer.Error(), TFirmwareTransfer::TimeoutError());
    EXPECT_TRUE(talkedTillTheEnd) << "the transfer ended only when the line fell silent";
    ExpectPortRestored(serial, view);
    serial.Close();
}

struct TCancelCase
{
    const char *Name;
    int At; // progress position: 30 in the second stage, 500 in the firmware run
    TFirmwareTransfer::TApparatusState State;
    const char *Says;
};

std::ostream &operator<<(std::ostream &out, const TCancelCase &c)
{
    return out << c.Name;
}

class FirmwareCancelTest : public FirmwareTransferTest, public ::testing::WithParamInterface<TCancelCase>
{};

TEST_P(FirmwareCancelTest, CancelStopsAndTellsTheState)
{
    Start({});
    TRecordingView view;
    view.CancelAt = GetParam().At;
    TFirmwareTransfer transfer(Serial, Image, view);
    EXPECT_FALSE(RunGuarded(transfer));
    EXPECT_TRUE(transfer.Cancelled());
    EXPECT_EQ(transfer.Error(), TFirmwareTransfer::CancelledError());
    EXPECT_EQ(transfer.State(), GetParam().State);
    EXPECT_TRUE(transfer.FailureText().contains(QLatin1String(GetParam().Says))) << transfer.FailureText().toStdString();
    EXPECT_EQ(view.LastPosition, GetParam().At);
    EXPECT_EQ(view.ResetRequests, 0);
    ExpectPortRestored(Serial, view);
    EXPECT_FALSE(Simulator->ImageWritten());
    const auto memory = Simulator->Dump();
    EXPECT_EQ(CalibrationOf(memory), Real());
    if (GetParam().State == TFirmwareTransfer::TApparatusState::Unchanged)
        EXPECT_EQ(memory, Untouched());
    else
        EXPECT_GT(memory.size(), Untouched().size());
}

INSTANTIATE_TEST_SUITE_P(
    Points, FirmwareCancelTest,
    ::testing::Values(TCancelCase{"inTheSecondStage", 30, TFirmwareTransfer::TApparatusState::Unchanged, "as it was"},
                      TCancelCase{"inTheFirmwareRun", 500, TFirmwareTransfer::TApparatusState::Incomplete, "incomplete"}),
    [](const ::testing::TestParamInfo<TCancelCase> &tested) { return std::string(tested.param.Name); });

// A byte sent twice by the loader must not shift the calibration reads: the
// real calibration is kept, or the transfer fails with it untouched; it is
// never replaced by the default because of a stray byte.
struct TStrayCase
{
    const char *Name;
    int Reply;        // the reply whose last byte comes twice (1: the erase before the calibration)
    bool Transmitted; // the transfer succeeds
};

std::ostream &operator<<(std::ostream &out, const TStrayCase &c)
{
    return out << c.Name;
}

class FirmwareStrayByteTest : public FirmwareTransferTest, public ::testing::WithParamInterface<TStrayCase>
{};

TEST_P(FirmwareStrayByteTest, CalibrationIsKeptOrTheTransferFails)
{
    Start({QStringLiteral("--loader-fault"), QStringLiteral("stray:%1").arg(GetParam().Reply)});
    TRecordingView view;
    TFirmwareTransfer transfer(Serial, Image, view);
    transfer.SetReplyTimeoutMs(2000);
    const bool result = RunGuarded(transfer);
    EXPECT_EQ(result, GetParam().Transmitted) << transfer.Error().toStdString();
    if (result) {
        EXPECT_EQ(CalibrationOf(Simulator->Memory()), Real());
    } else {
        EXPECT_EQ(transfer.Error(), TFirmwareTransfer::CalibrationError());
        EXPECT_EQ(transfer.State(), TFirmwareTransfer::TApparatusState::Incomplete);
        EXPECT_TRUE(transfer.FailureText().contains(QLatin1String("calibration is kept")));
        EXPECT_EQ(CalibrationOf(Simulator->Dump()), Real());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FirmwareStrayByteTest,
    ::testing::Values(TStrayCase{"afterTheErase", 1, true}, TStrayCase{"inTheFirstReading", 3, false},
                      TStrayCase{"afterTheFirstReading", 7, true}, TStrayCase{"inTheSecondReading", 9, false},
                      TStrayCase{"afterTheReadings", 14, true}, TStrayCase{"afterErasingTheCalibration", 20, true},
                      TStrayCase{"afterProgrammingTheCalibration", 26, true}),
    [](const ::testing::TestParamInfo<TStrayCase> &tested) { return std::string(tested.param.Name); });

// --- Images that must not be programmed ---

std::string SLine(char type, const QByteArray &body)
{
    std::string line = std::string("S") + type;
    unsigned sum = 0;
    char hex[4];
    for (char c : body) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        line += hex;
        sum += static_cast<unsigned char>(c);
    }
    std::snprintf(hex, sizeof hex, "%02X", 0xFF - (sum & 0xFF));
    return line + hex + "\n";
}

// An S1 body: count, address, data (the checksum is added by SLine).
QByteArray Body(unsigned address, const QByteArray &data)
{
    QByteArray body;
    body += static_cast<char>(data.size() + 3);
    body += static_cast<char>(address >> 8);
    body += static_cast<char>(address & 0xFF);
    return body + data;
}

// The built-in image as a file, with `extra` records added to run `run` (0..2).
std::string ImageText(int run, const QList<QByteArray> &extra)
{
    const TFirmwareImage &image = TFirmwareImage::Embedded();
    const TFirmwareRun *runs[] = {&image.Bootstrap(), &image.Loader(), &image.Firmware()};
    std::string text;
    for (int r = 0; r < 3; ++r) {
        const QByteArray header = QByteArrayLiteral("\x00\x00") + QByteArray("RUN ") + QByteArray::number(r + 1);
        text += SLine('0', char(header.size() + 1) + header);
        for (int k = 1; k <= runs[r]->Count(); ++k) {
            const QByteArrayView record = runs[r]->Record(k);
            const QByteArray body = record.first(record.size() - 1).toByteArray();
            text += SLine('1', char(body.size() + 1) + body);
        }
        if (r == run)
            for (const QByteArray &body : extra)
                text += SLine('1', body);
        text += SLine('9', QByteArrayLiteral("\x03\x00\x00"));
    }
    return text;
}

struct THostileCase
{
    const char *Name;
    int Run;
    unsigned Address;
    int Size;
    const char *Reason;
};

std::ostream &operator<<(std::ostream &out, const THostileCase &c)
{
    return out << c.Name;
}

class HostileImageTest : public ::testing::TestWithParam<THostileCase>
{};

TEST_P(HostileImageTest, RefusedWithTheReason)
{
    const THostileCase &c = GetParam();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("hostile.s19"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string text = ImageText(c.Run, {Body(c.Address, QByteArray(c.Size, '\x5A'))});
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    try {
        TFirmwareImage::FromFile(path);
        ADD_FAILURE() << "accepted";
    } catch (const EFirmwareImageError &error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String(c.Reason))) << error.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Images, HostileImageTest,
                         ::testing::Values(THostileCase{"overCalibration", 2, 0xFE00, 6, "calibration"},
                                           THostileCase{"intoCalibration", 2, 0xFDFC, 5, "calibration"},
                                           THostileCase{"lastCalibrationByte", 2, 0xFE05, 1, "calibration"},
                                           THostileCase{"wrapsPastTheTop", 2, 0xFFF8, 16, "past 0xFFFF"},
                                           THostileCase{"firmwareAtZero", 2, 0x0000, 16, "outside the area"},
                                           THostileCase{"firmwareInTheRegisters", 2, 0x1050, 16, "outside the area"},
                                           THostileCase{"firmwareInTheLoadersRam", 2, 0x0200, 4, "outside the area"},
                                           THostileCase{"loaderOverTheBootstrap", 1, 0x0000, 16, "outside the area"},
                                           THostileCase{"loaderInTheRegisters", 1, 0x1050, 16, "outside the area"},
                                           THostileCase{"firmwareTwice", 2, 0x8000, 16, "given twice"},
                                           THostileCase{"firmwareOverlaps", 2, 0xC608, 4, "given twice"},
                                           THostileCase{"loaderTwice", 1, 0x0100, 2, "given twice"}),
                         [](const ::testing::TestParamInfo<THostileCase> &tested) {
                             return std::string(tested.param.Name);
                         });

TEST(HostileImageTest, ShippedImageIsAccepted)
{
    EXPECT_TRUE(TFirmwareTransfer::CheckImage(TFirmwareImage::Embedded()).isEmpty())
        << TFirmwareTransfer::CheckImage(TFirmwareImage::Embedded()).toStdString();
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shipped.s19"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const std::string text = ImageText(-1, {});
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    const TFirmwareImage image = TFirmwareImage::FromFile(path);
    EXPECT_EQ(image.Firmware().DataBytes(), TFirmwareImage::Embedded().Firmware().DataBytes());
    EXPECT_TRUE(TFirmwareTransfer::CheckImage(image).isEmpty());
}

} // namespace
