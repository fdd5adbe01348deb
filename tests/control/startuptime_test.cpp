// zarn --startup-time: the program reports its first painted window by its
// own clocks and ends, also while the apparatus on the port stays silent.
#include "PseudoTerminal.h"
#include "control/StartupTime.h"
#include "ToolPath.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(StartupTime, TheProcessAgeGrowsFromTheStart)
{
    const double age = ProcessAgeMs();
    ASSERT_GE(age, 0);
    EXPECT_LT(age, 24.0 * 3600 * 1000) << "a test process younger than a day";
    EXPECT_GE(ProcessAgeMs(), age - 20) << "ticks of 10 ms, never running backwards by more";
}

TEST(StartupTime, SilentApparatusNeverDelaysTheFirstPaint)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    TPseudoTerminal line; // the far side never answers
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    QProcess zarn;
    zarn.setProcessEnvironment(environment);
    zarn.start(ToolPath("ZARN", ZARN_PATH),
               {QStringLiteral("--startup-time"), QStringLiteral("--port"), line.PortPath()});
    ASSERT_TRUE(zarn.waitForFinished(60000)) << "the program did not end after its first paint";
    EXPECT_EQ(zarn.exitCode(), 0);
    const QString out = QString::fromLocal8Bit(zarn.readAllStandardOutput());
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("first paint of the main window ([0-9.]+) ms after the process started "
                                          "\\(([0-9.]+) ms after main\\)"))
            .match(out);
    ASSERT_TRUE(match.hasMatch()) << out.toStdString();
    const double fromStart = match.captured(1).toDouble(), fromMain = match.captured(2).toDouble();
    EXPECT_GT(fromMain, 0);
    EXPECT_GE(fromStart + 20, fromMain) << "the process started before main";
    // A silent apparatus is asked for 2 s before the program gives up on
    // it; the window was painted long before that.
    EXPECT_LT(fromMain, 2000);
}

} // namespace
