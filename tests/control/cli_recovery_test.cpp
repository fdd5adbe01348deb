// zarn-cli record keeps its journal as the window does: killed with SIGKILL
// in the middle of a scan, it leaves a journal with every reading but the
// one in flight, which `zarn-cli record --recover FILE` restores into FILE
// and the next start of the window offers.
#include "measurement/MeasurementFile.h"
#include "PseudoTerminal.h"
#include "measurement/RecordingJournal.h"
#include "ScanLines.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "WaitFor.h"
#include "control/ZarnMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

int Counts(int step)
{
    return 500 + 7 * step;
}

// The steps a rate column holds, each with its counts as they were sent.
QList<int> Steps(TMeasurement &m, int column)
{
    QList<int> steps;
    if (column >= m.FRateChannels.Count())
        return steps;
    TChannel *rate = m.FRateChannels.Channel(column);
    for (int step = 0; step <= 260; ++step) {
        const int row = m.RowOfAngle(4.0 + step * 0.1);
        if (row >= 0 && rate->HasValueAt(row) && rate->ValueAt(row) == Counts(step))
            steps << step;
    }
    return steps;
}

QList<int> StepsUpTo(int last)
{
    QList<int> steps;
    for (int step = 0; step <= last; ++step)
        steps << step;
    return steps;
}

class CliRecoveryTest : public ::testing::Test
{
protected:
    CliRecoveryTest()
    {
        Data = Home.filePath(QStringLiteral("data"));
        Folder = Data + QStringLiteral("/Kelmar/Zarn/recovered");
        Environment = QProcessEnvironment::systemEnvironment();
        Environment.insert(QStringLiteral("XDG_DATA_HOME"), Data);
        Line.CreateLink(Home.filePath(QStringLiteral("ttyZarn")));
    }

    // The journals on disk, also one that a running zarn-cli writes (which
    // a recovery offer leaves out).
    QStringList Journals() const
    {
        QStringList journals;
        for (const QFileInfo &info : QDir(Folder).entryInfoList({QStringLiteral("*.ovj")}, QDir::Files, QDir::Time))
            journals << info.absoluteFilePath();
        return journals;
    }
    QList<int> Journaled()
    {
        const QStringList journals = Journals();
        if (journals.size() != 1)
            return {};
        TMeasurement m;
        TMeasurementView view;
        try {
            RestoreJournal(journals.first(), m, view);
        } catch (const EZarnError &) {
            return {};
        }
        return Steps(m, 0);
    }

    // zarn-cli record on the test's line, killed with SIGKILL right after
    // the reading of step `last` went on the wire; `whileRecording` runs just
    // before the kill.
    void RecordAndKill(int last, const std::function<void()> &whileRecording = {})
    {
        QProcess cli;
        cli.setProcessEnvironment(Environment);
        cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH),
                  {QStringLiteral("record"), QStringLiteral("--port"), Line.PortPath(), QStringLiteral("--out"),
                   Home.filePath(QStringLiteral("series.ovx")), QStringLiteral("--force")});
        ASSERT_TRUE(cli.waitForStarted(20000));
        // The first reading until the tool has its port open and journals it.
        ASSERT_TRUE(WaitFor([&] {
            Line.Write(ScanStatusLine('1', 0, Counts(0)));
            QTest::qWait(50);
            return Journaled() == QList<int>{0};
        })) << "the first reading never reached a journal";
        for (int step = 1; step < last; ++step) {
            Line.Write(ScanStatusLine('1', step, Counts(step)));
            ASSERT_TRUE(WaitFor([&] { return Journaled() == StepsUpTo(step); })) << step;
        }
        Line.Write(ScanStatusLine('1', last, Counts(last)));
        if (whileRecording)
            whileRecording();
        ::kill(pid_t(cli.processId()), SIGKILL);
        ASSERT_TRUE(cli.waitForFinished(20000));
        EXPECT_EQ(cli.exitStatus(), QProcess::CrashExit);
        const QList<int> kept = Journaled();
        EXPECT_TRUE(kept == StepsUpTo(last) || kept == StepsUpTo(last - 1))
            << "every reading but the one in flight: " << kept.size() << " of " << last + 1;
        Kept = kept;
        EXPECT_FALSE(QFileInfo::exists(Home.filePath(QStringLiteral("series.ovx")))) << "no scan ended";
    }

    QTemporaryDir Home;
    QString Data, Folder;
    QProcessEnvironment Environment;
    TPseudoTerminal Line;
    QList<int> Kept;
};

TEST_F(CliRecoveryTest, KilledMidScanTheJournalIsRestoredByRecover)
{
    RecordAndKill(17);
    ASSERT_EQ(Journals().size(), 1);
    const QString restored = Home.filePath(QStringLiteral("restored.ovx"));
    QProcess cli;
    cli.setProcessEnvironment(Environment);
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("record"), QStringLiteral("--recover"), restored});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QByteArray err = cli.readAllStandardError();
    ASSERT_EQ(cli.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("restored ")) << err.toStdString();
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(restored, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_EQ(Steps(m, 0), Kept);
    EXPECT_TRUE(FindRecoveryFiles(Folder).isEmpty()) << "the journal goes once FILE holds it";

    // Nothing left to recover, and FILE is not replaced without --force.
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("record"), QStringLiteral("--recover"), restored});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(cli.readAllStandardError().contains("exists"));
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH),
              {QStringLiteral("record"), QStringLiteral("--recover"), Home.filePath(QStringLiteral("other.ovx"))});
    ASSERT_TRUE(cli.waitForFinished(30000));
    EXPECT_EQ(cli.exitCode(), 1);
    EXPECT_TRUE(cli.readAllStandardError().contains("no recovery file"));
}

// The journal of a recording that still runs is nobody's to restore: another
// zarn-cli (or a window starting) leaves it alone until its writer is gone.
TEST_F(CliRecoveryTest, TheJournalOfARunningRecordingIsNotRecoveredUntilItsWriterIsGone)
{
    const QString restored = Home.filePath(QStringLiteral("restored.ovx"));
    RecordAndKill(6, [&] {
        ASSERT_EQ(Journals().size(), 1);
        EXPECT_TRUE(FindRecoveryFiles(Folder).isEmpty()) << "offered while it is written";
        QProcess cli;
        cli.setProcessEnvironment(Environment);
        cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("record"), QStringLiteral("--recover"), restored});
        ASSERT_TRUE(cli.waitForFinished(30000));
        EXPECT_EQ(cli.exitCode(), 1);
        EXPECT_TRUE(cli.readAllStandardError().contains("no recovery file"));
        EXPECT_EQ(Journals().size(), 1) << "the running recording's journal is still there";
    });
    ASSERT_EQ(FindRecoveryFiles(Folder), Journals()) << "offered once its writer was killed";
    QProcess cli;
    cli.setProcessEnvironment(Environment);
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("record"), QStringLiteral("--recover"), restored});
    ASSERT_TRUE(cli.waitForFinished(30000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    TMeasurement m;
    TMeasurementView view;
    LoadMeasurementFile(restored, m, view);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_EQ(Steps(m, 0), Kept);
}

TEST_F(CliRecoveryTest, KilledMidScanTheJournalIsOfferedByTheNextStartOfTheWindow)
{
    RecordAndKill(9);
    ASSERT_EQ(Journals().size(), 1);
    const QString journal = Journals().first();

    // The window of the Zarn program, in its own data folder.
    const QByteArray formerData = qgetenv("XDG_DATA_HOME");
    const QString formerOrganization = QCoreApplication::organizationName();
    const QString formerApplication = QCoreApplication::applicationName();
    qputenv("XDG_DATA_HOME", Data.toLocal8Bit());
    QCoreApplication::setOrganizationName(QStringLiteral("Kelmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Zarn"));
    ASSERT_EQ(RecoveryFolder(), Folder);
    {
        TemporarySettings settings;
        TScopedMessageBoxAnswer answers{idOk};
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Home.filePath(QStringLiteral("no-such-port")));
        TMainForm window;
        window.SetRecoveryAnswer(idYes);
        window.OfferRecovery();
        EXPECT_EQ(Steps(window.Measurement(), 0), Kept);
        EXPECT_TRUE(window.IsModified());
        EXPECT_FALSE(QFileInfo::exists(journal)) << "restored into the window's own journal";
        answers.SetAnswer(idNo);
        window.close();
    }
    QCoreApplication::setOrganizationName(formerOrganization);
    QCoreApplication::setApplicationName(formerApplication);
    qputenv("XDG_DATA_HOME", formerData);
}

} // namespace
