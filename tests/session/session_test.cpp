// The recording session without a window: the simulated apparatus (zarn-sim)
// or the test's own on a pseudo-terminal, the session bound to its link.
// What the window and zarn-cli record is what these tests see.
#include "measurement/BraggParams.h"
#include "PseudoTerminal.h"
#include "measurement/RecordingJournal.h"
#include "session/RecordingSession.h"
#include "ScanLines.h"
#include "ToolPath.h"
#include "WaitFor.h"
#include "link/ZarnSerial.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

QString SimPath()
{
    return ToolPath("ZARN_SIM", ZARN_SIM_PATH);
}

// zarn-sim with scans that wait for its SCAN key ("s" on its standard input).
class TSimulator
{
public:
    explicit TSimulator(const QStringList &scans)
    {
        QStringList arguments{QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("7"),
                              QStringLiteral("--idle"), QStringLiteral("100000")};
        for (const QString &scan : scans)
            arguments << QStringLiteral("--scan") << scan;
        FProcess.start(SimPath(), arguments);
        const QDeadlineTimer deadline(20000);
        while (!FProcess.canReadLine() && !deadline.hasExpired() && FProcess.state() != QProcess::NotRunning)
            FProcess.waitForReadyRead(100);
        Port = QString::fromLocal8Bit(FProcess.readLine()).trimmed();
    }
    ~TSimulator()
    {
        FProcess.kill();
        FProcess.waitForFinished(20000);
    }
    void PressScan() { FProcess.write("s"); }
    QString Port;

private:
    QProcess FProcess;
};

class SessionTest : public ::testing::Test
{
protected:
    SessionTest()
    {
        Session.SetJournalFolder(Dir.filePath(QStringLiteral("recovered")));
        Session.Measurement().ClearChannels();
        Session.SetModified(false);
    }
    void Open(const QString &port)
    {
        Session.Serial().SetCommPort(port);
        Session.Bind();
        Session.Serial().Open();
    }
    // Presses SCAN and waits for the scan's end.
    void RunScan(TSimulator &sim)
    {
        TMeasurement &m = Session.Measurement();
        ASSERT_FALSE(m.Recording());
        sim.PressScan();
        ASSERT_TRUE(WaitFor([&] { return m.Recording(); }));
        EXPECT_TRUE(Session.ScanRunning());
        ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }, 60000));
        EXPECT_FALSE(Session.ScanRunning());
    }
    TChannel *Rate(int i) { return Session.Measurement().FRateChannels.Channel(i); }
    int Readings(int column)
    {
        int n = 0;
        for (int row = 0; row < Rate(column)->Count(); ++row)
            n += Rate(column)->HasValueAt(row) ? 1 : 0;
        return n;
    }
    static TJournalReport JournalOf(const QString &file, TMeasurement &into)
    {
        TMeasurementView view;
        return RestoreJournal(file, into, view);
    }

    QTemporaryDir Dir;
    TRecordingSession Session;
};

TEST_F(SessionTest, ScansFillColumnsShiftRowsAndKeepTheirParameters)
{
    TSimulator sim({QStringLiteral("U=30,I=0.8,b1=4,b2=8,dt=2"), QStringLiteral("b1=2.5,b2=6"),
                    QStringLiteral("b1=2.5,b2=4,db=0.2")});
    ASSERT_TRUE(sim.Port.startsWith(QLatin1String("/dev/")));
    Open(sim.Port);
    TMeasurement &m = Session.Measurement();
    QSignalSpy layouts(&Session, &TRecordingSession::LayoutChanged);
    QSignalSpy recordings(&Session, &TRecordingSession::RecordingChanged);
    QSignalSpy readings(&Session, &TRecordingSession::Reading);

    RunScan(sim);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 4.0);
    EXPECT_EQ(Rate(0)->Count(), 41);
    for (int row : {0, 20, 40})
        EXPECT_TRUE(Rate(0)->HasValueAt(row)) << row;
    EXPECT_TRUE(Session.IsModified());
    EXPECT_GT(layouts.count(), 0) << "the views hear of the new column";
    EXPECT_EQ(recordings.count(), 2);
    EXPECT_GE(readings.count(), 41);
    // The scan's parameters, as the properties of its column show them.
    const auto *scan = dynamic_cast<const TBraggParams *>(Rate(0)->AttachedObject());
    ASSERT_TRUE(scan);
    EXPECT_DOUBLE_EQ(scan->U, 30);
    EXPECT_DOUBLE_EQ(scan->I, 0.8);
    EXPECT_DOUBLE_EQ(scan->dt, 2);
    EXPECT_DOUBLE_EQ(scan->dBeta, 0.1);
    EXPECT_DOUBLE_EQ(TRecordingSession::GateTime(*Rate(0)), 2) << "the gate time the evaluations weight by";
    EXPECT_DOUBLE_EQ(TRecordingSession::GateTime(m.ThetaChannel), 0);
    const double first = Rate(0)->ValueAt(0);
    const double last = Rate(0)->ValueAt(40);

    // A scan that starts lower moves every row down.
    RunScan(sim);
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    ASSERT_EQ(m.FTransChannels.Count(), 1);
    EXPECT_EQ(Rate(1)->Symbol(), QStringLiteral("R_1"));
    EXPECT_EQ(m.FTransChannels.Channel(0)->Symbol(), QStringLiteral("T_1"));
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 2.5);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(15), 4.0);
    EXPECT_FALSE(Rate(0)->HasValueAt(14));
    EXPECT_DOUBLE_EQ(Rate(0)->ValueAt(15), first);
    EXPECT_DOUBLE_EQ(Rate(0)->ValueAt(55), last);
    EXPECT_TRUE(Rate(1)->HasValueAt(0));

    // A step of 0.2° leaves every other row empty.
    RunScan(sim);
    ASSERT_EQ(m.FRateChannels.Count(), 3);
    ASSERT_EQ(m.FTransChannels.Count(), 2);
    EXPECT_TRUE(Rate(2)->HasValueAt(0));
    EXPECT_FALSE(Rate(2)->HasValueAt(1));
}

TEST_F(SessionTest, JournalHoldsEveryReadingAlsoAfterASaveInTheMiddleOfAScan)
{
    TSimulator sim({QStringLiteral("b1=4,b2=12,db=0.1")});
    Open(sim.Port);
    TMeasurement &m = Session.Measurement();
    EXPECT_EQ(Session.Journal(), nullptr) << "nothing recorded, nothing journaled";
    // Saved in the middle of the scan: the file holds what was recorded so
    // far, and the readings after it are unsaved work again.
    const QString file = Dir.filePath(QStringLiteral("middle.ovx"));
    bool saved = false;
    int savedReadings = 0;
    QObject::connect(&Session, &TRecordingSession::Reading, &Session, [&] {
        if (!saved && m.FRateChannels.Count() == 1 && Readings(0) == 20) {
            saved = true;
            Session.Save(file);
            savedReadings = Readings(0);
            EXPECT_EQ(Session.Journal(), nullptr) << "the saved work needs no journal";
            EXPECT_FALSE(Session.IsModified());
        }
    });
    sim.PressScan();
    ASSERT_TRUE(WaitFor([&] { return m.Recording(); }));
    ASSERT_TRUE(WaitFor([&] { return saved; }, 60000));
    ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }, 60000));
    EXPECT_GT(Readings(0), savedReadings);
    EXPECT_EQ(Session.SaveFileName(), file);
    EXPECT_EQ(Session.Directory(), QFileInfo(file).absolutePath());
    ASSERT_NE(Session.Journal(), nullptr) << "the readings after the save went unjournaled";
    TMeasurement restored;
    const TJournalReport report = JournalOf(Session.Journal()->FileName(), restored);
    EXPECT_EQ(report.Unreadable, 0);
    ASSERT_EQ(restored.FRateChannels.Count(), 1);
    for (int row = 0; row < Rate(0)->Count(); ++row)
        EXPECT_EQ(restored.FRateChannels.Channel(0)->HasValueAt(row), Rate(0)->HasValueAt(row)) << row;

    // Saved once more: no journal is left behind.
    const QString journal = Session.Journal()->FileName();
    Session.Save(file);
    EXPECT_EQ(Session.Journal(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_TRUE(FindRecoveryFiles(Session.JournalFolder()).isEmpty());
}

TEST_F(SessionTest, RecoveryCopyReplacesTheJournalAndRestoresAsUnsavedWork)
{
    TSimulator sim({QStringLiteral("b1=4,b2=6")});
    Open(sim.Port);
    RunScan(sim);
    ASSERT_NE(Session.Journal(), nullptr);
    const QString journal = Session.Journal()->FileName();
    Session.SetEnding(true);
    const QString copy = Session.SaveRecoveryCopy();
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(FindRecoveryFiles(Session.JournalFolder()), QStringList{copy});
    EXPECT_TRUE(Session.IsModified()) << "a copy is no save of the user's";

    TRecordingSession next;
    next.SetJournalFolder(Session.JournalFolder());
    TMeasurementView view;
    next.RestoreFile(copy, view);
    next.AdoptRestoredFile(copy);
    EXPECT_TRUE(next.IsModified());
    EXPECT_TRUE(next.SaveFileName().isEmpty());
    ASSERT_EQ(next.Measurement().FRateChannels.Count(), 1);
    EXPECT_EQ(next.Measurement().FRateChannels.Channel(0)->Count(), Rate(0)->Count());
    EXPECT_FALSE(QFileInfo::exists(copy)) << "the copy went once the new journal held it";
    ASSERT_NE(next.Journal(), nullptr);
    next.DropJournal();
}

int Counts(int step)
{
    return 200 + 3 * step;
}

TEST_F(SessionTest, UnpluggedMidScanKeepsEveryReadingFallsSilentAndGoesOnInTheSameColumn)
{
    TPseudoTerminal line;
    line.CreateLink(Dir.filePath(QStringLiteral("ttyZarn")));
    constexpr int Silence = 300;
    Session.SetSilenceInterval(Silence);
    Open(line.PortPath());
    TMeasurement &m = Session.Measurement();
    QSignalSpy links(&Session, &TRecordingSession::LinkStateChanged);
    QSignalSpy silent(&Session, &TRecordingSession::ScanSilent);
    const auto send = [&](int step) {
        line.Write(ScanStatusLine('1', step, Counts(step)));
        return WaitFor(
            [&] { return m.FRateChannels.Count() == 1 && Rate(0)->HasValueAt(m.RowOfAngle(4.0 + step * 0.1)); });
    };
    constexpr int Before = 15, After = 12;
    for (int step = 0; step < Before; ++step)
        ASSERT_TRUE(send(step)) << step;
    EXPECT_TRUE(Session.ScanRunning());

    // Pulled out: the link is lost, the scan waits, the journal holds it all.
    line.Close();
    QFile::remove(line.PortPath());
    ASSERT_TRUE(WaitFor([&] { return Session.LinkLost(); }));
    ASSERT_EQ(links.count(), 1);
    EXPECT_TRUE(links.at(0).at(0).toBool());
    EXPECT_TRUE(m.Recording());
    EXPECT_FALSE(Session.ScanRunning()) << "no scan to cut while the apparatus is away";
    ASSERT_TRUE(WaitFor([&] { return silent.count() >= 1; })) << "the silent scan is told";
    const qsizetype told = silent.count();
    QTest::qWait(3 * Silence);
    EXPECT_EQ(silent.count(), told) << "one silence is told once, not again and again";
    ASSERT_NE(Session.Journal(), nullptr);
    {
        TMeasurement journaled;
        EXPECT_EQ(JournalOf(Session.Journal()->FileName(), journaled).Readings, Before);
    }

    // Back: the same column goes on.
    line.Reopen();
    ASSERT_TRUE(WaitFor([&] { return !Session.LinkLost(); }));
    EXPECT_FALSE(links.last().at(0).toBool());
    for (int step = Before; step < Before + After; ++step)
        ASSERT_TRUE(send(step)) << step;
    EXPECT_TRUE(Session.ScanRunning());
    line.Write(ScanStatusLine('0', Before + After, 0));
    ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }));
    ASSERT_EQ(m.FRateChannels.Count(), 1) << "one scan, one column";
    for (int step = 0; step < Before + After; ++step)
        EXPECT_EQ(Rate(0)->ValueAt(m.RowOfAngle(4.0 + step * 0.1)), Counts(step)) << step;
}

TEST_F(SessionTest, AProgramThatEndsStartsNoScanAndTheViewDecidesWhatIsModified)
{
    struct TView : TSessionView
    {
        TMeasurementView CurrentView() override
        {
            TMeasurementView v;
            v.Tab = etPlanck;
            return v;
        }
        bool ViewModified() const override { return Changed; }
        void SetViewModified(bool modified) override { Changed = modified; }
        bool Changed = false;
    } view;
    Session.SetView(&view);
    EXPECT_FALSE(Session.IsModified());
    view.Changed = true;
    EXPECT_TRUE(Session.IsModified()) << "a changed diagram is unsaved work";
    QSignalSpy modified(&Session, &TRecordingSession::ModifiedChanged);
    Session.SetModified(false);
    EXPECT_FALSE(view.Changed);
    EXPECT_EQ(modified.count(), 1);
    EXPECT_EQ(Session.CurrentView().Tab, etPlanck);

    Session.SetEnding(true);
    Session.StartStop(true);
    EXPECT_FALSE(Session.Measurement().Recording()) << "no scan starts while the program ends";
    Session.SetEnding(false);
    Session.StartStop(true);
    EXPECT_TRUE(Session.Measurement().Recording());
    Session.StopMeasurement();
    EXPECT_FALSE(Session.Measurement().Recording());
    Session.SetView(nullptr);
}

} // namespace
