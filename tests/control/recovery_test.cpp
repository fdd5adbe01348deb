// Crash-safe recording: the real program records a scan from the test's own
// apparatus on a pseudo-terminal and is killed with SIGKILL at a random
// moment; its journal must hold every reading sent but the one in flight,
// and the next start must restore it. The runs are chained: each start
// restores the journal the previous kill left and records one scan more.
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

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 60000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(10);
    }
    return true;
}

constexpr double ScanStart = 4.0, ScanStop = 30.0, ScanStep = 0.1;

// One reading the test's apparatus sends: the angle step and its counts.
struct TSent
{
    int Step;
    int Counts;
};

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

TBragg Reading(const TSent &sent)
{
    TBragg b;
    b.Mode = 'C';
    b.U = 35;
    b.I = 1;
    b.dt = 1;
    b.Beta1 = ScanStart;
    b.Beta2 = ScanStop;
    b.dBeta = ScanStep;
    b.Beta = b.BetaT = ScanStart + sent.Step * ScanStep;
    b.N = sent.Counts;
    return b;
}

// The readings a rate column holds, row by row from the scan start.
std::vector<TSent> ColumnReadings(TMeasurement &m, int column)
{
    std::vector<TSent> readings;
    TChannel *rate = m.FRateChannels.Channel(column);
    for (int step = 0; step <= 260; ++step) {
        const int row = m.RowOfAngle(ScanStart + step * ScanStep);
        if (row >= 0 && rate->HasValueAt(row))
            readings.push_back({step, int(std::lround(rate->ValueAt(row)))});
    }
    return readings;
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

bool SameReadings(const std::vector<TSent> &a, const std::vector<TSent> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].Step != b[i].Step || a[i].Counts != b[i].Counts)
            return false;
    return true;
}

// A measurement as its file holds it, with the window's view.
QByteArray FileBytes(TMeasurement &m, const TMeasurementView &view)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, view);
    return bytes;
}

// The measurement a journal rebuilds, as its file would hold it.
QByteArray RestoredBytes(const QString &journal, TJournalReport *report = nullptr)
{
    TMeasurement m;
    TMeasurementView view;
    const TJournalReport r = RestoreJournal(journal, m, view);
    if (report)
        *report = r;
    return FileBytes(m, view);
}

// The curve of a channel in the window's diagram.
TCurve *CurveOf(TMainForm &window, const TChannel *y)
{
    TCurves &curves = window.Diagram()->Curves();
    for (int i = 0; i < curves.Count(); ++i)
        if (curves.Curve(i) && curves.Curve(i)->YAxis() == y)
            return curves.Curve(i);
    return nullptr;
}

// What a user does to the work while a scan records: F5, NaCl, OK; a peak
// centre over the first readings (as the end of the diagram's mode makes
// it); a voltage typed into the Planck table.
void ChangeTheWork(TMainForm &window)
{
    QTimer::singleShot(0, &window, [&window] {
        TSettingsForm *settings = window.SettingsForm();
        settings->ShowCrystalPage();
        settings->findChild<QPushButton *>(QStringLiteral("NaClButton"))->click();
        settings->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
    });
    QTest::keyClick(&window, Qt::Key_F5);
    TMeasurement &m = window.Measurement();
    if (TCurve *curve = CurveOf(window, m.FRateChannels.Channel(0)))
        window.Diagram()->Evaluations().Add(MakeRangeEvaluation(ekPeakMeanValue, window.Diagram(), 1, 6, curve));
    m.UChannel.SetValueAt(0, 22);
    window.NoteWorkChanged(); // the keys that typed it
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

// --- The journal and the offer inside the window ---

class WindowRecoveryTest : public ::testing::Test
{
protected:
    WindowRecoveryTest()
    {
        QDir(RecoveryFolder()).removeRecursively();
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        Window = std::make_unique<TMainForm>();
    }
    ~WindowRecoveryTest() override
    {
        Window.reset();
        QDir(RecoveryFolder()).removeRecursively();
    }

    // A scan as the link reports it to the window.
    void Scan(int readings, int counts, bool end = true)
    {
        Window->Session().StartStop(true);
        for (int step = 0; step < readings; ++step) {
            TBragg b = Reading({step, counts + step});
            Window->Session().ReceiveBragg(b);
        }
        if (end)
            Window->Session().StartStop(false);
    }

    // A journal of a crashed run with one scan, and a copy of an end from outside.
    QString CrashedJournal(int counts)
    {
        TMeasurement m;
        TRecordingJournal journal(NewJournalName(RecoveryFolder()));
        EXPECT_TRUE(journal.WriteSnapshot(m, TMeasurementView{}));
        journal.RecordingChanged(true);
        m.SetRecording(true);
        for (int step = 0; step < 8; ++step)
            journal.Reading(Reading({step, counts + step}));
        return journal.FileName();
    }
    QString RecoveryCopy(double voltage)
    {
        TMeasurement m;
        m.UChannel.SetValueAt(0, voltage);
        const QString name = RecoveryFolder() + QStringLiteral("/2026-01-01-120000.ovx");
        SaveMeasurementFile(name, m, TMeasurementView{});
        QFile f(name);
        f.open(QIODevice::ReadWrite);
        f.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
        return name;
    }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idOk};
    std::unique_ptr<TMainForm> Window;
};

TEST_F(WindowRecoveryTest, ScanIsJournaledAndSaveClearAndCleanCloseRemoveTheJournal)
{
    EXPECT_EQ(Window->Journal(), nullptr) << "nothing recorded, nothing journaled";
    Scan(20, 500, false);
    ASSERT_NE(Window->Journal(), nullptr);
    const QString journal = Window->Journal()->FileName();
    EXPECT_TRUE(journal.startsWith(RecoveryFolder()));
    {
        TMeasurement restored;
        TMeasurementView view;
        const TJournalReport report = RestoreJournal(journal, restored, view);
        EXPECT_EQ(report.Readings, 20) << "every reading is in the file at once";
        EXPECT_TRUE(report.ScanOpen);
        EXPECT_TRUE(SameReadings(ColumnReadings(restored, 0), ColumnReadings(Window->Measurement(), 0)));
    }
    Window->Session().StartStop(false);

    Window->OnAskSaveFileName = [&](const QString &) { return Dir.filePath(QStringLiteral("saved.ovx")); };
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_EQ(Window->Journal(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(journal));

    Scan(5, 10);
    ASSERT_NE(Window->Journal(), nullptr);
    const QString second = Window->Journal()->FileName();
    ASSERT_TRUE(QFileInfo::exists(second));
    Answers.SetAnswer(idNo); // do not save: the user's word
    EXPECT_TRUE(Window->close());
    EXPECT_FALSE(QFileInfo::exists(second));
    EXPECT_TRUE(FindRecoveryFiles(RecoveryFolder()).isEmpty());
}

TEST_F(WindowRecoveryTest, WorkBetweenScansReachesTheJournalToo)
{
    Window->RefreshJournal();
    EXPECT_EQ(Window->Journal(), nullptr) << "nothing unsaved, no journal";
    // Typed into the Planck table, no scan at all.
    Window->Measurement().UChannel.SetValueAt(0, 22);
    ASSERT_TRUE(Window->IsModified());
    Window->RefreshJournal();
    ASSERT_NE(Window->Journal(), nullptr);
    const QString journal = Window->Journal()->FileName();
    const auto restore = [&journal](TJournalReport *report = nullptr) {
        auto m = std::make_unique<TMeasurement>();
        TMeasurementView view;
        const TJournalReport r = RestoreJournal(journal, *m, view);
        if (report)
            *report = r;
        return m;
    };
    EXPECT_EQ(restore()->UChannel.ValueAt(0), 22);
    const QDateTime written = QFileInfo(journal).lastModified();
    QTest::qWait(20);
    Window->RefreshJournal();
    EXPECT_EQ(QFileInfo(journal).lastModified(), written) << "unchanged work is not written again";

    // A scan, then the journal is made one snapshot again.
    Scan(30, 60);
    TJournalReport report;
    EXPECT_EQ(restore(&report)->FRateChannels.Count(), 1);
    EXPECT_EQ(report.Readings, 30);
    Window->RefreshJournal();
    const auto compacted = restore(&report);
    EXPECT_EQ(report.Readings, 0);
    EXPECT_TRUE(SameReadings(ColumnReadings(*compacted, 0), ColumnReadings(Window->Measurement(), 0)));
    EXPECT_EQ(compacted->UChannel.ValueAt(0), 22);
}

TEST_F(WindowRecoveryTest, WhatTheUserChangesDuringAScanReachesTheJournalAndIsRestored)
{
    Scan(20, 500, false);
    ASSERT_NE(Window->Journal(), nullptr);
    const QString journal = Window->Journal()->FileName();
    ChangeTheWork(*Window);
    ASSERT_EQ(Window->Measurement().Crystal.Spacing(), 564.02);
    ASSERT_EQ(Window->Diagram()->Evaluations().Count(), 1);
    // The journal's timer, twice, while the scan goes on.
    for (int step = 20; step < 30; ++step) {
        TBragg b = Reading({step, 500 + step});
        Window->Session().ReceiveBragg(b);
        if (step % 5 == 0)
            Window->KeepJournal();
    }
    TJournalReport report;
    const QByteArray restored = RestoredBytes(journal, &report);
    EXPECT_TRUE(report.ScanOpen);
    EXPECT_EQ(restored, FileBytes(Window->Measurement(), Window->CurrentView()))
        << "crystal, evaluation, table and every reading as the window has them";

    // Restored through the offer in the next run, the scan goes on in a
    // new column as any scan after a restore does.
    const QByteArray live = FileBytes(Window->Measurement(), Window->CurrentView());
    Window.reset();
    Window = std::make_unique<TMainForm>();
    Window->SetRecoveryAnswer(idYes);
    Window->OfferRecovery();
    EXPECT_EQ(Window->Measurement().Crystal.Spacing(), 564.02);
    EXPECT_EQ(Window->Diagram()->Evaluations().Count(), 1);
    EXPECT_EQ(FileBytes(Window->Measurement(), Window->CurrentView()), live);
}

// The session logs out (the window writes its copy without asking), and
// then the program is ended or killed, or the logout is cancelled and the
// work goes on: at each point the recovery folder holds the work once.
TEST_F(WindowRecoveryTest, LogoutCopyReplacesTheJournalSoTheWorkIsOfferedOnce)
{
    Scan(15, 400, false);
    ASSERT_NE(Window->Journal(), nullptr);
    const QString journal = Window->Journal()->FileName();
    const QString copy = Window->SaveRecoveryCopy();
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_EQ(FindRecoveryFiles(RecoveryFolder()), QStringList{copy}) << "killed now: one file to offer";
    EXPECT_FALSE(QFileInfo::exists(journal));
    Window->RefreshJournal();
    EXPECT_EQ(FindRecoveryFiles(RecoveryFolder()), QStringList{copy}) << "unchanged work is not journaled again";

    // The logout was cancelled; the apparatus goes on with a scan.
    Scan(6, 80, false);
    ASSERT_NE(Window->Journal(), nullptr);
    EXPECT_EQ(FindRecoveryFiles(RecoveryFolder()), QStringList{Window->Journal()->FileName()})
        << "the journal holds the copy's work and the new scan";
    EXPECT_TRUE(SameReadings(ColumnReadings(Window->Measurement(), 1), [&] {
        TMeasurement m;
        TMeasurementView view;
        RestoreJournal(Window->Journal()->FileName(), m, view);
        return ColumnReadings(m, 1);
    }()));

    // Then the session ends the program.
    Window->Shutdown();
    const QStringList left = FindRecoveryFiles(RecoveryFolder());
    ASSERT_EQ(left.size(), 1);
    EXPECT_FALSE(IsJournalName(left.first()));
    TMeasurement kept;
    TMeasurementView view;
    LoadMeasurementFile(left.first(), kept, view);
    EXPECT_EQ(kept.FRateChannels.Count(), 2);
}

// The journal cannot be written for a while: a file stands where its folder
// was (a removed folder the program could simply create again), or the
// disk is full (a file-size limit stands in, which also holds for root).
// The user is told once, the status bar shows it while it lasts, the
// recording goes on, and once the disk takes it the journal holds it all.
TEST_F(WindowRecoveryTest, JournalThatCannotBeWrittenIsShownRetriedAndCatchesUp)
{
    struct TBreaker
    {
        const char *What;
        std::function<void(const QString &journal)> Break;
        std::function<void()> Mend;
    };
    rlimit former{};
    getrlimit(RLIMIT_FSIZE, &former);
    const auto formerHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The limit goes also when an assertion ends the test early.
    const std::unique_ptr<rlimit, std::function<void(rlimit *)>> restore(&former, [formerHandler](rlimit *limit) {
        setrlimit(RLIMIT_FSIZE, limit);
        std::signal(SIGXFSZ, formerHandler);
    });
    const std::vector<TBreaker> breakers{
        {"a file in place of the folder",
         [](const QString &) {
             QDir(RecoveryFolder()).removeRecursively();
             QFile blocker(RecoveryFolder());
             ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
         },
         [] { ASSERT_TRUE(QFile::remove(RecoveryFolder())); }},
        {"a full disk",
         [](const QString &journal) {
             rlimit limited{};
             getrlimit(RLIMIT_FSIZE, &limited);
             // Less than any journal needs: the next reading and every
             // snapshot fail alike.
             limited.rlim_cur = rlim_t(64);
             EXPECT_GT(QFileInfo(journal).size(), 64);
             ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
         },
         [&former] { ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &former), 0); }},
    };
    for (const TBreaker &breaker : breakers) {
        SCOPED_TRACE(breaker.What);
        Window.reset();
        QDir(RecoveryFolder()).removeRecursively();
        Window = std::make_unique<TMainForm>();
        const qsizetype before = Answers.Requests().size();
        Scan(10, 100, false);
        ASSERT_NE(Window->Journal(), nullptr);
        const QString journal = Window->Journal()->FileName();
        breaker.Break(journal);
        int step = 10;
        const auto readings = [&](int count) {
            for (const int end = step + count; step < end; ++step) {
                TBragg b = Reading({step, 100 + step});
                Window->Session().ReceiveBragg(b);
            }
        };
        readings(5);
        Window->KeepJournal();
        QCoreApplication::processEvents();
        EXPECT_TRUE(Window->JournalFailed());
        EXPECT_TRUE(Window->MainStatusBar()->Warning());
        EXPECT_TRUE(Window->MainStatusBar()->PanelText(1).contains(QStringLiteral("No recovery file")))
            << Window->MainStatusBar()->PanelText(1).toStdString();
        ASSERT_EQ(Answers.Requests().size(), before + 1) << "told once";
        EXPECT_TRUE(Answers.Requests().last().Text.contains(QStringLiteral("recovery file cannot be written")));
        readings(5);
        Window->KeepJournal();
        QCoreApplication::processEvents();
        EXPECT_EQ(Answers.Requests().size(), before + 1) << "not told again";
        EXPECT_TRUE(Window->Measurement().Recording()) << "the recording goes on";

        breaker.Mend();
        readings(3);
        Window->KeepJournal();
        EXPECT_FALSE(Window->JournalFailed());
        EXPECT_FALSE(Window->MainStatusBar()->Warning());
        readings(2);
        TMeasurement restored;
        TMeasurementView view;
        RestoreJournal(journal, restored, view);
        EXPECT_TRUE(SameReadings(ColumnReadings(restored, 0), ColumnReadings(Window->Measurement(), 0)));
        EXPECT_EQ(ColumnReadings(restored, 0).size(), 25u);
    }
}

TEST_F(WindowRecoveryTest, RestoreQuestionSaysHowManyRecordsCannotBeRead)
{
    const QString journal = CrashedJournal(300);
    QFile file(journal);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // A bit flipped in the third and in the sixth reading.
    for (int nth : {3, 6}) {
        qsizetype at = bytes.size();
        for (int k = 8 - nth + 1; k > 0; --k)
            at = bytes.lastIndexOf('\n', at - 1);
        bytes[at + 7] = char(bytes[at + 7] ^ 4);
    }
    file.seek(0);
    file.write(bytes);
    file.close();

    Answers.SetAnswer(idCancel);
    Window->OfferRecovery();
    ASSERT_EQ(Answers.Requests().size(), 1);
    EXPECT_TRUE(Answers.Requests().at(0).Text.contains(QStringLiteral("2 record")))
        << Answers.Requests().at(0).Text.toStdString();
    Window.reset();
    Window = std::make_unique<TMainForm>();
    Window->SetRecoveryAnswer(idYes);
    Window->OfferRecovery();
    EXPECT_EQ(ColumnReadings(Window->Measurement(), 0).size(), 6u) << "the other readings are restored";
}

TEST_F(WindowRecoveryTest, OfferKeepsDiscardsOrRestoresEachFileItsOwnWay)
{
    const QString journal = CrashedJournal(700);
    const QString copy = RecoveryCopy(27);

    // Keep for later: both asked, in a message of their own, both stay.
    Answers.SetAnswer(idCancel);
    Window->OfferRecovery();
    ASSERT_EQ(Answers.Requests().size(), 2);
    EXPECT_TRUE(Answers.Requests().at(0).Text.contains(QStringLiteral("not ended properly")));
    EXPECT_TRUE(Answers.Requests().at(0).Text.contains(QDir::toNativeSeparators(journal)));
    EXPECT_TRUE(Answers.Requests().at(1).Text.contains(QStringLiteral("ended from outside")));
    EXPECT_EQ(Answers.Requests().at(0).Flags & 0x0F, mbYesNoCancel);
    EXPECT_TRUE(QFileInfo::exists(journal));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_FALSE(Window->IsModified());
    Window->OfferRecovery();
    EXPECT_EQ(Answers.Requests().size(), 2) << "offered once a run";

    // Restore the newest (the journal): unsaved work in the window, kept in
    // a journal of this run; the copy waits for the next start.
    Window.reset();
    Window = std::make_unique<TMainForm>();
    Window->SetRecoveryAnswer(idYes);
    Window->OfferRecovery();
    EXPECT_EQ(Answers.Requests().size(), 2) << "the automatic answer asks nobody";
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_TRUE(Window->IsModified());
    EXPECT_TRUE(Window->SaveFileName().isEmpty());
    ASSERT_EQ(Window->Measurement().FRateChannels.Count(), 1);
    EXPECT_EQ(ColumnReadings(Window->Measurement(), 0).size(), 8u);
    EXPECT_EQ(Window->Measurement().FRateChannels.Channel(0)->ValueAt(0), 700);
    ASSERT_NE(Window->Journal(), nullptr);
    EXPECT_EQ(FindRecoveryFiles(RecoveryFolder()), (QStringList{Window->Journal()->FileName(), copy}));

    // The copy restored too, in a later run; its journal is replaced by
    // this run's own.
    Answers.SetAnswer(idNo); // not saved when closing
    Window->close();
    Window.reset();
    EXPECT_EQ(FindRecoveryFiles(RecoveryFolder()), QStringList{copy});
    Window = std::make_unique<TMainForm>();
    Window->SetRecoveryAnswer(idYes);
    Window->OfferRecovery();
    EXPECT_EQ(Window->Measurement().UChannel.ValueAt(0), 27);
    EXPECT_TRUE(Window->IsModified());
    EXPECT_FALSE(QFileInfo::exists(copy));

    // Discard: gone without a trace.
    Window.reset();
    const QString another = CrashedJournal(1);
    Window = std::make_unique<TMainForm>();
    Window->SetRecoveryAnswer(idNo);
    Window->OfferRecovery();
    EXPECT_FALSE(QFileInfo::exists(another));
    EXPECT_FALSE(Window->IsModified());
}

// The time of the kept work in the question is written the way the language
// writes dates and times, not in the system's English.
TEST_F(WindowRecoveryTest, RestoreQuestionGivesTheTimeInTheLanguagesFormat)
{
    const struct
    {
        int Language; // index in the language list of the settings
        const char *When;
    } cases[] = {{1, "02.01.2027 07:33:22"}, {2, "01-02-2027 07:33:22"}};
    for (const auto &c : cases) {
        const QString journal = CrashedJournal(300);
        QFile file(journal);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2027, 1, 2), QTime(7, 33, 22)), QFileDevice::FileModificationTime));
        file.close();
        Window.reset();
        Window = std::make_unique<TMainForm>();
        Window->SettingsForm()->SetLanguage(c.Language);
        Answers.SetAnswer(idNo);
        const qsizetype before = Answers.Requests().size();
        Window->OfferRecovery();
        ASSERT_EQ(Answers.Requests().size(), before + 1);
        const QString text = Answers.Requests().last().Text;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.When))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Jan"))) << text.toStdString();
    }
    Window->SettingsForm()->SetLanguage(1);
}

// Without the apparatus the start says a good deal about the port (the
// splash box, the message, the settings dialog): the kept work is offered
// before all of it.
TEST_F(WindowRecoveryTest, KeptWorkIsOfferedBeforeAnythingAboutThePort)
{
    const QString journal = CrashedJournal(300);
    Answers.SetAnswer(idCancel);
    QStringList order;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        const auto note = [&](const char *what) {
            if (order.isEmpty() || order.last() != QLatin1String(what))
                order << QString::fromLatin1(what);
        };
        if (Window->AboutBox()->isVisible() && Window->StartState() == TMainForm::ssIdentifying) {
            note("splash");
            Window->AboutBox()->hide();
        }
        if (Window->SettingsForm()->isVisible()) {
            note("settings");
            Window->SettingsForm()->reject();
        }
    });
    const TMessageBoxHandler answers = SetMessageBoxHandler(nullptr);
    SetMessageBoxHandler([&](const TMessageBoxRequest &request) {
        // The question names the kept file (its text is German here).
        order << (request.Text.contains(QDir::toNativeSeparators(journal)) ? QStringLiteral("recovery")
                                                                           : QStringLiteral("message"));
        return answers(request);
    });
    user.start(10);
    Window->AboutTimer().setInterval(20);
    Window->show();
    ASSERT_TRUE(
        WaitFor([&] { return Window->StartState() == TMainForm::ssReady && !Window->SettingsForm()->isVisible(); }));
    SetMessageBoxHandler(answers);
    EXPECT_EQ(order, (QStringList{QStringLiteral("recovery"), QStringLiteral("splash"), QStringLiteral("message"),
                                  QStringLiteral("settings")}));
    EXPECT_TRUE(QFileInfo::exists(journal)) << "kept for the next start";
}

// The window's save into a file system that takes no more (a file-size
// limit stands in for a full disk): told, the old file whole, the work and
// its journal kept.
TEST_F(WindowRecoveryTest, SaveIntoAFullFileSystemSaysSoKeepsTheOldFileAndTheJournal)
{
    Scan(200, 40);
    const QString file = Dir.filePath(QStringLiteral("scan.ovx"));
    Window->OnAskSaveFileName = [&](const QString &) { return file; };
    ASSERT_TRUE(Window->SaveMeasurement());
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray old = saved.readAll();
    saved.close();
    ASSERT_GT(old.size(), 1000);

    Scan(200, 90);
    ASSERT_NE(Window->Journal(), nullptr);
    const QString journal = Window->Journal()->FileName();
    const auto formerHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit former{};
    getrlimit(RLIMIT_FSIZE, &former);
    rlimit limited = former;
    limited.rlim_cur = rlim_t(old.size() / 2);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool savedAgain = Window->SaveMeasurement();
    setrlimit(RLIMIT_FSIZE, &former);
    std::signal(SIGXFSZ, formerHandler);

    EXPECT_FALSE(savedAgain);
    ASSERT_EQ(Answers.Requests().size(), 1);
    EXPECT_TRUE(Answers.Requests().at(0).Text.contains(QFileInfo(file).fileName()));
    EXPECT_TRUE(Window->IsModified());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), old) << "the old file is whole";
    EXPECT_TRUE(QFileInfo::exists(journal)) << "the unsaved scan is still safe";
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("scan.ovx")});
}

TEST_F(WindowRecoveryTest, DamagedRecoveryFileSaysSoAndIsKept)
{
    QDir().mkpath(RecoveryFolder());
    const QString broken = NewJournalName(RecoveryFolder());
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ZARN-JOURNAL 1\nSNAPSHOT 99");
    }
    Answers.SetAnswer(idYes);
    Window->OfferRecovery();
    ASSERT_EQ(Answers.Requests().size(), 2);
    EXPECT_TRUE(Answers.Requests().at(1).Text.contains(QFileInfo(broken).fileName()));
    EXPECT_TRUE(QFileInfo::exists(broken)) << "the user may still want to look at it";
    EXPECT_FALSE(Window->IsModified());
    EXPECT_EQ(Window->Measurement().FRateChannels.Count(), 0);
}

} // namespace
