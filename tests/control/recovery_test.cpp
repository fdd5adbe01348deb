// Crash-safe recording: the real program records a scan from the test's own
// apparatus on a pseudo-terminal and is killed with SIGKILL at a random
// moment; its journal must hold every reading sent but the one in flight,
// and the next start must restore it. The runs are chained: each start
// restores the journal the previous kill left and records one scan more.
#include "RecoveryHelpers.h"
#include "control/About.h"
#include "link/Bragg.h"
#include "components/Curves.h"
#include "evaluation/Evaluations.h"
#include "control/MainStatusBar.h"
#include "measurement/MeasurementFile.h"
#include "PseudoTerminal.h"
#include "measurement/RecordingJournal.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "control/ZarnMain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QProcess>
#include <QSocketNotifier>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>
#include <sys/resource.h>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

namespace {

QByteArray StatusLine(char state, int step, int counts)
{
    QByteArray line = "Zarn2.0 ";
    line += state;
    line += " S=C U=35.0kV I=1.00mA \xDF"
            "1=4.0\xB0 \xDF"
            "2=30.0\xB0 d\xDF=0.1\xB0 dt=1s \xDFT=";
    line += QByteArray::number(ScanStart + step * ScanStep, 'f', 1).rightJustified(6);
    line += "\xB0 \xDFS=   2.0\xB0 R=";
    line += QByteArray::number(counts).rightJustified(6);
    line += "/s";
    if (state != '0')
        line += "|N(dt)= " + QByteArray::number(counts);
    line += "\r\n";
    return line;
}

// The journals on disk, newest first, also one that a running window writes
// (which the recovery offer leaves out).
QStringList Journals(const QString &folder)
{
    QStringList journals;
    for (const QFileInfo &info : QDir(folder).entryInfoList({QStringLiteral("*.ovj")}, QDir::Files, QDir::Time))
        journals << info.absoluteFilePath();
    return journals;
}

class KillDuringScanTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Home.isValid());
        Folder = Home.filePath(QStringLiteral("data/Kelmar/Zarn/recovered"));
        Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.filePath(QStringLiteral("config")));
        Environment.insert(QStringLiteral("XDG_DATA_HOME"), Home.filePath(QStringLiteral("data")));
        Environment.insert(QStringLiteral("ZARN_INSTANCE_GROUP"),
                           QStringLiteral("kill-%1-%2").arg(QCoreApplication::applicationPid()).arg(GetParam()));
        Line.CreateLink(Home.filePath(QStringLiteral("ttyZarn")));
        // The apparatus idles between scans, so the program can identify it.
        QObject::connect(&Idle, &QTimer::timeout, [this] {
            if (Line.IsOpen())
                Line.Write(StatusLine('0', 0, 0));
        });
        Idle.setInterval(50);
    }

    void StartProgram()
    {
        // What the killed program left unread (a reading in flight) is no
        // part of the next start: that would begin a scan before the offer.
        const int stale = ::open(QFile::encodeName(Line.SlavePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (stale >= 0) {
            ::tcflush(stale, TCIFLUSH);
            ::close(stale);
        }
        Program = std::make_unique<QProcess>();
        Program->setProcessEnvironment(Environment);
        Program->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        Program->start(ToolPath("ZARN", ZARN_PATH), {QStringLiteral("--port"), Line.PortPath(),
                                                     QStringLiteral("--recovery"), QStringLiteral("restore")});
        ASSERT_TRUE(Program->waitForStarted(20000));
    }

    // Waits until the program restored `journal` into a journal of its own.
    void WaitForRestore(const QString &journal)
    {
        Idle.start();
        ASSERT_TRUE(WaitFor([&] {
            const QStringList now = Journals(Folder);
            return !QFileInfo::exists(journal) && now.size() == 1;
        })) << "the journal was not restored";
        Idle.stop();
        ASSERT_EQ(Program->state(), QProcess::Running);
    }

    QTemporaryDir Home;
    QString Folder;
    QProcessEnvironment Environment;
    TPseudoTerminal Line;
    QTimer Idle;
    std::unique_ptr<QProcess> Program;
};

TEST_P(KillDuringScanTest, JournalHoldsEveryReadingButTheOneInFlightAndIsRestored)
{
    constexpr int Runs = 5;
    std::mt19937 random(std::random_device{}());
    std::cout << "seed batch " << GetParam() << '\n';

    // What a first crash left: one scan, the journal cut off in the middle of it.
    std::vector<std::vector<TSent>> expected(1);
    {
        ASSERT_TRUE(QDir().mkpath(Folder));
        TMeasurement m;
        TRecordingJournal seed(NewJournalName(Folder));
        ASSERT_TRUE(seed.WriteSnapshot(m, TMeasurementView{}));
        seed.RecordingChanged(true);
        m.SetRecording(true);
        for (int step = 0; step < 12; ++step) {
            expected[0].push_back({step, 1000 + step});
            seed.Reading(Reading(expected[0].back()));
        }
    }
    QString journal = Journals(Folder).value(0);

    int lostTotal = 0;
    for (int run = 1; run <= Runs; ++run) {
        SCOPED_TRACE(run);
        StartProgram();
        WaitForRestore(journal);
        journal = Journals(Folder).value(0);

        // A scan, killed after a random reading and a random pause; now and
        // then only after the scan has ended.
        const int length = std::uniform_int_distribution<int>(5, 25)(random);
        const int killAfter = std::uniform_int_distribution<int>(1, length + 2)(random);
        // The last reading before the kill is taken in full and then some
        // time passes, or the kill follows its last byte at once, or only
        // half of it is on the wire.
        const int lastReading = std::uniform_int_distribution<int>(0, 2)(random);
        std::vector<TSent> sent;
        for (int step = 0; step < length && int(sent.size()) < killAfter; ++step) {
            sent.push_back({step, 100 * run + 3 * step + GetParam()});
            const QByteArray line = StatusLine('1', step, sent.back().Counts);
            const bool last = int(sent.size()) == killAfter;
            if (!last || lastReading == 0) {
                Line.Write(line);
                ASSERT_TRUE(Line.WaitUntilRead());
                if (last) {
                    QTest::qWait(std::uniform_int_distribution<int>(0, 30)(random));
                } else {
                    // Read from the line is not yet handled: on a busy
                    // machine the program may take a while. A reading before
                    // the last one is no longer in flight once it is in the
                    // journal.
                    const size_t expectedColumns = expected.size();
                    ASSERT_TRUE(WaitFor(
                        [&] {
                            TMeasurement now;
                            TMeasurementView nowView;
                            RestoreJournal(Journals(Folder).value(0), now, nowView);
                            return now.FRateChannels.Count() > int(expectedColumns)
                                   && ColumnReadings(now, int(expectedColumns)).size() == sent.size();
                        },
                        10000))
                        << "reading " << sent.size() << " never reached the journal";
                }
            } else if (lastReading == 1) {
                Line.Write(line);
            } else {
                Line.Write(line.left(line.size() / 2));
                ASSERT_TRUE(Line.WaitUntilRead());
            }
        }
        const bool ended = killAfter > length;
        if (ended) {
            Line.Write(StatusLine('0', length, 0));
            ASSERT_TRUE(Line.WaitUntilRead());
            QTest::qWait(300);
        }
        ::kill(pid_t(Program->processId()), SIGKILL);
        ASSERT_TRUE(Program->waitForFinished(20000));
        EXPECT_EQ(Program->exitStatus(), QProcess::CrashExit);

        // The journal restored by the module on its own: every scan before
        // as the previous runs restored it, and this run's scan but the
        // reading in flight.
        const QStringList journals = Journals(Folder);
        ASSERT_EQ(journals.size(), 1);
        journal = journals.first();
        TMeasurement restored;
        TMeasurementView view;
        const TJournalReport report = RestoreJournal(journal, restored, view);
        const int columns = restored.FRateChannels.Count();
        ASSERT_GE(columns, int(expected.size()));
        ASSERT_LE(columns, int(expected.size()) + 1);
        for (size_t c = 0; c < expected.size(); ++c)
            EXPECT_TRUE(SameReadings(ColumnReadings(restored, int(c)), expected[c])) << "scan " << c;
        std::vector<TSent> kept =
            columns > int(expected.size()) ? ColumnReadings(restored, columns - 1) : std::vector<TSent>{};
        const int lost = int(sent.size()) - int(kept.size());
        EXPECT_GE(lost, 0);
        EXPECT_LE(lost, ended ? 0 : 1) << "sent " << sent.size() << ", journaled " << kept.size();
        EXPECT_TRUE(SameReadings(kept, std::vector<TSent>(sent.begin(), sent.begin() + qsizetype(kept.size()))));
        EXPECT_EQ(report.ScanOpen, !ended && !kept.empty());
        lostTotal += std::max(lost, 0);
        if (!kept.empty())
            expected.push_back(kept);
        std::cout << "run " << run << ": sent " << sent.size()
                  << (ended              ? " (scan ended)"
                      : lastReading == 0 ? ""
                      : lastReading == 1 ? " (killed at once)"
                                         : " (last one half sent)")
                  << ", journaled " << kept.size() << ", lost " << lost << '\n';
    }

    // The last journal through the program's own offer, then a clean end
    // from outside: the recovery copy holds every scan, no journal is left.
    StartProgram();
    WaitForRestore(journal);
    ::kill(pid_t(Program->processId()), SIGTERM);
    ASSERT_TRUE(Program->waitForFinished(30000));
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(Journals(Folder).isEmpty());
    const QStringList copies = FindRecoveryFiles(Folder);
    ASSERT_EQ(copies.size(), 1);
    TMeasurement last;
    TMeasurementView view;
    LoadMeasurementFile(copies.first(), last, view);
    ASSERT_EQ(last.FRateChannels.Count(), int(expected.size()));
    for (size_t c = 0; c < expected.size(); ++c)
        EXPECT_TRUE(SameReadings(ColumnReadings(last, int(c)), expected[c])) << "scan " << c;
    std::cout << "batch " << GetParam() << ": " << Runs << " kills survived, " << lostTotal << " readings lost\n";
}

// Twenty kills in all, in batches that ctest runs side by side.
INSTANTIATE_TEST_SUITE_P(Batches, KillDuringScanTest, ::testing::Values(1, 2, 3, 4));

// The window in a process of its own, started by the test below: it takes
// a scan from the test's apparatus and, when told on its standard input,
// changes the work as a user would ("change") or writes what it holds
// ("state FILE"). It runs until it is killed.
TEST(JournalChildProcess, DISABLED_WindowRecordsWhileTheUserChangesTheWork)
{
    const QString port = qEnvironmentVariable("ZARN_CHILD_PORT");
    if (port.isEmpty())
        GTEST_SKIP() << "started by WhatTheUserChangesDuringAScanSurvivesAKill only";
    qputenv("XDG_DATA_HOME", qgetenv("ZARN_CHILD_DATA"));
    QCoreApplication::setOrganizationName(QStringLiteral("Kelmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarn"));
    TemporarySettings settings;
    TScopedMessageBoxAnswer answers{idOk};
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    WriteStringSetting(QStringLiteral("COM"), TSettingsForm::PortSettingValue(port));
    auto window = std::make_unique<TMainForm>();
    window->AboutTimer().setInterval(20);
    window->show();
    ASSERT_TRUE(WaitFor([&] { return window->StartState() == TMainForm::ssReady; }));
    const auto say = [](const char *text) {
        std::printf("child: %s\n", text);
        std::fflush(stdout);
    };
    say("ready");
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        pending.append(chunk, qsizetype(got));
        for (qsizetype end; (end = pending.indexOf('\n')) >= 0;) {
            const QByteArray command = pending.left(end);
            pending.remove(0, end + 1);
            if (command == "change") {
                ChangeTheWork(*window);
                say("changed");
            } else if (command.startsWith("state ")) {
                QFile out(QString::fromLocal8Bit(command.mid(6)));
                if (out.open(QIODevice::WriteOnly))
                    out.write(FileBytes(window->Measurement(), window->CurrentView()));
                out.close();
                say("state");
            }
        }
    });
    QEventLoop untilKilled;
    untilKilled.exec();
}

class ChangedScanKillTest : public KillDuringScanTest
{};

TEST_P(ChangedScanKillTest, WhatTheUserChangesDuringAScanSurvivesAKill)
{
    QProcess child;
    QProcessEnvironment environment = Environment;
    environment.insert(QStringLiteral("ZARN_CHILD_PORT"), Line.PortPath());
    environment.insert(QStringLiteral("ZARN_CHILD_DATA"), Home.filePath(QStringLiteral("data")));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::SeparateChannels);
    child.setReadChannel(QProcess::StandardOutput);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral(
                     "--gtest_filter=JournalChildProcess.DISABLED_WindowRecordsWhileTheUserChangesTheWork")});
    ASSERT_TRUE(child.waitForStarted(20000));
    QByteArray said;
    const auto heard = [&](const QByteArray &word) {
        return WaitFor([&] {
                   said += child.readAllStandardOutput();
                   return said.contains("child: " + word + '\n') || child.state() != QProcess::Running;
               })
               && said.contains("child: " + word + '\n');
    };
    Idle.start();
    ASSERT_TRUE(heard("ready")) << said.toStdString() << child.readAllStandardError().toStdString();
    Idle.stop();

    // The scan's first readings, then the user's changes, then more readings.
    const auto send = [&](int from, int to) {
        for (int step = from; step < to; ++step) {
            Line.Write(StatusLine('1', step, 700 + 5 * step));
            ASSERT_TRUE(Line.WaitUntilRead());
        }
    };
    const auto journaledReadings = [&](size_t count) {
        return WaitFor([&] {
            const QStringList journals = Journals(Folder);
            if (journals.size() != 1)
                return false;
            TMeasurement m;
            TMeasurementView view;
            try {
                RestoreJournal(journals.first(), m, view);
            } catch (const EMeasurementFileError &) {
                return false;
            }
            return m.FRateChannels.Count() == 1 && ColumnReadings(m, 0).size() == count;
        });
    };
    send(0, 12);
    ASSERT_TRUE(journaledReadings(12));
    child.write("change\n");
    ASSERT_TRUE(heard("changed"));
    send(12, 20);
    ASSERT_TRUE(journaledReadings(20));
    const QString expectedFile = Home.filePath(QStringLiteral("expected.ovx"));
    child.write(("state " + expectedFile.toLocal8Bit() + '\n'));
    ASSERT_TRUE(heard("state"));
    QFile expectedBytes(expectedFile);
    ASSERT_TRUE(expectedBytes.open(QIODevice::ReadOnly));
    const QByteArray expected = expectedBytes.readAll();
    ASSERT_TRUE(expected.contains("564.02")) << "the crystal is part of the work";
    const QString journal = Journals(Folder).value(0);
    // Within a few seconds of the change (the journal's timer) the journal
    // holds the whole work.
    const bool caughtUp = WaitFor([&] { return RestoredBytes(journal) == expected; }, 30000);
    ::kill(pid_t(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(20000));
    ASSERT_TRUE(caughtUp) << "the journal never held the changes made during the scan";
    EXPECT_EQ(RestoredBytes(journal), expected);

    // The program's own offer restores it, and its copy at the end holds it.
    StartProgram();
    WaitForRestore(journal);
    ::kill(pid_t(Program->processId()), SIGTERM);
    ASSERT_TRUE(Program->waitForFinished(30000));
    const QStringList copies = FindRecoveryFiles(Folder);
    ASSERT_EQ(copies.size(), 1);
    TMeasurement last;
    TMeasurementView view;
    LoadMeasurementFile(copies.first(), last, view);
    EXPECT_EQ(FileBytes(last, view), expected);
}

INSTANTIATE_TEST_SUITE_P(Once, ChangedScanKillTest, ::testing::Values(0));

// Ended from outside while the apparatus goes on scanning: the work is
// kept in one recovery copy, which the next start offers once, and no
// journal of a scan begun after the copy is left beside it.
class EndDuringScanTest : public KillDuringScanTest
{};

TEST_P(EndDuringScanTest, CopyReplacesTheJournalAndIsOfferedOnce)
{
    StartProgram();
    // The apparatus scans on and on; the program records from its first line.
    int step = 0;
    QTimer scanning;
    QObject::connect(&scanning, &QTimer::timeout, [&] {
        Line.Write(StatusLine('1', step % 250, 900 + step));
        ++step;
    });
    scanning.start(20);
    ASSERT_TRUE(WaitFor([&] {
        const QStringList journals = Journals(Folder);
        return journals.size() == 1 && InspectJournal(journals.first()).Readings >= 10;
    }));
    ::kill(pid_t(Program->processId()), SIGTERM);
    ASSERT_TRUE(Program->waitForFinished(30000));
    EXPECT_EQ(Program->exitStatus(), QProcess::NormalExit);
    scanning.stop();
    const QStringList files = FindRecoveryFiles(Folder);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    const QString &copy = files.first();
    EXPECT_FALSE(IsJournalName(copy));
    TMeasurement kept;
    TMeasurementView view;
    LoadMeasurementFile(copy, kept, view);
    ASSERT_EQ(kept.FRateChannels.Count(), 1);
    const std::vector<TSent> readings = ColumnReadings(kept, 0);
    EXPECT_GE(readings.size(), 10u);

    // Offered once: restored into the new run's journal, the copy gone.
    StartProgram();
    WaitForRestore(copy);
    ::kill(pid_t(Program->processId()), SIGTERM);
    ASSERT_TRUE(Program->waitForFinished(30000));
    const QStringList again = FindRecoveryFiles(Folder);
    ASSERT_EQ(again.size(), 1);
    TMeasurement restored;
    LoadMeasurementFile(again.first(), restored, view);
    ASSERT_EQ(restored.FRateChannels.Count(), 1);
    EXPECT_TRUE(SameReadings(ColumnReadings(restored, 0), readings));
}

INSTANTIATE_TEST_SUITE_P(Once, EndDuringScanTest, ::testing::Values(0));

} // namespace
