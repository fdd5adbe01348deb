// The guidance for an apparatus that cannot be reached: what the device file
// is, and the hint that matters for it.
#include "control/PortHint.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

TEST(PortHint, PortLineNamesTheDeviceFile)
{
    EXPECT_EQ(TPortHint::PortLine(QStringLiteral("COM2")), QStringLiteral("Port: COM2 (/dev/ttyS1)"));
    EXPECT_EQ(TPortHint::PortLine(QStringLiteral("/dev/ttyUSB0")), QStringLiteral("Port: /dev/ttyUSB0"));
}

TEST(PortHint, AdviceFollowsWhatStandsInTheWay)
{
    const struct
    {
        TPortAccess Access;
        const char *Group;
        const char *Expected;
    } cases[] = {
        {paMissing, "", "There is no device /dev/ttyUSB0"}, {paDenied, "dialout", "members of the group 'dialout'"},
        {paDenied, "uucp", "sudo usermod -aG uucp"},        {paDenied, "", "members of the group 'dialout'"},
        {paAvailable, "dialout", "Another program"},
    };
    for (const auto &c : cases) {
        const QString advice =
            TPortHint::OpenFailedAdvice(QStringLiteral("/dev/ttyUSB0"), c.Access, QString::fromLatin1(c.Group));
        EXPECT_TRUE(advice.contains(QLatin1String(c.Expected))) << advice.toStdString();
    }
}

TEST(PortHint, ProbeLooksAtTheDeviceFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("ttyNone"));
    EXPECT_EQ(ProbePortAccess(missing), paMissing);
    EXPECT_TRUE(PortGroup(missing).isEmpty());

    const QString device = dir.filePath(QStringLiteral("ttyFake"));
    QFile file(device);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(ProbePortAccess(device), paAvailable);
    EXPECT_FALSE(PortGroup(device).isEmpty());
    ASSERT_TRUE(file.setPermissions(QFileDevice::Permissions()));
    // Root may open anything, so only others are denied.
    EXPECT_EQ(ProbePortAccess(device), ::geteuid() == 0 ? paAvailable : paDenied);
}

TEST(PortHint, ClosedPortHintEndsWithTheSimulator)
{
    QTemporaryDir dir;
    const QString hint = TPortHint::ForClosedPort(dir.filePath(QStringLiteral("ttyNone")));
    EXPECT_TRUE(hint.startsWith(QStringLiteral("Port: ") + dir.path())) << hint.toStdString();
    EXPECT_TRUE(hint.contains(QLatin1String("There is no device"))) << hint.toStdString();
    EXPECT_TRUE(hint.endsWith(QLatin1String("zarn --simulate"))) << hint.toStdString();
    EXPECT_TRUE(TPortHint::Waiting(QStringLiteral("COM2"), true).contains(QLatin1String("/dev/ttyS1")));
}

} // namespace
