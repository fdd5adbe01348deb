// The firmware transfer end to end: TZarnSerial on the pseudo-terminal of
// zarn-sim --loader, which answers as the apparatus's loaders do and writes
// what it was programmed with into a file.
#include "FirmwareImage.h"
#include "FirmwareTransfer.h"
#include "LoaderSimulator.h"
#include "SerialDevice.h"
#include "ZarnSerial.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <set>
#include <termios.h>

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

std::ostream &operator<<(std::ostream &out, const TCalibrationCase &c) { return out << c.Name; }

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

class FirmwareTransferTest : public ::testing::Test
{
protected:
    void Start(const QStringList &args)
    {
        Simulator = std::make_unique<TLoaderSimulator>(
            QStringList{QStringLiteral("--unpaced"), QStringLiteral("--firmware"), QStringLiteral("1.5")} + args);
        ASSERT_FALSE(Simulator->Port.isEmpty());
        Serial.SetCommPort(Simulator->Port);
        Serial.Open();
        ASSERT_EQ(Serial.WaitForIdentification(), QStringLiteral("Zarn1.5"));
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
    struct TCase { const char *Content; const char *Reason; };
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
{
};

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
    [](const ::testing::TestParamInfo<TCalibrationCase> &info) { return std::string(info.param.Name); });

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

std::ostream &operator<<(std::ostream &out, const TFaultCase &c) { return out << c.Name; }

class FirmwareFaultTest : public FirmwareTransferTest, public ::testing::WithParamInterface<TFaultCase>
{
};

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
    [](const ::testing::TestParamInfo<TFaultCase> &info) { return std::string(info.param.Name); });

} // namespace
