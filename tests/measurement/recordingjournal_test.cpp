// The recording journal on its own: what it writes is what a restore
// rebuilds, a torn or damaged tail is dropped, a damaged head is refused.
#include "link/Bragg.h"
#include "measurement/MeasurementFile.h"
#include "measurement/RecordingJournal.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <set>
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
void RecordScan(TMeasurement &m, TRecordingJournal &journal, const std::vector<TBragg> &readings, bool end = true,
                size_t count = size_t(-1))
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

    // A byte changed in the fifth reading: that reading is skipped, all
    // after it are there.
    QByteArray damaged = whole;
    qsizetype line = whole.indexOf(" R ") + 1;
    line = whole.lastIndexOf('\n', line) + 1;
    for (int k = 0; k < 4; ++k)
        line = whole.indexOf('\n', line) + 1;
    damaged[line + 8] = damaged[line + 8] == '1' ? '2' : '1';
    WriteAll(Path("damaged.ovj"), damaged);
    TMeasurement restored;
    TMeasurementView view;
    const TJournalReport report = RestoreJournal(Path("damaged.ovj"), restored, view);
    EXPECT_EQ(report.Readings, int(readings.size()) - 1);
    EXPECT_EQ(report.Unreadable, 1);
    EXPECT_FALSE(report.Torn) << "the journal's end is whole";
    std::vector<TBragg> kept = readings;
    kept.erase(kept.begin() + 4);
    TMeasurement expected;
    TRecordingJournal other(Path("expected.ovj"));
    RecordScan(expected, other, kept, false);
    EXPECT_EQ(FileBytes(restored), FileBytes(expected));
}

// A journal of three scans, the second begun below the first, whose second
// scan was snapshotted while it recorded (the user changed the work then).
struct TDamageJournal
{
    QByteArray Bytes;
    // Each record line after the last snapshot: where it starts, its kind
    // and, for a reading, which one after the snapshot.
    struct TLine
    {
        qsizetype Start;
        char Kind;
        int Reading;
    };
    std::vector<TLine> Lines;
};

class DamagedJournalTest : public RecordingJournalTest
{
protected:
    // Records the scans, journaling them; the readings whose index is in
    // `skip` are left out of the measurement only (the expected restore).
    void Record(TMeasurement &m, TRecordingJournal *journal, const std::set<int> &skip)
    {
        const std::vector<std::vector<TBragg>> scans{ScanReadings(6, 8, 0.1, 40), ScanReadings(4, 7, 0.1, 500),
                                                     ScanReadings(5, 6, 0.1, 90)};
        int index = 0;
        m.ApplyCrystal(564.02, 1);
        m.UChannel.SetValueAt(0, 25);
        if (journal) {
            ASSERT_TRUE(journal->WriteSnapshot(m, TMeasurementView{}));
        }
        for (size_t s = 0; s < scans.size(); ++s) {
            // The window's snapshot at a scan start; not at the third one, so
            // that the last snapshot is the one taken during the second.
            if (journal && s == 1) {
                ASSERT_TRUE(journal->WriteSnapshot(m, TMeasurementView{}));
            }
            if (journal) {
                ASSERT_TRUE(journal->RecordingChanged(true));
            }
            m.SetRecording(true);
            for (size_t i = 0; i < scans[s].size(); ++i) {
                if (!skip.count(index))
                    m.ReceiveBragg(scans[s][i]);
                if (journal) {
                    ASSERT_TRUE(journal->Reading(scans[s][i]));
                }
                ++index;
                // Halfway through the second scan the user types a value:
                // a snapshot of the scan so far, the readings go on.
                if (s == 1 && i == 10) {
                    m.ZChannel.SetValueAt(0, 29);
                    if (journal) {
                        ASSERT_TRUE(journal->WriteSnapshot(m, TMeasurementView{}));
                    }
                }
            }
            if (s + 1 < scans.size()) {
                m.SetRecording(false);
                if (journal) {
                    ASSERT_TRUE(journal->RecordingChanged(false));
                }
            }
        }
    }

    // The journal as written, with its record lines after the last snapshot.
    TDamageJournal Whole()
    {
        TMeasurement m;
        TRecordingJournal journal(Path("whole.ovj"));
        Record(m, &journal, {});
        TDamageJournal result;
        result.Bytes = ReadAll(journal.FileName());
        const qsizetype snapshot = result.Bytes.indexOf("SNAPSHOT ");
        const qsizetype size =
            result.Bytes.mid(snapshot + 9, result.Bytes.indexOf(' ', snapshot + 9) - snapshot - 9).toLongLong();
        qsizetype pos = result.Bytes.indexOf('\n', snapshot) + 1 + size + 1;
        int reading = 0;
        while (pos < result.Bytes.size()) {
            const QList<QByteArray> fields = result.Bytes.mid(pos, 12).split(' ');
            const QByteArray kindField = fields.value(1);
            const char kind = kindField.isEmpty() ? char(0) : kindField.at(0);
            result.Lines.push_back({pos, kind, kind == 'R' ? reading++ : -1});
            pos = result.Bytes.indexOf('\n', pos) + 1;
        }
        return result;
    }
};

TEST_F(DamagedJournalTest, DamagedLinesAreSkippedCountedAndEveryOtherReadingIsRestored)
{
    const TDamageJournal whole = Whole();
    // The last snapshot was taken in the second scan: its note, 10 more
    // readings, the end, the third scan.
    ASSERT_EQ(whole.Lines.front().Kind, 'C');
    int firstReading = -1; // the index among all readings of the first one after the snapshot
    {
        TMeasurement m;
        TMeasurementView view;
        const TJournalReport report = RestoreJournal(Path("whole.ovj"), m, view);
        EXPECT_EQ(report.Unreadable, 0);
        EXPECT_FALSE(report.Torn);
        EXPECT_TRUE(report.ScanOpen);
        TMeasurement recorded;
        Record(recorded, nullptr, {});
        EXPECT_EQ(FileBytes(m), FileBytes(recorded)) << "a snapshot taken during a scan and the readings after it";
        firstReading = 21 + 11;
        EXPECT_EQ(report.Readings, int(whole.Lines.size()) - 3);
    }
    const auto lineOf = [&](char kind, int nth) {
        int seen = 0;
        for (size_t i = 0; i < whole.Lines.size(); ++i)
            if (whole.Lines[i].Kind == kind && seen++ == nth)
                return int(i);
        return -1;
    };
    const auto byteIn = [&](int line, int offset) { return whole.Lines[size_t(line)].Start + offset; };
    const auto starOf = [&](int line) { return whole.Bytes.indexOf(" *", whole.Lines[size_t(line)].Start) + 1; };
    const auto endOf = [&](int line) { return whole.Bytes.indexOf('\n', whole.Lines[size_t(line)].Start); };

    struct TFlip
    {
        qsizetype Byte;
        int Bit;
    };
    struct TCase
    {
        const char *What;
        std::vector<TFlip> Flips;
        std::set<int> Damaged; // the damaged record lines
    };
    const int last = int(whole.Lines.size()) - 1;
    const std::vector<TCase> cases{
        {"one bit in a reading", {{byteIn(lineOf('R', 3), 9), 0}}, {lineOf('R', 3)}},
        {"a bit in each of three readings",
         {{byteIn(lineOf('R', 1), 12), 2}, {byteIn(lineOf('R', 5), 20), 4}, {byteIn(lineOf('R', 12), 7), 1}},
         {lineOf('R', 1), lineOf('R', 5), lineOf('R', 12)}},
        {"five bits in one reading",
         {{byteIn(lineOf('R', 8), 3), 0},
          {byteIn(lineOf('R', 8), 10), 1},
          {byteIn(lineOf('R', 8), 14), 3},
          {byteIn(lineOf('R', 8), 30), 2},
          {byteIn(lineOf('R', 8), 40), 6}},
         {lineOf('R', 8)}},
        {"the note of the scan that recorded at the snapshot", {{byteIn(0, 2), 0}}, {0}},
        {"that note and the first reading after it", {{byteIn(0, 2), 0}, {byteIn(1, 9), 3}}, {0, 1}},
        {"the end of the second scan", {{byteIn(lineOf('E', 0), 3), 1}}, {lineOf('E', 0)}},
        {"the start of the third scan and its first reading",
         {{byteIn(lineOf('B', 0), 2), 0}, {byteIn(lineOf('B', 0) + 1, 11), 2}},
         {lineOf('B', 0), lineOf('B', 0) + 1}},
        {"a CRC digit", {{starOf(lineOf('R', 6)) + 3, 0}}, {lineOf('R', 6)}},
        {"a line end: two records in one line", {{endOf(lineOf('R', 4)), 0}}, {lineOf('R', 4), lineOf('R', 4) + 1}},
        {"a '*' that became a line end: one record in two lines", {{starOf(lineOf('R', 9)), 5}}, {lineOf('R', 9)}},
        {"the last line", {{byteIn(last, 6), 1}}, {last}},
        {"five bits in five lines",
         {{byteIn(0, 1), 4},
          {byteIn(lineOf('R', 2), 15), 0},
          {byteIn(lineOf('R', 7), 22), 1},
          {byteIn(lineOf('E', 0), 2), 2},
          {byteIn(lineOf('R', 14), 9), 3}},
         {0, lineOf('R', 2), lineOf('R', 7), lineOf('E', 0), lineOf('R', 14)}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        QByteArray bytes = whole.Bytes;
        for (const TFlip &flip : c.Flips)
            bytes[flip.Byte] = char(bytes[flip.Byte] ^ (1 << flip.Bit));
        WriteAll(Path("damaged.ovj"), bytes);
        std::set<int> skip;
        for (int line : c.Damaged)
            if (whole.Lines[size_t(line)].Kind == 'R')
                skip.insert(firstReading + whole.Lines[size_t(line)].Reading);
        TMeasurement expected;
        Record(expected, nullptr, skip);

        TMeasurement restored;
        TMeasurementView view;
        const TJournalReport report = RestoreJournal(Path("damaged.ovj"), restored, view);
        EXPECT_EQ(report.Unreadable, int(c.Damaged.size()));
        EXPECT_EQ(report.Readings, int(whole.Lines.size()) - 3 - int(skip.size()));
        EXPECT_EQ(FileBytes(restored), FileBytes(expected)) << "every undamaged reading where it belongs";
        const TJournalReport inspected = InspectJournal(Path("damaged.ovj"));
        EXPECT_EQ(inspected.Unreadable, report.Unreadable);
        EXPECT_EQ(inspected.Readings, report.Readings);
    }
}

// A journal the program wrote before records had numbers: read as it was,
// a damaged line now skipped instead of ending the reading.
TEST_F(RecordingJournalTest, JournalOfTheFirstFormatIsReadAndItsDamagedLinesSkipped)
{
    const std::vector<TBragg> readings = ScanReadings(4, 5, 0.1, 70);
    TMeasurement m;
    m.UChannel.SetValueAt(0, 31);
    QByteArray snapshot;
    {
        QBuffer buffer(&snapshot);
        buffer.open(QIODevice::WriteOnly);
        WriteMeasurement(buffer, m, TMeasurementView{});
    }
    const auto line = [](const QByteArray &text) {
        return text + " *" + QByteArray::number(JournalChecksum(text), 16).rightJustified(8, '0') + '\n';
    };
    QByteArray bytes = "ZARN-JOURNAL 1\nSNAPSHOT " + QByteArray::number(snapshot.size()) + ' '
                       + QByteArray::number(JournalChecksum(snapshot), 16).rightJustified(8, '0') + '\n' + snapshot
                       + '\n' + line("B");
    for (size_t i = 0; i < readings.size(); ++i) {
        const TBragg &b = readings[i];
        QByteArray text = "R " + QByteArray::number(int(b.Mode));
        for (double v : {b.U, b.I, b.dt, b.BetaT, b.BetaS, b.Beta, b.Beta1, b.Beta2, b.dBeta})
            text += ' ' + QByteArray::number(v, 'g', 17);
        text += ' ' + QByteArray::number(b.R) + ' ' + QByteArray::number(b.N);
        QByteArray record = line(text);
        if (i == 3)
            record[5] = char(record[5] ^ 1);
        bytes += record;
    }
    WriteAll(Path("old.ovj"), bytes);
    TMeasurement restored;
    TMeasurementView view;
    const TJournalReport report = RestoreJournal(Path("old.ovj"), restored, view);
    EXPECT_EQ(report.Readings, int(readings.size()) - 1);
    EXPECT_EQ(report.Unreadable, 1);
    EXPECT_EQ(restored.UChannel.ValueAt(0), 31);
    std::vector<TBragg> kept = readings;
    kept.erase(kept.begin() + 3);
    m.SetRecording(true);
    for (const TBragg &b : kept)
        m.ReceiveBragg(b);
    EXPECT_EQ(FileBytes(restored), FileBytes(m));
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
        whole.left(10),                                                // cut inside the header
        QByteArray(whole).replace("ZARN-JOURNAL 2", "ZARN-JOURNAL 9"), // another format
        whole.left(snapshotStart + 20),                                // cut inside the snapshot
        QByteArray(whole).replace(snapshotStart + 6, 1, "#"),          // a byte of the snapshot changed
        QByteArray(whole).replace("SNAPSHOT ", "SNAPSHOT 9"),          // a wrong length
        QByteArrayLiteral("OV01\r\n"),                                 // a measurement file, no journal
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
