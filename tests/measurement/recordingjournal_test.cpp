// The recording journal on its own: what it writes is what a restore
// rebuilds, a torn or damaged tail is dropped, a damaged head is refused.
#include "Bragg.h"
#include "MeasurementFile.h"
#include "RecordingJournal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// The readings of one scan as the apparatus sends them.
std::vector<TBragg> ScanReadings(double start, double stop, double step, int countsBase)
{
    std::vector<TBragg> readings;
    TBragg b;
    b.Mode = 'C';
    b.U = 35;
    b.I = 1;
    b.dt = 2;
    b.Beta1 = start;
    b.Beta2 = stop;
    b.dBeta = step;
    const int steps = int(std::lround((stop - start) / step));
    for (int i = 0; i <= steps; ++i) {
        b.Beta = b.BetaT = start + i * step;
        b.BetaS = b.Beta / 2;
        b.N = countsBase + i * 7 % 13;
        b.R = b.N / 2;
        readings.push_back(b);
    }
    return readings;
}

// Records a scan into the measurement as the window does, journaling it.
void RecordScan(TMeasurement &m, TRecordingJournal &journal, const std::vector<TBragg> &readings,
                bool end = true, size_t count = size_t(-1))
{
    ASSERT_TRUE(journal.WriteSnapshot(m, TMeasurementView{})) << journal.ErrorText().toStdString();
    ASSERT_TRUE(journal.RecordingChanged(true));
    m.SetRecording(true);
    for (size_t i = 0; i < readings.size() && i < count; ++i) {
        m.ReceiveBragg(readings[i]);
        ASSERT_TRUE(journal.Reading(readings[i]));
    }
    if (end) {
        m.SetRecording(false);
        ASSERT_TRUE(journal.RecordingChanged(false));
    }
}

QByteArray FileBytes(TMeasurement &m)
{
    m.StopMeasurement();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, TMeasurementView{});
    return bytes;
}

QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

void WriteAll(const QString &fileName, const QByteArray &bytes)
{
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

class RecordingJournalTest : public ::testing::Test
{
protected:
    QString Path(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }
    QTemporaryDir Dir;
};

TEST_F(RecordingJournalTest, RestoreRebuildsScansAndWhatWasThereBefore)
{
    TMeasurement recorded;
    recorded.UChannel.SetValueAt(0, 25);
    recorded.ApplyCrystal(564.02, 0);
    TRecordingJournal journal(Path("a.ovj"));
    // The second scan starts lower: the rows of the first move down; the
    // snapshot at its start holds the first scan.
    RecordScan(recorded, journal, ScanReadings(10, 20, 0.1, 100));
    RecordScan(recorded, journal, ScanReadings(5, 12.5, 0.1, 300));

    TMeasurement restored;
    TMeasurementView view;
    const TJournalReport report = RestoreJournal(journal.FileName(), restored, view);
    EXPECT_EQ(report.Scans, 1);
    EXPECT_EQ(report.Readings, 76);
    EXPECT_FALSE(report.Torn);
    EXPECT_FALSE(report.ScanOpen);
    EXPECT_TRUE(restored.IsModified());
    EXPECT_EQ(FileBytes(restored), FileBytes(recorded));
    EXPECT_EQ(restored.FRateChannels.Count(), 2);
    EXPECT_EQ(restored.UChannel.ValueAt(0), 25);
}

TEST_F(RecordingJournalTest, ScanCutOffByAKillKeepsEveryReadingWritten)
{
    const std::vector<TBragg> readings = ScanReadings(4, 30, 0.1, 50);
    for (size_t count : {size_t(0), size_t(1), size_t(17), readings.size()}) {
        TMeasurement recorded;
        TRecordingJournal journal(Path("cut.ovj"));
        RecordScan(recorded, journal, readings, false, count);
        // Nothing closes or syncs the file: the process is gone.
        TMeasurement restored;
        TMeasurementView view;
        const TJournalReport report = RestoreJournal(journal.FileName(), restored, view);
        EXPECT_EQ(report.Readings, int(count));
        EXPECT_TRUE(report.ScanOpen);
        EXPECT_FALSE(restored.Recording());
        EXPECT_EQ(FileBytes(restored), FileBytes(recorded)) << count << " readings";
    }
}

TEST_F(RecordingJournalTest, TornOrDamagedRecordIsDroppedWithEverythingBehindIt)
{
    const std::vector<TBragg> readings = ScanReadings(4, 6, 0.1, 80);
    TMeasurement recorded;
    TRecordingJournal journal(Path("torn.ovj"));
    RecordScan(recorded, journal, readings, false);
    const QByteArray whole = ReadAll(journal.FileName());
    const qsizetype lastStart = whole.lastIndexOf('\n', whole.size() - 2) + 1;

    // Every length of the last record short of its line end: that reading
    // is gone, all before it are there.
    for (qsizetype cut = lastStart; cut < whole.size(); ++cut) {
        WriteAll(Path("cut.ovj"), whole.left(cut));
        TMeasurement restored;
        TMeasurementView view;
        const TJournalReport report = RestoreJournal(Path("cut.ovj"), restored, view);
        EXPECT_EQ(report.Readings, int(readings.size()) - 1) << "cut at " << cut;
        EXPECT_EQ(report.Torn, cut > lastStart) << "cut at " << cut;
    }

    // A byte changed in the fifth reading: it and all after it are dropped,
    // even though the later lines are whole.
    QByteArray damaged = whole;
    qsizetype line = whole.indexOf("\nR ") + 1;
    for (int k = 0; k < 4; ++k)
        line = whole.indexOf('\n', line) + 1;
    damaged[line + 4] = damaged[line + 4] == '1' ? '2' : '1';
    WriteAll(Path("damaged.ovj"), damaged);
    TMeasurement restored;
    TMeasurementView view;
    const TJournalReport report = RestoreJournal(Path("damaged.ovj"), restored, view);
    EXPECT_EQ(report.Readings, 4);
    EXPECT_TRUE(report.Torn);
    TMeasurement expected;
    TRecordingJournal other(Path("expected.ovj"));
    RecordScan(expected, other, readings, false, 4);
    EXPECT_EQ(FileBytes(restored), FileBytes(expected));
}

TEST_F(RecordingJournalTest, DamagedHeadOrSnapshotIsRefusedAndLeavesTheMeasurementEmpty)
{
    TMeasurement recorded;
    recorded.UChannel.SetValueAt(0, 30);
    TRecordingJournal journal(Path("head.ovj"));
    RecordScan(recorded, journal, ScanReadings(4, 5, 0.1, 10));
    const QByteArray whole = ReadAll(journal.FileName());
    const qsizetype snapshotStart = whole.indexOf('\n', whole.indexOf("SNAPSHOT")) + 1;

    const QList<QByteArray> broken{
        QByteArray(),
        whole.left(10),                                              // cut inside the header
        QByteArray(whole).replace("ZARN-JOURNAL 1", "ZARN-JOURNAL 9"),  // another format
        whole.left(snapshotStart + 20),                              // cut inside the snapshot
        QByteArray(whole).replace(snapshotStart + 6, 1, "#"),        // a byte of the snapshot changed
        QByteArray(whole).replace("SNAPSHOT ", "SNAPSHOT 9"),        // a wrong length
        QByteArrayLiteral("OV01\r\n"),                               // a measurement file, no journal
    };
    for (const QByteArray &bytes : broken) {
        WriteAll(Path("broken.ovj"), bytes);
        TMeasurement restored;
        restored.ZChannel.SetValueAt(0, 29);
        TMeasurementView view;
        EXPECT_THROW(RestoreJournal(Path("broken.ovj"), restored, view), EMeasurementFileError)
            << bytes.left(40).toStdString();
    }
    TMeasurement restored;
    TMeasurementView view;
    EXPECT_THROW(RestoreJournal(Path("missing.ovj"), restored, view), EMeasurementFileError);
}

TEST_F(RecordingJournalTest, RestoreDoesNotTalkToTheApparatusAndReplacesWhatWasThere)
{
    TMeasurement recorded;
    TRecordingJournal journal(Path("quiet.ovj"));
    RecordScan(recorded, journal, ScanReadings(4, 8, 0.1, 10), false, 12);

    TMeasurement restored;
    TRecordingJournal scratch(Path("scratch.ovj"));
    RecordScan(restored, scratch, ScanReadings(20, 25, 0.1, 99));
    int sent = 0, layouts = 0;
    restored.OnSend = [&sent](const QString &) { ++sent; };
    restored.OnLayoutChange = [&layouts] { ++layouts; };
    TMeasurementView view;
    RestoreJournal(journal.FileName(), restored, view);
    EXPECT_EQ(sent, 0);
    EXPECT_EQ(layouts, 0);
    EXPECT_EQ(FileBytes(restored), FileBytes(recorded));
    ASSERT_TRUE(restored.OnSend) << "the hooks are back afterwards";
    ASSERT_TRUE(restored.OnLayoutChange);
}

TEST_F(RecordingJournalTest, RemovedJournalIsGoneAndANewSnapshotStartsTheFileAnew)
{
    TMeasurement m;
    TRecordingJournal journal(Path("gone.ovj"));
    RecordScan(m, journal, ScanReadings(4, 30, 0.1, 10));
    const qint64 afterOne = QFileInfo(journal.FileName()).size();
    ASSERT_TRUE(journal.WriteSnapshot(m, TMeasurementView{}));
    EXPECT_LT(QFileInfo(journal.FileName()).size(), afterOne) << "the readings are in the snapshot now";
    EXPECT_TRUE(journal.Sync());
    journal.Remove();
    EXPECT_FALSE(QFileInfo::exists(journal.FileName()));
    EXPECT_FALSE(journal.IsOpen());
    EXPECT_FALSE(journal.Reading(ScanReadings(4, 5, 0.1, 1).front()));
}

TEST_F(RecordingJournalTest, RecoveryFilesAreFoundNewestFirstWithoutTheOwnJournal)
{
    const QString folder = Dir.filePath(QStringLiteral("recovered"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString first = NewJournalName(folder);
    WriteAll(first, "a");
    const QString second = NewJournalName(folder);
    EXPECT_NE(first, second);
    WriteAll(second, "b");
    const QString copy = folder + QStringLiteral("/2026-01-01-120000.ovx");
    WriteAll(copy, "c");
    WriteAll(folder + QStringLiteral("/notes.txt"), "d");
    // Modification times a second apart give the order.
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &[name, age] : {std::pair{first, 30}, std::pair{second, 20}, std::pair{copy, 10}}) {
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(-age), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(FindRecoveryFiles(folder), (QStringList{copy, second, first}));
    EXPECT_EQ(FindRecoveryFiles(folder, second), (QStringList{copy, first}));
    EXPECT_TRUE(IsJournalName(first));
    EXPECT_FALSE(IsJournalName(copy));
    EXPECT_TRUE(FindRecoveryFiles(Dir.filePath(QStringLiteral("none"))).isEmpty());
}

TEST(JournalChecksumTest, IsTheCommonCrc32)
{
    EXPECT_EQ(JournalChecksum("123456789"), 0xCBF43926u);
    EXPECT_EQ(JournalChecksum(""), 0u);
}

} // namespace
