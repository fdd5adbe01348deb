// The recording journal and the offer to restore it inside the window: what
// is journaled, when the journal goes, and how the next start offers kept work.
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
