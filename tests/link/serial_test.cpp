// The link over a real pseudo-terminal: the test writes what the apparatus
// would send and watches the events on the main thread.
#include "PseudoTerminal.h"
#include "link/SerialDevice.h"
#include "link/ZarnSerial.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <thread>
#include <termios.h>
#include <utility>
#include <string>
#include <vector>

namespace {

constexpr int Timeout = 10000;

template<class Done>
bool WaitUntil(Done done, int timeoutMs = Timeout)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(1);
    }
    return true;
}

// The fields of a status line as the apparatus writes them, each with its
// unit; a case changes the ones it is about. 'ß' is 0xDF and '°' is 0xB0 on
// the wire.
struct TLine
{
    char State = '0';
    char Mode = 'T';
    QByteArray U = "35.0kV";
    QByteArray I = "1.00mA";
    QByteArray Beta1 = "2.5\xB0";
    QByteArray Beta2 = "28.5\xB0";
    QByteArray DBeta = "0.1\xB0";
    QByteArray Dt = "1s";
    QByteArray BetaT = " 12.3 \xB0";
    QByteArray BetaS = " 24.6 \xB0";
    QByteArray R = " 123 /s";
    QByteArray Tail = "";
    QByteArray Version = "2.0";
};

QByteArray Status(const TLine &l = {})
{
    return "Zarn" + l.Version + ' ' + l.State + " S=" + l.Mode + " U=" + l.U + " I=" + l.I
           + " \xDF"
             "1="
           + l.Beta1
           + " \xDF"
             "2="
           + l.Beta2
           + " d\xDF"
             "="
           + l.DBeta + " dt=" + l.Dt
           + " \xDF"
             "T="
           + l.BetaT
           + " \xDF"
             "S="
           + l.BetaS + " R=" + l.R + l.Tail + "\r\n";
}

// An idle or running line told apart by its voltage.
QByteArray Line(char state, double u)
{
    return Status({.State = state, .U = QByteArray::number(u, 'f', 1) + "kV"});
}

std::string Describe(const TBragg &b)
{
    auto n = [](double x) { return QString::number(x, 'g', 10).toStdString(); };
    return std::string("bragg ") + b.Mode + " U=" + n(b.U) + " I=" + n(b.I) + " dt=" + n(b.dt) + " B1=" + n(b.Beta1)
           + " B2=" + n(b.Beta2) + " dB=" + n(b.dBeta) + " BT=" + n(b.BetaT) + " BS=" + n(b.BetaS) + " B=" + n(b.Beta)
           + " R=" + std::to_string(b.R) + " N=" + std::to_string(b.N);
}

// One port, one component, and a log of every event in the order it ran.
class Link : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Serial.SetCommPort(Pty.PortPath());
        Bind(Serial);
        Serial.Open();
    }

    void Bind(TZarnSerial &serial)
    {
        serial.OnReceiveBragg = [this](TBragg &bragg) {
            ASSERT_TRUE(QThread::currentThread() == QCoreApplication::instance()->thread());
            Records.push_back(bragg);
            Log.push_back(Describe(bragg));
        };
        serial.OnStartStop = [this](bool start) { Log.push_back(start ? "start" : "stop"); };
        serial.OnConnectionLost = [this] { Log.push_back("lost"); };
        serial.OnConnectionRestored = [this] { Log.push_back("restored"); };
    }

    bool WaitForRecords(std::size_t count)
    {
        return WaitUntil([&] { return Records.size() >= count; });
    }

    TPseudoTerminal Pty;
    TZarnSerial Serial;
    std::vector<TBragg> Records;
    std::vector<std::string> Log;
};

TEST_F(Link, TwoLinesInOneWriteGiveTwoRecordsInOrder)
{
    Pty.Write(Line('0', 10) + Line('0', 20));
    ASSERT_TRUE(WaitForRecords(2));
    EXPECT_DOUBLE_EQ(Records[0].U, 10);
    EXPECT_DOUBLE_EQ(Records[1].U, 20);
    EXPECT_EQ(Serial.Identification(), QStringLiteral("Zarn2.0"));
}

TEST(LinkClosed, WaitForIdentificationAnswersErrorAtOnce)
{
    TZarnSerial serial;
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(serial.WaitForIdentification(), QStringLiteral("ERROR"));
}

// The record of the default line with some fields changed.
std::string Rec(const std::function<void(TBragg &)> &change = {})
{
    TBragg b;
    b.Mode = 'T';
    b.U = 35.0;
    b.I = 1.0;
    b.Beta1 = 2.5;
    b.Beta2 = 28.5;
    b.dBeta = 0.1;
    b.dt = 1;
    b.BetaT = 12.3;
    b.BetaS = 24.6;
    b.Beta = 12.3;
    b.R = 123;
    b.N = -1;
    if (change)
        change(b);
    return Describe(b);
}

QByteArray Inside(QByteArray line, const QByteArray &bytes)
{
    // After the first degree sign: a place where the line stays readable.
    return line.insert(line.indexOf('\xB0') + 1, bytes);
}

struct TLineCase
{
    const char *Name;
    std::vector<QByteArray> Lines;
    std::vector<std::string> Expected;
};

void PrintTo(const TLineCase &c, std::ostream *out)
{
    *out << c.Name;
}

class StatusLines : public Link, public ::testing::WithParamInterface<TLineCase>
{};

// Every case ends with a line that gives a record, so once the log is as long
// as expected every line has been read.
TEST_P(StatusLines, GiveTheseEvents)
{
    const TLineCase &c = GetParam();
    QByteArray bytes;
    for (const QByteArray &line : c.Lines)
        bytes += line;
    Pty.Write(bytes);
    ASSERT_TRUE(WaitUntil([&] { return Log.size() >= c.Expected.size(); })) << "got " << Log.size() << " events";
    EXPECT_EQ(Log, c.Expected);
}

const auto Start = std::string("start");
const auto Stop = std::string("stop");

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLines,
    ::testing::Values(
        TLineCase{"IdleLine", {Status()}, {Rec()}},
        TLineCase{"StartAndStopOncePerChange",
                  {Status(), Status({.State = '1'}), Status({.State = '2'}), Status({.State = '1'}),
                   Status({.State = '0'}), Status({.State = '0'}), Status({.State = '2'})},
                  {Rec(), Start, Rec(), Rec(), Rec(), Stop, Rec(), Rec(), Start, Rec()}},
        TLineCase{"CountsAfterBarWhileRunning",
                  {Status({.State = '1', .Tail = "|N(dt)= 123"})},
                  {Start, Rec([](TBragg &b) { b.N = 123; })}},
        TLineCase{"CountsRoundedToTheEnd", {Status({.State = '2', .Tail = " |N(dt)=41.6 "})}, {Start, Rec([](TBragg &b) {
                                                                                                   b.N = 42;
                                                                                               })}},
        TLineCase{"NoCountsWithoutBar", {Status({.State = '1', .Tail = " N(dt)= 123"})}, {Start, Rec()}},
        TLineCase{"NoCountsWhileIdle", {Status({.Tail = "|N(dt)= 123"})}, {Rec()}},
        TLineCase{"ModeSTakesBetaS", {Status({.Mode = 'S'})}, {Rec([](TBragg &b) {
                      b.Mode = 'S';
                      b.Beta = 24.6;
                  })}},
        TLineCase{"LowerCaseSTakesBetaT", {Status({.Mode = 's'})}, {Rec([](TBragg &b) { b.Mode = 's'; })}},
        TLineCase{"BlanksAndNegativeAngles",
                  {Status({.Beta1 = "-5.0\xB0", .BetaT = "  -12.5  \xB0", .BetaS = "-0.4\xB0"})},
                  {Rec([](TBragg &b) {
                      b.Beta1 = -5;
                      b.BetaT = -12.5;
                      b.BetaS = -0.4;
                      b.Beta = -12.5;
                  })}},
        TLineCase{"DecimalCommas", {Status({.U = "35,0kV", .I = "0,85mA", .BetaT = "12,5\xB0"})}, {Rec([](TBragg &b) {
                      b.I = 0.85;
                      b.BetaT = 12.5;
                      b.Beta = 12.5;
                  })}},
        TLineCase{"TrailingPoint", {Status({.Dt = "3.s"})}, {Rec([](TBragg &b) { b.dt = 3; })}},
        TLineCase{"RateRounded", {Status({.R = " 12.6 /s"})}, {Rec([](TBragg &b) { b.R = 13; })}},
        TLineCase{"MissingUnitStillReportsStart",
                  {Status({.State = '1', .U = "35.0"}), Status({.State = '1'})},
                  {Start, Rec()}},
        TLineCase{"UnreadableValueStillReportsStop",
                  {Status({.State = '1'}), Status({.U = "abckV"}), Status({.U = "20.0kV"})},
                  {Start, Rec(), Stop, Rec([](TBragg &b) { b.U = 20; })}},
        TLineCase{"LinesThatAreNoStatusLines", {"Zarn2.0 x S=T\r\n", "hello\r\n", "\r\n", "Zarn2.0\r\n", Status()}, {Rec()}},
        TLineCase{"LoneCrInsideALine", {Inside(Status(), "\r")}, {Rec()}},
        TLineCase{"LoneLfInsideALine", {Inside(Status(), "\n")}, {Rec()}},
        TLineCase{"LfCrInsideALine", {Inside(Status(), "\n\r")}, {Rec()}},
        TLineCase{"CrBeforeTheLineEnd", {Status({.Tail = "\r"})}, {Rec()}}),
    [](const ::testing::TestParamInfo<TLineCase> &tested) { return std::string(tested.param.Name); });

TEST_F(Link, LinesSplitAcrossReadsAreReadOnce)
{
    // The split points: inside the identification, inside a field, and
    // between the CR and the LF of the line end.
    const std::vector<int> cuts = {3, 30, -1};
    for (std::size_t k = 0; k < cuts.size(); ++k) {
        const QByteArray line = Line('0', 10.0 * double(k + 1));
        const int cut = cuts[k] < 0 ? int(line.size()) + cuts[k] : cuts[k];
        Pty.Write(line.left(cut));
        ASSERT_TRUE(Pty.WaitUntilRead());
        Pty.Write(line.mid(cut));
        ASSERT_TRUE(WaitForRecords(k + 1));
    }
    // A marker behind them: nothing was read twice.
    Pty.Write(Line('0', 99));
    ASSERT_TRUE(WaitForRecords(cuts.size() + 1));
    ASSERT_EQ(Records.size(), cuts.size() + 1);
    for (std::size_t k = 0; k < cuts.size(); ++k)
        EXPECT_DOUBLE_EQ(Records[k].U, 10.0 * double(k + 1));
}

TEST_F(Link, ThePieceOfALineReadFirstGivesNoStartOrStop)
{
    // The port was opened while the apparatus was half-way through a line:
    // the rest of it holds a '1' where the state digit stands.
    const QByteArray line = Line('0', 10);
    const QByteArray piece = line.mid(line.indexOf("1.00mA"));
    ASSERT_EQ(piece.at(8), '1');
    Pty.Write(piece + Line('0', 20) + Line('1', 30));
    ASSERT_TRUE(WaitForRecords(2));
    ASSERT_EQ(Records.size(), 2u);
    EXPECT_DOUBLE_EQ(Records[0].U, 20);
    EXPECT_EQ(Log, (std::vector<std::string>{Describe(Records[0]), Start, Describe(Records[1])}));
}

TEST_F(Link, ByteByByteStillGivesTheLine)
{
    const QByteArray line = Line('0', 7);
    for (char c : line)
        Pty.Write(QByteArray(1, c));
    ASSERT_TRUE(WaitForRecords(1));
    EXPECT_DOUBLE_EQ(Records[0].U, 7);
}

TEST_F(Link, AFullBufferWithoutLineEndIsDroppedAndReadingGoesOn)
{
    // Exactly one buffer of noise: it fills the buffer to the last byte
    // whatever the reads, is dropped, and the line after it is read.
    Pty.Write(QByteArray(10000, 'x'));
    ASSERT_TRUE(Pty.WaitUntilRead());
    Pty.Write(Line('0', 11));
    ASSERT_TRUE(WaitForRecords(1));
    EXPECT_DOUBLE_EQ(Records[0].U, 11);

    // Much more noise than fits, with line ends only after it: the first
    // line is lost with the noise in front of it, the second is read.
    Pty.Write(QByteArray(25000, 'y') + Line('0', 12) + Line('0', 13));
    ASSERT_TRUE(WaitUntil([&] { return !Records.empty() && Records.back().U == 13; }));
}

TEST_F(Link, ThrowingHandlersNeverSilenceTheLink)
{
    int records = 0;
    int changes = 0;
    Serial.OnReceiveBragg = [&](TBragg &) {
        ++records;
        throw std::runtime_error("handler failed");
    };
    Serial.OnStartStop = [&](bool) {
        ++changes;
        throw 42;
    };
    static std::vector<std::string> warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings.push_back(text.toStdString());
        });
    Pty.Write(Line('1', 1) + Line('0', 2) + Line('1', 3));
    const bool arrived = WaitUntil([&] { return records == 3; });
    qInstallMessageHandler(previous);
    ASSERT_TRUE(arrived);
    EXPECT_EQ(changes, 3);
    // Each kind of failure is told once, with its type and message.
    ASSERT_EQ(warnings.size(), 2u);
    int told = 0;
    for (const std::string &warning : warnings) {
        if (warning.find("std::runtime_error") != std::string::npos && warning.find("handler failed") != std::string::npos)
            told |= 1;
        if (warning.find("type int") != std::string::npos)
            told |= 2;
    }
    EXPECT_EQ(told, 3) << warnings[0] << " / " << warnings[1];
}

TEST_F(Link, SendEndsTheRunningStateSoTheNextRunningLineStartsAgain)
{
    Pty.Write(Line('1', 1));
    ASSERT_TRUE(WaitForRecords(1));
    Serial.Send(QStringLiteral("S"));
    Pty.Write(Line('1', 2));
    ASSERT_TRUE(WaitForRecords(2));
    EXPECT_EQ(Log, (std::vector<std::string>{"start", Describe(Records[0]), "start", Describe(Records[1])}));
    EXPECT_TRUE(Pty.Read().isEmpty()) << "nothing goes to the apparatus";
}

TEST_F(Link, AWaitingIdentificationIsKeptUntilCollected)
{
    Pty.Write(Status({.Version = "2.1"}));
    ASSERT_TRUE(WaitForRecords(1));
    Pty.Write(Status({.Version = "2.2"}));
    ASSERT_TRUE(WaitForRecords(2));
    EXPECT_EQ(Serial.Identification(), QStringLiteral("Zarn2.1"));

    // A wait collects only an identification that arrives after it began.
    QTimer sender;
    QObject::connect(&sender, &QTimer::timeout, [&] { Pty.Write(Status({.Version = "1.9"})); });
    sender.start(20);
    EXPECT_EQ(Serial.WaitForIdentification(), QStringLiteral("Zarn1.9"));
}

TEST_F(Link, AShortLineWithThePrefixStillIdentifies)
{
    Pty.Write("Zarn2.5\r\n");
    ASSERT_TRUE(WaitUntil([&] { return Serial.Identification() == QStringLiteral("Zarn2.5"); }));
    EXPECT_TRUE(Log.empty());
}

TEST_F(Link, WaitForIdentificationAnswersErrorWhenTheApparatusIsSilent)
{
    EXPECT_EQ(Serial.WaitForIdentification(), QStringLiteral("ERROR"));
}

// What the firmware transfer does: read the port itself, here until `size`
// bytes have come or the time is up.
QByteArray ReadDirectly(TSerialDevice &device, qsizetype size)
{
    QByteArray got;
    WaitUntil([&] {
        char buffer[256];
        const TSerialDevice::TReadResult read = device.Read(buffer, sizeof buffer, 10);
        got.append(buffer, read.Count);
        return got.size() >= size;
    });
    return got;
}

TEST_F(Link, WhileSuspendedThePortBelongsToTheCaller)
{
    Serial.SetSuspendReading(true);
    ASSERT_TRUE(Serial.SuspendReading());
    TSerialDevice *device = Serial.Device();
    ASSERT_NE(device, nullptr);

    const QByteArray line = Line('0', 5);
    Pty.Write(line);
    EXPECT_EQ(ReadDirectly(*device, line.size()), line) << "every byte reaches the caller, none the thread";

    ASSERT_EQ(device->Write("\x55\xAA", 2), 2);
    ASSERT_TRUE(device->Drain());
    QByteArray echo;
    ASSERT_TRUE(WaitUntil([&] {
        echo += Pty.Read(10);
        return echo.size() >= 2;
    }));
    EXPECT_EQ(echo, QByteArray("\x55\xAA"));

    // The transfer's slow first stage: a new rate reopens the port, and the
    // new thread does not read either.
    Serial.SetBaudrate(1200);
    auto *port = dynamic_cast<TTermiosDevice *>(Serial.Device());
    ASSERT_NE(port, nullptr);
    struct termios settings
    {};
    ASSERT_EQ(::tcgetattr(port->Handle(), &settings), 0);
    EXPECT_EQ(::cfgetospeed(&settings), speed_t(B1200));
    Pty.Write(line);
    EXPECT_EQ(ReadDirectly(*Serial.Device(), line.size()), line);

    Serial.SetSuspendReading(false);
    Pty.Write(Line('0', 6));
    ASSERT_TRUE(WaitForRecords(1));
    EXPECT_DOUBLE_EQ(Records[0].U, 6);
    EXPECT_EQ(Records.size(), 1u);
}

TEST_F(Link, BaudrateChangeReopensAndAnEqualRateDoesNothing)
{
    Serial.SetBaudrate(1200);
    EXPECT_TRUE(Serial.IsOpen());
    EXPECT_EQ(Serial.Baudrate(), 1200);
    Pty.Write(Line('0', 8));
    ASSERT_TRUE(WaitForRecords(1));

    Serial.Close();
    Serial.Close(); // closing a closed link does nothing
    Serial.SetBaudrate(1200);
    EXPECT_FALSE(Serial.IsOpen()) << "an equal rate leaves the port as it is";
    Serial.SetBaudrate(9600);
    EXPECT_TRUE(Serial.IsOpen()) << "another rate opens also a closed port";
}

speed_t OutputSpeed(const TSerialDevice *device)
{
    auto *port = dynamic_cast<const TTermiosDevice *>(device);
    struct termios settings
    {};
    if (!port || ::tcgetattr(port->Handle(), &settings) != 0)
        return speed_t(-1);
    return ::cfgetospeed(&settings);
}

TEST_F(Link, ARateThePortDoesNotTakeRaisesAndChangesNothing)
{
    for (const qint32 rate : {1234, 0, -9600, 9601}) {
        SCOPED_TRACE(rate);
        try {
            Serial.SetBaudrate(rate);
            FAIL() << "the rate was taken";
        } catch (const ESerialError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Unable to set port %1 to %2 bit/s").arg(Pty.PortPath()).arg(rate));
        }
        EXPECT_EQ(Serial.Baudrate(), 9600);
        ASSERT_TRUE(Serial.IsOpen());
        EXPECT_EQ(OutputSpeed(Serial.Device()), speed_t(B9600));
    }
    Pty.Write(Line('0', 7));
    ASSERT_TRUE(WaitForRecords(1)) << "the port still reads";

    // Every rate it does take is the rate the device runs at afterwards.
    const std::pair<qint32, speed_t> rates[] = {{300, B300},     {1200, B1200},     {2400, B2400},
                                                {19200, B19200}, {115200, B115200}, {9600, B9600}};
    for (const auto &[rate, speed] : rates) {
        Serial.SetBaudrate(rate);
        EXPECT_EQ(Serial.Baudrate(), rate);
        EXPECT_EQ(OutputSpeed(Serial.Device()), speed) << rate;
    }
}

TEST(LinkDevice, TheDeviceTakesOnlyRatesItKnows)
{
    TPseudoTerminal pty;
    TTermiosDevice device;
    EXPECT_EQ(device.Open(pty.PortPath(), 1234), TSerialDevice::TOpenResult::BadSettings);
    EXPECT_FALSE(device.IsOpen());
    ASSERT_EQ(device.Open(pty.PortPath(), 9600), TSerialDevice::TOpenResult::Opened);
    EXPECT_FALSE(device.SetBaudrate(1234));
    EXPECT_EQ(OutputSpeed(&device), speed_t(B9600));
    EXPECT_TRUE(device.SetBaudrate(1200));
    EXPECT_EQ(OutputSpeed(&device), speed_t(B1200));
    device.Close();
    EXPECT_FALSE(device.SetBaudrate(9600)) << "a closed device takes nothing";
}

TEST_F(Link, NoEventAfterCloseReturns)
{
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        while (writing.load()) {
            try {
                Pty.Write(Line('1', 1) + Line('0', 2));
            } catch (...) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    ASSERT_TRUE(WaitForRecords(4));
    Serial.Close();
    const std::size_t after = Log.size();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    EXPECT_EQ(Log.size(), after);
    writing = false;
    writer.join();
    EXPECT_FALSE(Serial.IsOpen());
}

TEST_F(Link, CloseFromInsideAHandlerDoesNotDeadlock)
{
    Serial.OnReceiveBragg = [this](TBragg &bragg) {
        Records.push_back(bragg);
        Serial.Close();
    };
    Pty.Write(Line('0', 1) + Line('0', 2));
    ASSERT_TRUE(WaitForRecords(1));
    EXPECT_FALSE(Serial.IsOpen());
    // The port is free again at once, and reading goes on after a new Open.
    Bind(Serial);
    Serial.Open();
    Pty.Write(Line('0', 3));
    ASSERT_TRUE(WaitUntil([&] { return !Records.empty() && Records.back().U == 3; }));
    EXPECT_EQ(Records.front().U, 1);
}

TEST_F(Link, ASecondOpenerIsRefused)
{
    TZarnSerial second;
    second.SetCommPort(Pty.PortPath());
    try {
        second.Open();
        FAIL() << "the port was opened twice";
    } catch (const ESerialError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Error opening port ") + Pty.PortPath());
    }
    EXPECT_FALSE(second.IsOpen());
    // The first one still reads every line.
    Pty.Write(Line('0', 4));
    ASSERT_TRUE(WaitForRecords(1));
    // Once it is closed, the other may open it.
    Serial.Close();
    EXPECT_NO_THROW(second.Open());
    EXPECT_TRUE(second.IsOpen());
}

TEST(LinkOpen, TheDestructorClosesThePort)
{
    TPseudoTerminal pty;
    {
        TZarnSerial first;
        first.SetCommPort(pty.PortPath());
        first.Open();
    }
    TZarnSerial second;
    second.SetCommPort(pty.PortPath());
    EXPECT_NO_THROW(second.Open());
}

struct TOpenFailure
{
    const char *Port;
    const char *Message;
};

void PrintTo(const TOpenFailure &c, std::ostream *out)
{
    *out << '"' << c.Port << '"';
}

class LinkOpenFailure : public ::testing::TestWithParam<TOpenFailure>
{};

TEST_P(LinkOpenFailure, RaisesTheText)
{
    TZarnSerial serial;
    serial.SetCommPort(QString::fromLatin1(GetParam().Port));
    try {
        serial.Open();
        FAIL() << "opened " << GetParam().Port;
    } catch (const ESerialError &e) {
        EXPECT_EQ(e.Message(), QString::fromLatin1(GetParam().Message));
    }
    EXPECT_FALSE(serial.IsOpen());
    EXPECT_EQ(serial.Device(), nullptr);
    EXPECT_EQ(serial.WaitForIdentification(), QStringLiteral("ERROR"));
}

INSTANTIATE_TEST_SUITE_P(Ports, LinkOpenFailure,
                         ::testing::Values(TOpenFailure{"/nonexistent/ttyUSB9",
                                                        "Error opening port /nonexistent/ttyUSB9"},
                                           TOpenFailure{"", "Error opening port "},
                                           TOpenFailure{"/dev/null", "File handle is not a comm handle"}));

TEST(LinkPortNames, ComNamesStandForTheBuiltInPorts)
{
    const std::pair<const char *, const char *> cases[] = {
        {"COM1", "/dev/ttyS0"}, {"COM9", "/dev/ttyS8"}, {"com3", "/dev/ttyS2"},
        {"COM10", "COM10"},     {"COM0", "COM0"},       {"/dev/ttyUSB0", "/dev/ttyUSB0"},
    };
    for (const auto &[port, path] : cases)
        EXPECT_EQ(SerialDevicePath(QString::fromLatin1(port)), QString::fromLatin1(path)) << port;
}

// A USB adapter pulled out and plugged in again, modelled by a port named by
// a symbolic link: the far side closes, and the link is re-pointed at a new
// terminal.
TEST(LinkDevice, AVanishedDeviceIsReportedAndOpenedAgain)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TPseudoTerminal pty;
    pty.CreateLink(folder.filePath(QStringLiteral("ttyZarn")));

    TZarnSerial serial;
    std::vector<std::string> log;
    std::vector<double> voltages;
    serial.OnReceiveBragg = [&](TBragg &b) {
        voltages.push_back(b.U);
        log.push_back("bragg");
    };
    serial.OnStartStop = [&](bool start) { log.push_back(start ? "start" : "stop"); };
    serial.OnConnectionLost = [&] { log.push_back("lost"); };
    serial.OnConnectionRestored = [&] { log.push_back("restored"); };
    serial.SetCommPort(pty.PortPath());
    serial.Open();
    ASSERT_TRUE(serial.IsConnected());

    pty.Write(Line('1', 1) + Line('1', 2));
    ASSERT_TRUE(WaitUntil([&] { return voltages.size() == 2; }));
    pty.Write("Zarn2.0 1 S=T U=3"); // the adapter is pulled out in the middle of a line
    ASSERT_TRUE(pty.WaitUntilRead());
    pty.Close();
    ASSERT_TRUE(WaitUntil([&] { return !serial.IsConnected(); }));
    EXPECT_TRUE(serial.IsOpen()) << "the link stays open and waits for the device";
    EXPECT_EQ(voltages, (std::vector<double>{1, 2})) << "what was received before is kept";

    pty.Reopen();
    ASSERT_TRUE(WaitUntil([&] { return serial.IsConnected(); }));
    pty.Write(Line('1', 4) + Line('0', 5));
    ASSERT_TRUE(WaitUntil([&] { return voltages.size() == 4; }));
    EXPECT_EQ(voltages, (std::vector<double>{1, 2, 4, 5})) << "the broken line is not glued to the new one";
    EXPECT_EQ(log, (std::vector<std::string>{"start", "bragg", "bragg", "lost", "restored", "bragg", "stop", "bragg"}));

    // Lost again, and closed while the device is away.
    pty.Close();
    ASSERT_TRUE(WaitUntil([&] { return !serial.IsConnected(); }));
    serial.Close();
    EXPECT_FALSE(serial.IsOpen());
}

} // namespace
