// Measurement files the reader refuses, and what reading costs: damaged
// headers, wrong magic, devices that are not files, lines and files that
// claim more than they hold.
#include "MeasurementFileHelpers.h"
#include "SourceFolder.h"
#include "measurement/BraggParams.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "ScanPlayer.h"
#include "common/Windows1252.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lets the process grow by a gigabyte at most, so that a reader that
// allocates without bound fails with bad_alloc.
void LimitMemory()
{
    long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t room = rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE)) + (rlim_t(1) << 30);
    rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
}

// The peak memory of the process so far, in kB.
long PeakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool WriteRepeated(const QString &path, const QByteArray &head, char fill, qint64 count, const QByteArray &tail)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    const QByteArray chunk(1 << 20, fill);
    for (qint64 left = count; left > 0; left -= chunk.size()) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            return false;
    }
    return file.write(tail) == tail.size();
}

} // namespace

// --- Nothing is lost ---

TEST(MeasurementFile, RefusedFilesLeaveThePresentSeriesAsItWas)
{
    TMeasurement source;
    PlayTwoScans(source);
    const QByteArray good = Written(source);
    const QByteArray cases[] = {
        QByteArray("OV02") + good.mid(4),
        good.left(good.indexOf("\r\n35 35 1 1 0.1")), // cut inside the rate block
        good.left(good.size() / 2),
        QByteArray(good).replace("\r\n2 21\r\n", "\r\n2 x\r\n"),
        QByteArray(good).replace("\r\n30 30 0.8 10 0.2\r\n", "\r\n30\r\n"),
        QByteArray(),
    };
    for (const QByteArray &bytes : cases) {
        TMeasurement m;
        PlayTwoScans(m);
        m.RateTemplateChannel.SetQuantity(QStringLiteral("mine"));
        TMeasurementView view;
        view.StatusLine = QStringLiteral("mine");
        const QString before = Dump(m, view);
        ASSERT_TRUE(m.IsModified());
        EXPECT_THROW(Read(bytes, m, view), EMeasurementFileError);
        EXPECT_EQ(Dump(m, view).toStdString(), before.toStdString());
        EXPECT_TRUE(m.IsModified()) << "the user will still be asked to save it";
    }
}

// A header that claims more than the file holds is refused before the
// reader allocates for it. Each case runs in a child process whose address
// space is limited, so that a reader that does allocate fails there instead
// of exhausting the machine.
TEST(MeasurementFile, HeadersClaimingMoreThanTheFileHoldsAreRefused)
{
    TMeasurement source;
    PlayTwoScans(source);
    const QByteArray good = Written(source);
    auto withAngleMin = [&](const char *min) {
        QList<QByteArray> lines = good.split('\n');
        QList<QByteArray> fields = lines[4].split(' ');
        fields[0] = min;
        lines[4] = fields.join(' ');
        return lines.join('\n');
    };
    // Many columns, and a last row far down holding a value in each: every
    // column would get value blocks for all rows.
    const int columns = 4000, rows = 200000;
    QByteArray sparse = good.left(good.indexOf("\r\n2 21\r\n") + 2);
    sparse += QByteArray::number(columns) + ' ' + QByteArray::number(rows) + "\r\n";
    sparse += QByteArray(rows - 1, '\n');
    sparse += QByteArray("1\t").repeated(columns) + "\r\n";
    sparse += QByteArray("0 \r\n").repeated(columns);

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"sparse rows", sparse},
        {"first angle far below", withAngleMin("-1E8")},
        {"first angle far above", withAngleMin("1E8")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TMeasurement m;
        PlayTwoScans(m);
        TMeasurementView view;
        const QString before = Dump(m, view);
        const int result = InChild([&] {
            LimitMemory();
            try {
                Read(c.bytes, m, view);
            } catch (const EMeasurementFileError &) {
                return Dump(m, view) == before ? 0 : 3;
            } catch (...) {
                return 2;
            }
            return 1;
        });
        EXPECT_EQ(result, 0) << "1: accepted, 2: ran out of memory, 3: the present series changed";
    }
}

// The bound that a load in addition puts on the file's first angle holds
// for a fresh load as well.
TEST(MeasurementFile, FirstAnglesNoGoniometerReachesAreRefused)
{
    TMeasurement source;
    PlayTwoScans(source);
    const QByteArray good = Written(source);
    const struct
    {
        const char *record;
        bool loads;
    } cases[] = {
        {"-360 4.6 0.1 0 1 0 0 1 0 0 0 0", true},  {"360 4.6 0.1 0 1 0 0 1 0 0 0 0", true},
        {"61.5 0 10 0 1 0 0 1 0 0 0 0", true},     {"1e8 -1e8 0.1 0 1 0 0 1 0 0 0 0", false},
        {"-1E8 4.6 0.1 0 1 0 0 1 0 0 0 0", false}, {"360.5 4.6 0.1 0 1 0 0 1 0 0 0 0", false},
        {"-361 4.6 0.1 0 1 0 0 1 0 0 0 0", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.record);
        const QByteArray bytes = WithLine(good, HeaderFieldsLine(0), c.record);
        TMeasurement m;
        m.ClearChannels();
        TMeasurementView view;
        const QString before = Dump(m, view);
        if (c.loads) {
            EXPECT_NO_THROW(Read(bytes, m, view));
            EXPECT_EQ(m.FirstAngle(), QByteArray(c.record).split(' ')[0].toDouble());
            continue;
        }
        try {
            Read(bytes, m, view);
            ADD_FAILURE() << "loaded with angles " << m.FirstAngle();
        } catch (const EMeasurementFileError &e) {
            EXPECT_EQ(e.Reason(), QStringLiteral("Unreadable angle header."));
        }
        EXPECT_EQ(Dump(m, view), before);
    }
}

TEST(MeasurementFile, LoadInAdditionReadsNothingBehindTheScanLines)
{
    TMeasurement source;
    PlayTwoScans(source);
    const QByteArray good = Written(source);
    const QByteArray cut = good.left(good.indexOf("0 0\r\n2 0\r\n")); // ends after the scan lines

    TMeasurement m;
    PlayTwoScans(m);
    TMeasurementView view;
    EXPECT_NO_THROW(Read(cut, m, view));
    EXPECT_EQ(m.FRateChannels.Count(), 4);

    TMeasurement fresh;
    EXPECT_THROW(Read(cut, fresh, view), EMeasurementFileError) << "a fresh load needs the whole file";
}

// A device without end: zeros without a line end.
class TEndlessDevice final : public QIODevice
{
public:
    TEndlessDevice() { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        std::memset(data, 0, size_t(size));
        return size;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

TEST(MeasurementFile, WrongMagicIsInvalidFileFormat)
{
    TMeasurement m;
    TMeasurementView view;
    for (const QByteArray &bytes : {QByteArray("OV011\r\n"), QByteArray("OV01") + QByteArray(1 << 20, ' ') + "\r\n"}) {
        try {
            Read(bytes, m, view);
            ADD_FAILURE() << bytes.left(10).toStdString();
        } catch (const EMeasurementFileError &e) {
            EXPECT_EQ(e.Reason(), QStringLiteral("Invalid File Format."));
        }
    }
    // A device without end and without line ends is refused by its first
    // bytes. A reader that reads on takes minutes to fill the memory it may
    // have; the alarm only ends such a child early.
    const int result = InChild([&] {
        LimitMemory();
        alarm(120);
        TEndlessDevice endless;
        try {
            ReadMeasurement(endless, m, view);
        } catch (const EMeasurementFileError &e) {
            return e.Reason() == QStringLiteral("Invalid File Format.") ? 0 : 3;
        } catch (...) {
            return 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0) << "1: accepted, 2: ran out of memory, 3: another reason";
}

// Opening a FIFO blocks until somebody writes into it, a device may never
// end: only regular files are opened. Each load runs in a child process that
// an alarm ends if it blocks.
TEST(MeasurementFile, OnlyRegularFilesAreOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.ovx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString good = dir.filePath(QStringLiteral("good.ovx"));
    {
        TMeasurement source;
        PlayTwoScans(source);
        ASSERT_TRUE(WriteAll(good, Written(source)));
    }
    const QString link = dir.filePath(QStringLiteral("link.ovx"));
    ASSERT_TRUE(QFile::link(good, link));
    const QString fifoLink = dir.filePath(QStringLiteral("fifo-link.ovx"));
    ASSERT_TRUE(QFile::link(fifo, fifoLink));

    const struct
    {
        QString path;
        const char *reason; // nullptr: it loads
    } cases[] = {
        {fifo, "This is not a regular file."},
        {fifoLink, "This is not a regular file."},
        {QStringLiteral("/dev/zero"), "This is not a regular file."},
        {QStringLiteral("/dev/null"), "This is not a regular file."},
        {dir.path(), "This is not a regular file."},
        {dir.filePath(QStringLiteral("missing.ovx")), "No such file or directory"},
        {good, nullptr},
        {link, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const int result = InChild([&] {
            alarm(60);
            TMeasurement m;
            TMeasurementView view;
            try {
                LoadMeasurementFile(c.path, m, view);
            } catch (const EMeasurementFileError &e) {
                if (!c.reason)
                    return 3;
                return e.Reason() == QString::fromLatin1(c.reason) && e.FileName() == c.path ? 0 : 4;
            }
            return c.reason ? 1 : m.FRateChannels.Count() == 2 ? 0 : 5;
        });
        EXPECT_EQ(result, 0) << "-1: blocked, 1: accepted, 3: refused, 4: another reason, 5: read wrong";
    }
}

// Every record but the rows of a data block has a bounded length. A file
// with a line longer than any record is refused before it costs more than
// its size, however long the line; a longer evaluation line is left out,
// and a block's token too long for a number is a missing value. Each case
// runs in a child process that measures its peak memory.
TEST(MeasurementFile, LongLinesCostNoMoreThanTheirSize)
{
    QTemporaryDir dir;
    TMeasurement source;
    PlayTwoScans(source);
    source.ApplyCrystal(NaClSpacing, emMolybdenum);
    TMeasurementView sourceView;
    sourceView.EvaluationRecords =
        QStringList{QStringLiteral("13 0 C2 5 6 1.5 2.5"), QStringLiteral("13 0 C3 5 6 2 3")};
    const QByteArray good = Written(source, sourceView);
    auto upTo = [&](const char *text) { return good.left(good.indexOf(text)); };
    auto from = [&](const char *text) { return good.mid(good.indexOf(text)); };
    const QByteArray tooLong = "A line is longer than any record of a measurement file.";
    constexpr qint64 Long = 32 << 20;

    const struct
    {
        const char *name;
        QByteArray head;
        char fill;
        QByteArray tail;
        QByteArray reason; // empty: it loads
    } cases[] = {
        {"NUL bytes behind the magic", "OV01\n", '\0', "", tooLong},
        {"a long quantity", upTo("\r\nn&l\r\n") + "\r\n", 'q', from("\r\nn&l\r\n"), tooLong},
        {"a long crystal line", upTo("564.02 1") + "564.02 1 ", ' ', from("\r\n2 2\r\n"), tooLong},
        {"a long status line", upTo("\r\n2\r\n13 0 C2") + " ", 's', from("\r\n2\r\n13 0 C2"), tooLong},
        {"a long evaluation", upTo("\r\n2\r\n13 0 C2") + "\r\n3\r\n13 0 C2 5 6 1.5 2.5\r\n", 'e',
         "\r\n13 0 C3 5 6 2 3\r\n", ""},
        {"a long token in the rate block", upTo("142\t8.2\t") + "142\t", '7', from("\t\r\n143\t"), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("long.ovx"));
        ASSERT_TRUE(WriteRepeated(path, c.head, c.fill, Long, c.tail));
        const qint64 size = QFileInfo(path).size();
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const int result = InChild([&] {
            close(pipeFds[0]);
            // What any first load costs (the code and tables it touches)
            // is not the file's.
            {
                TMeasurement warm;
                TMeasurementView view;
                Read(good, warm, view);
            }
            const long before = PeakKb();
            TMeasurement m;
            TMeasurementView view;
            int outcome = 0;
            try {
                LoadMeasurementFile(path, m, view);
                if (!c.reason.isEmpty())
                    outcome = 1;
                else if (QByteArray(c.name).contains("evaluation"))
                    outcome =
                        view.EvaluationRecords
                                == QStringList{QStringLiteral("13 0 C2 5 6 1.5 2.5"), QStringLiteral("13 0 C3 5 6 2 3")}
                            ? 0
                            : 4;
                else
                    outcome =
                        !m.FRateChannels.Channel(1)->HasValueAt(2) && m.FRateChannels.Channel(1)->HasValueAt(4) ? 0 : 4;
            } catch (const EMeasurementFileError &e) {
                outcome = e.Reason().toLatin1() == c.reason ? 0 : 3;
            }
            const long grown = (PeakKb() - before) * 1024;
            if (write(pipeFds[1], &grown, sizeof grown) != sizeof grown)
                return 5;
            return outcome;
        });
        close(pipeFds[1]);
        long grown = -1;
        EXPECT_EQ(read(pipeFds[0], &grown, sizeof grown), ssize_t(sizeof grown));
        close(pipeFds[0]);
        EXPECT_EQ(result, 0) << "1: accepted, 3: another reason, 4: read wrong";
        EXPECT_LT(grown, size * 2) << "peak memory grew by " << grown / 1e6 << " MB for a file of " << size / 1e6
                                   << " MB";
    }
}

// A file costs what it holds: twice its size (it is read whole), some
// bytes for each value the measurement holds afterwards (also the angles,
// wavelengths and energies of its rows and the transmissions), and a few
// kilobytes for each rate column. A file that claims columns or rows that no
// measurement has is refused before it costs more than its size. Each case
// runs in a child process that measures its peak memory.
TEST(MeasurementFile, FilesCostWhatTheyHold)
{
#ifdef ZARN_SANITIZED
    // The address checker gives every allocation guard zones and keeps freed
    // memory in quarantine, so peak memory says nothing about the file here.
    GTEST_SKIP() << "peak memory under the address checker is not the program's";
#endif
    QTemporaryDir dir;
    TMeasurement source;
    PlayTwoScans(source);
    source.ApplyCrystal(NaClSpacing, emMolybdenum);
    const QByteArray good = Written(source);
    const qsizetype rateBlock = good.indexOf("\r\n2 21\r\n") + 2;
    const qsizetype crystal = good.indexOf("564.02 1\r\n");
    const qsizetype planck = good.indexOf("\r\n2 0\r\n", crystal) + 2;
    ASSERT_TRUE(rateBlock > 2 && crystal > 0 && planck > 2);
    // The file with its rate block (and scan lines) replaced: `columns`
    // scans of `rows` rows, each row `row`.
    auto withRates = [&](int columns, int rows, const QByteArray &row) {
        QByteArray bytes = good.left(rateBlock) + QByteArray::number(columns) + ' ' + QByteArray::number(rows) + "\r\n";
        bytes += row.repeated(rows) + QByteArray("0 \r\n").repeated(columns) + good.mid(crystal);
        return bytes;
    };
    // The Planck table with `columns` columns in one row.
    auto withPlanck = [&](int columns) {
        return good.left(planck) + QByteArray::number(columns) + " 1\r\n" + QByteArray("25\t").repeated(columns)
               + "\r\n" + good.mid(planck + 5);
    };
    const QByteArray refused = "Unreadable data block.";
    const struct
    {
        const char *name;
        QByteArray bytes;
        QByteArray reason; // empty: it loads
    } cases[] = {
        {"65536 columns of one value", withRates(1 << 16, 1, QByteArray("1\t").repeated(1 << 16) + "\r\n"), refused},
        {"4096 columns of one value", withRates(1 << 12, 1, QByteArray("1\t").repeated(1 << 12) + "\r\n"), ""},
        {"8 million rows of one column", withRates(1, 1 << 23, "1\t\r\n"), refused},
        {"a value 32 million rows down", withRates(1, 1 << 25, "\n").replace("\n\n0 \r\n", "\n1\t\r\n0 \r\n"), refused},
        {"the rows of the widest scan", withRates(3, 7201, "1\t2\t3\t\r\n"), ""},
        {"4096 columns in the Planck table", withPlanck(1 << 12), ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("shape.ovx"));
        ASSERT_TRUE(WriteAll(path, c.bytes));
        const qint64 size = c.bytes.size();
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        struct TCost
        {
            long Grown = -1;
            long Values = 0;
            long Columns = 0;
        };
        const int result = InChild([&] {
            close(pipeFds[0]);
            // What any first load costs (the code and tables it touches)
            // is not the file's.
            {
                TMeasurement warm;
                TMeasurementView view;
                Read(good, warm, view);
            }
            const long before = PeakKb();
            TMeasurement m;
            TMeasurementView view;
            int outcome = 0;
            try {
                LoadMeasurementFile(path, m, view);
                if (!c.reason.isEmpty())
                    outcome = 1;
            } catch (const EMeasurementFileError &e) {
                outcome = e.Reason().toLatin1() == c.reason ? 0 : 3;
            }
            TCost cost;
            cost.Grown = (PeakKb() - before) * 1024;
            for (const TChannels *list : {&m.FAllChannels, &m.FRateChannels, &m.FTransChannels})
                for (TChannel *channel : *list)
                    for (int row = 0; row < channel->Count(); ++row)
                        cost.Values += channel->HasValueAt(row);
            cost.Columns = m.FRateChannels.Count();
            if (write(pipeFds[1], &cost, sizeof cost) != sizeof cost)
                return 5;
            return outcome;
        });
        close(pipeFds[1]);
        TCost cost;
        EXPECT_EQ(read(pipeFds[0], &cost, sizeof cost), ssize_t(sizeof cost));
        close(pipeFds[0]);
        EXPECT_EQ(result, 0) << "1: accepted, 3: another reason";
        const long bound = (1 << 20) + 2 * size + 32 * cost.Values + 3072 * cost.Columns;
        EXPECT_LT(cost.Grown, bound) << "peak memory grew by " << cost.Grown / 1e6 << " MB for a file of " << size / 1e6
                                     << " MB holding " << cost.Values << " values in " << cost.Columns << " columns";
    }
}

// The evaluation records left out for their length are named in the report
// of a fresh load, at their place in the block; a load in addition takes no
// evaluations and names none.
TEST(MeasurementFile, TheReportNamesTheEvaluationsLeftOutForTheirLength)
{
    QTemporaryDir dir;
    TMeasurement source;
    PlayTwoScans(source);
    TMeasurementView sourceView;
    const QString longRecord = QStringLiteral("13 0 C2 5 6 ") + QString(70000, QLatin1Char('7'));
    sourceView.EvaluationRecords =
        QStringList{QStringLiteral("13 0 C2 5 6 1.5 2.5"), longRecord, QStringLiteral("13 0 C3 5 6 2 3"), longRecord};
    const QString path = dir.filePath(QStringLiteral("long.ovx"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Written(source, sourceView));
    }
    TMeasurement m;
    TMeasurementView view;
    const TLoadReport fresh = LoadMeasurementFile(path, m, view);
    EXPECT_EQ(view.EvaluationRecords,
              (QStringList{QStringLiteral("13 0 C2 5 6 1.5 2.5"), QStringLiteral("13 0 C3 5 6 2 3")}));
    const std::vector<TLongEvaluation> expected{{1, longRecord.size()}, {3, longRecord.size()}};
    EXPECT_EQ(fresh.LongEvaluations, expected);
    const TLoadReport added = LoadMeasurementFile(path, m, view);
    EXPECT_TRUE(added.InAddition);
    EXPECT_TRUE(added.LongEvaluations.empty());
}

// Each evaluation record held costs a string of its own, short as its line
// may be: a file of a million one-byte records would cost many times its
// size. A diagram holds far fewer.
TEST(MeasurementFile, EvaluationBlocksHoldABoundedNumberOfRecords)
{
    TMeasurement source;
    PlayTwoScans(source);
    const QByteArray good = Written(source);
    ASSERT_TRUE(good.endsWith("\r\n0\r\n"));
    const int bound = 1 << 16;
    for (const int records : {bound, bound + 1}) {
        SCOPED_TRACE(records);
        const QByteArray bytes =
            good.left(good.size() - 3) + QByteArray::number(records) + "\r\n" + QByteArray("1\r\n").repeated(records);
        TMeasurement m;
        TMeasurementView view;
        if (records <= bound) {
            EXPECT_NO_THROW(Read(bytes, m, view));
            EXPECT_EQ(view.EvaluationRecords.size(), records);
            continue;
        }
        try {
            Read(bytes, m, view);
            ADD_FAILURE() << "accepted";
        } catch (const EMeasurementFileError &e) {
            EXPECT_EQ(e.Reason(), QStringLiteral("Unreadable evaluation block."));
        }
    }
}
