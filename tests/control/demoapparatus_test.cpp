// The demo: "--simulate" with a programme, the simulator accepting every
// programme the program offers, and the texts that need no display.
#include "DemoApparatus.h"
#include "Scales.h"
#include "SettingsStore.h"
#include "StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "ZarnMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

TEST(DemoApparatus, SimulateTakesAProgramme)
{
    struct TCase
    {
        QStringList Arguments;
        QString Programme;
        QStringList Left;
    };
    const QString zarn = QStringLiteral("zarn");
    const QString simulate = QStringLiteral("--simulate");
    const QString file = QStringLiteral("series.ovx");
    const TCase cases[] = {
        {{zarn, simulate}, QString(), {zarn, simulate}},
        {{zarn, simulate, QStringLiteral("planck")}, QStringLiteral("planck"), {zarn, simulate}},
        {{zarn, simulate, QStringLiteral("Moseley"), file}, QStringLiteral("moseley"), {zarn, simulate, file}},
        {{zarn, QStringLiteral("--simulate=classroom")}, QStringLiteral("classroom"), {zarn, simulate}},
        // A file after the option stays a file; a wrong name after '=' goes to the caller.
        {{zarn, simulate, file}, QString(), {zarn, simulate, file}},
        {{zarn, QStringLiteral("--simulate=laue")}, QStringLiteral("laue"), {zarn, simulate}},
        {{zarn, QStringLiteral("--"), simulate, QStringLiteral("bragg")}, QString(),
         {zarn, QStringLiteral("--"), simulate, QStringLiteral("bragg")}},
        {{zarn, QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")}, QString(),
         {zarn, QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")}},
    };
    for (const TCase &c : cases) {
        QStringList arguments = c.Arguments;
        SCOPED_TRACE(qPrintable(c.Arguments.join(QLatin1Char(' '))));
        EXPECT_EQ(TDemoApparatus::TakeSimulateProgramme(arguments), c.Programme);
        EXPECT_EQ(arguments, c.Left);
    }
    EXPECT_EQ(TDemoApparatus::Programmes().first(), QStringLiteral("bragg"));
    EXPECT_TRUE(TDemoApparatus::DemoArguments().contains(QStringLiteral("bragg")));
}

TEST(DemoApparatus, SimulatorRunsEveryProgramme)
{
    const QString simulator = ToolPath("ZARN_SIM", ZARN_SIM_PATH);
    for (const QString &programme : TDemoApparatus::Programmes()) {
        SCOPED_TRACE(qPrintable(programme));
        TDemoApparatus apparatus;
        QStringList arguments = TDemoApparatus::DemoArguments(programme);
        arguments << QStringLiteral("--exit-on-eof");
        ASSERT_TRUE(apparatus.Start(simulator, arguments, 30000)) << qPrintable(apparatus.ErrorText());
        EXPECT_TRUE(apparatus.PortPath().startsWith(QStringLiteral("/dev/")));
        apparatus.Stop();
    }
    // A name the simulator does not know is refused, not run as the default.
    TDemoApparatus apparatus;
    EXPECT_FALSE(apparatus.Start(simulator, TDemoApparatus::DemoArguments(QStringLiteral("laue")), 30000));
}

TEST(DemoApparatus, HelpAndVersionNeedNoDisplay)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    struct TCase
    {
        const char *Option;
        const char *Expected;
    } cases[] = {{"--help", "--simulate"}, {"--version", "Zarn 1."}, {"-h", "classroom"}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Option);
        QProcess zarn;
        zarn.setProcessEnvironment(environment);
        zarn.start(ToolPath("ZARN", ZARN_PATH), {QString::fromLatin1(c.Option)});
        ASSERT_TRUE(zarn.waitForFinished(60000));
        EXPECT_EQ(zarn.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(zarn.exitCode(), 0);
        EXPECT_TRUE(zarn.readAllStandardOutput().contains(c.Expected));
    }
    QProcess zarn;
    zarn.setProcessEnvironment(environment);
    zarn.start(ToolPath("ZARN", ZARN_PATH), {QStringLiteral("--simulate=laue")});
    ASSERT_TRUE(zarn.waitForFinished(60000));
    EXPECT_EQ(zarn.exitCode(), 2);
    EXPECT_TRUE(zarn.readAllStandardError().contains("bragg, planck"));
}

// The demo run starts on the simulator's crystal, so that its first
// spectrum is drawn over nλ; a new measurement of the run keeps it.
TEST(DemoApparatus, DemoRunStartsOnTheSimulatorsCrystal)
{
    TemporarySettings settings;
    TScopedMessageBoxAnswer answers{idNo};
    TDemoApparatus apparatus;
    QStringList arguments = TDemoApparatus::DemoArguments();
    arguments << QStringLiteral("--exit-on-eof");
    ASSERT_TRUE(apparatus.Start(ToolPath("ZARN_SIM", ZARN_SIM_PATH), arguments, 30000)) << qPrintable(apparatus.ErrorText());
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    {
        TMainForm window(apparatus.PortPath());
        window.SetRunCrystal(TDemoApparatus::CrystalSpacing());
        window.AboutTimer().setInterval(20);
        window.show();
        const QDeadlineTimer deadline(60000);
        while (window.StartState() != TMainForm::ssReady && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_EQ(window.StartState(), TMainForm::ssReady);
        TMeasurement &m = window.Measurement();
        EXPECT_DOUBLE_EQ(m.Crystal.Spacing(), 564.02);
        EXPECT_EQ(window.XScale()->Channel(), &m.LambdaChannel);
        EXPECT_FALSE(window.IsModified());
        // A second F4 clears the crystal of a normal run; the demo's stays.
        window.FileNewButtonClick();
        window.FileNewButtonClick();
        EXPECT_DOUBLE_EQ(m.Crystal.Spacing(), 564.02);
        EXPECT_EQ(window.XScale()->Channel(), &m.LambdaChannel);
        window.close();
    }
    apparatus.Stop();
}
