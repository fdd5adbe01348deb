// The demo: "--simulate" with a programme, the simulator accepting every
// programme the program offers, and the texts that need no display.
#include "SourceFolder.h"
#include "control/DemoApparatus.h"
#include "components/Scales.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "control/ZarnMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <sys/stat.h>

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
        {{zarn, QStringLiteral("--"), simulate, QStringLiteral("bragg")},
         QString(),
         {zarn, QStringLiteral("--"), simulate, QStringLiteral("bragg")}},
        {{zarn, QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")},
         QString(),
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

TEST(DemoApparatus, AnUnknownWordAfterSimulateIsNamed)
{
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("series.ovx"));
    QFile file(existing);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString zarn = QStringLiteral("zarn"), simulate = QStringLiteral("--simulate");
    const struct
    {
        QStringList Arguments;
        QString Unknown;
    } cases[] = {
        {{zarn, simulate, QStringLiteral("plank")}, QStringLiteral("plank")},
        {{zarn, QStringLiteral("--port"), QStringLiteral("/dev/ttyS0"), simulate, QStringLiteral("x.ovx")},
         QStringLiteral("x.ovx")},
        {{zarn, simulate, QStringLiteral("Planck")}, QString()},
        {{zarn, simulate, existing}, QString()},
        {{zarn, simulate, QStringLiteral("--port"), QStringLiteral("/dev/ttyS0")}, QString()},
        {{zarn, simulate}, QString()},
        {{zarn, QStringLiteral("--simulate=plank")}, QString()}, // refused as a programme
        {{zarn, QStringLiteral("--"), simulate, QStringLiteral("plank")}, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(qPrintable(c.Arguments.join(QLatin1Char(' '))));
        EXPECT_EQ(TDemoApparatus::UnknownSimulateWord(c.Arguments), c.Unknown);
    }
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

// The word after "--simulate" names a programme or a file to open; anything
// else is a mistake the program says and ends on, before it starts a window
// or the simulator.
TEST(DemoApparatus, AWordAfterSimulateIsAProgrammeOrAFile)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString runtime = home.filePath(QStringLiteral("run"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    ::chmod(QFile::encodeName(runtime).constData(), 0700);
    // The simulator behind a script that notes how it was started.
    const QString started = home.filePath(QStringLiteral("started"));
    const QString simulator = home.filePath(QStringLiteral("zarn-sim"));
    {
        QFile script(simulator);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(started) + "'\nexec '"
                     + QFile::encodeName(ToolPath("ZARN_SIM", ZARN_SIM_PATH)) + "' \"$@\"\n");
        script.close();
        ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("ZARN_SIM"), simulator);
    environment.insert(QStringLiteral("ZARN_INSTANCE_GROUP"),
                       QStringLiteral("simulate-%1").arg(QCoreApplication::applicationPid()));
    const QString series = QStringLiteral("series.ovx");
    ASSERT_TRUE(QFile::copy(SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx"),
                            home.filePath(series)));
    auto run = [&](const QStringList &arguments, QByteArray *said = nullptr) {
        QFile::remove(started);
        QProcess zarn;
        zarn.setProcessEnvironment(environment);
        zarn.setWorkingDirectory(home.path());
        zarn.start(ToolPath("ZARN", ZARN_PATH), arguments);
        EXPECT_TRUE(zarn.waitForFinished(120000));
        EXPECT_EQ(zarn.exitStatus(), QProcess::NormalExit);
        if (said)
            *said = zarn.readAllStandardError();
        return zarn.exitCode();
    };
    auto simulatorArguments = [&] {
        QFile file(started);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QString simulate = QStringLiteral("--simulate");
    const QString quitAfter = QStringLiteral("--quit-after");

    // Neither a programme nor a file: refused with the programmes, and nothing runs.
    for (const QString &word : {QStringLiteral("bogus"), QStringLiteral("missing.ovx")}) {
        SCOPED_TRACE(qPrintable(word));
        QByteArray said;
        EXPECT_EQ(run({simulate, word, quitAfter, QStringLiteral("30000")}, &said), 2);
        EXPECT_TRUE(said.contains("bragg, planck, transmission, moseley, classroom")) << said.toStdString();
        EXPECT_TRUE(said.contains(word.toUtf8())) << said.toStdString();
        EXPECT_TRUE(simulatorArguments().isEmpty());
    }

    // A programme: the simulator runs it.
    EXPECT_EQ(run({simulate, QStringLiteral("planck"), quitAfter, QStringLiteral("2000")}), 0);
    EXPECT_TRUE(simulatorArguments().contains("--programme planck")) << simulatorArguments().toStdString();

    // A file: the default programme runs, and the file stays the file to
    // open (SimulateTakesAProgramme above).
    QByteArray said;
    EXPECT_EQ(run({simulate, series, quitAfter, QStringLiteral("2000")}, &said), 0);
    EXPECT_FALSE(said.contains("--simulate takes")) << said.toStdString();
    EXPECT_TRUE(simulatorArguments().contains("--programme bragg")) << simulatorArguments().toStdString();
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
    ASSERT_TRUE(apparatus.Start(ToolPath("ZARN_SIM", ZARN_SIM_PATH), arguments, 30000))
        << qPrintable(apparatus.ErrorText());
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
