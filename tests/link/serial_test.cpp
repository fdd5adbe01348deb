// The link over a real pseudo-terminal: the test writes what the apparatus
// would send and watches the events on the main thread.
#include "PseudoTerminal.h"
#include "SerialDevice.h"
#include "ZarnSerial.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Timeout = 10000;

template <class Done>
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

// A status line as the apparatus sends it, with its CR LF. 'ß' is 0xDF and
// '°' is 0xB0 on the wire.
QByteArray Line(char state, double u, const char *rest = "")
{
    QByteArray line = "Zarn2.0 ";
    line += state;
    line += " S=T U=" + QByteArray::number(u, 'f', 1) + "kV I=1.00mA "
            "\xDF" "1=2.5\xB0 \xDF" "2=28.5\xB0 d\xDF" "=0.1\xB0 dt=1s "
            "\xDF" "T= 12.3 \xB0 \xDF" "S= 24.6 \xB0 R= 123 /s";
    line += rest;
    line += "\r\n";
    return line;
}

std::string Describe(const TBragg &b)
{
    auto n = [](double x) { return QString::number(x, 'g', 10).toStdString(); };
    return std::string("bragg ") + b.Mode + " U=" + n(b.U) + " I=" + n(b.I) + " dt=" + n(b.dt) +
           " B1=" + n(b.Beta1) + " B2=" + n(b.Beta2) + " dB=" + n(b.dBeta) + " BT=" + n(b.BetaT) +
           " BS=" + n(b.BetaS) + " B=" + n(b.Beta) + " R=" + std::to_string(b.R) + " N=" + std::to_string(b.N);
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

    bool WaitForRecords(std::size_t count) { return WaitUntil([&] { return Records.size() >= count; }); }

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

} // namespace
