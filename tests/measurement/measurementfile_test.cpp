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

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray Written(const TMeasurement &m, const TMeasurementView &view = {})
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, m, view);
    return buffer.data();
}

TLoadReport Read(const QByteArray &bytes, TMeasurement &m, TMeasurementView &view)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return ReadMeasurement(buffer, m, view);
}

QString Values(const TChannel &channel)
{
    QStringList values;
    for (int row = 0; row < channel.Count(); ++row)
        values << (channel.HasValueAt(row) ? FormatGeneral(channel.ValueAt(row)) : QStringLiteral("-"));
    return values.join(QLatin1Char(' '));
}

QString FormatRecord(const TChannel &channel)
{
    QString text;
    {
        QTextStream out(&text);
        channel.WriteHeader(out);
    }
    return text.split(QLatin1Char('\n')).value(3);
}

// Everything of a measurement and its view that a file carries or that
// loading derives, one line per channel.
QString Dump(const TMeasurement &m, const TMeasurementView &view)
{
    static const char *const fixed[] = {"Theta",     "Lambda", "Energy",  "RateTemplate", "TransTemplate", "U", "U1",
                                        "LambdaMin", "Z",      "LambdaK", "Z1",           "LambdaK1"};
    QStringList lines;
    lines << QStringLiteral("crystal ") + m.Crystal.ToFileLine();
    auto channelLine = [&](const QString &name, const TChannel &channel) {
        lines << QStringLiteral("%1 [%2|%3|%4] %5 | %6")
                     .arg(name, channel.Quantity(), channel.Symbol(), channel.Units(), FormatRecord(channel),
                          Values(channel));
    };
    for (int i = 0; i < m.FAllChannels.Count(); ++i)
        channelLine(QString::fromLatin1(fixed[i]), *m.FAllChannels.Channel(i));
    for (int i = 0; i < m.FRateChannels.Count(); ++i) {
        const TChannel &column = *m.FRateChannels.Channel(i);
        QString scan = QStringLiteral("none");
        if (auto *p = dynamic_cast<const TBraggParams *>(column.AttachedObject()))
            scan = QStringLiteral("%1 %2 %3 %4").arg(p->U).arg(p->I).arg(p->dt).arg(p->dBeta);
        channelLine(QStringLiteral("rate scan=") + scan, column);
    }
    for (int i = 0; i < m.FTransChannels.Count(); ++i)
        channelLine(QStringLiteral("trans"), *m.FTransChannels.Channel(i));
    for (const TZoomWindow &z : view.Zoom)
        lines << QStringLiteral("zoom %1 %2 %3 %4").arg(z.XMin).arg(z.XMax).arg(z.YMin).arg(z.YMax);
    lines << QStringLiteral("tab %1 flags %2 status [%3]").arg(view.Tab).arg(view.DisplayFlags).arg(view.StatusLine);
    for (const QString &record : view.EvaluationRecords)
        lines << QStringLiteral("evaluation [%1]").arg(record);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString CaseFolder()
{
    return SourceFolderOf(__FILE__) + QStringLiteral("/files");
}

// A device that takes a given number of bytes and then refuses, as a disk
// does when it is full.
class TFailingDevice final : public QIODevice
{
public:
    explicit TFailingDevice(qint64 capacity) : FCapacity(capacity) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64 size) override
    {
        if (FWritten + size > FCapacity) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        FWritten += size;
        return size;
    }

private:
    qint64 FCapacity;
    qint64 FWritten = 0;
};

// Runs `body` in a child process and gives its result, or -1 when the child
// did not end normally: for what a test must not do to its own process
// (limit its resources, run out of them).
int InChild(const std::function<int()> &body)
{
    const pid_t child = fork();
    if (child < 0)
        return -1;
    if (child == 0)
        _exit(body());
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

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

// The file with line `line` (0 is the magic) replaced by `record`; the line
// ends stay as they were.
QByteArray WithLine(const QByteArray &file, int line, const QByteArray &record)
{
    QList<QByteArray> lines = file.split('\n');
    lines[line] = lines[line].endsWith('\r') ? record + '\r' : record;
    return lines.join('\n');
}

// The line of the fields of channel header `header` (0 angle, 1 wavelength,
// 2 energy, 3 rate template).
int HeaderFieldsLine(int header)
{
    return 4 + 4 * header;
}

// The bytes a save writes after loading `bytes` into a fresh measurement,
// or into one that held a crystal before, as the window's does after F4.
QByteArray Resaved(const QByteArray &bytes, bool crystalBefore = false)
{
    TMeasurement m;
    if (crystalBefore)
        m.ApplyCrystal(LiFSpacing, emCopper);
    TMeasurementView view;
    Read(bytes, m, view);
    return Written(m, view);
}

// The first line in which two files differ, with both versions; empty when
// they are the same.
std::string FirstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return "line " + std::to_string(i) + ": " + x.value(i).trimmed().toStdString() + " -> "
                   + y.value(i).trimmed().toStdString();
    return {};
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

void PlayTwoScans(TMeasurement &m)
{
    m.ClearChannels();
    PlayScan(m, TPlayedScan{4.0, 6.0, 0.1, 1, 35, 1});
    TPlayedScan second{4.0, 6.0, 0.2, 10, 30, 0.8};
    second.Counts = [](double beta) { return 40 + std::round(beta * 10); };
    PlayScan(m, second);
}

// Many scans of many rows: a save that takes a while.
void FillLarge(TMeasurement &m, int columns, int rows)
{
    m.ClearChannels();
    m.ExtendAngleAxis(4 + rows * 0.1, 4);
    for (int c = 0; c < columns; ++c) {
        TChannel *column = m.AddRateColumn();
        column->OnOutOfRange = nullptr;
        column->BeginUpdate();
        for (int row = 0; row < rows; ++row)
            column->SetValueAt(row, (row * 7 + c * 13) % 1000 / 3.0);
        column->EndUpdate(chgValues);
    }
}

} // namespace

// --- Character set ---

TEST(Windows1252, EveryByteSurvivesAndTheExtrasMapToTheirCharacters)
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);

    const struct
    {
        char16_t c;
        unsigned char byte;
    } cases[] = {
        {u'°', 0xB0}, {u'µ', 0xB5}, {u'Ö', 0xD6}, {u'ß', 0xDF}, {u'€', 0x80},  {u'–', 0x96},
        {u'™', 0x99}, {u'Ÿ', 0x9F}, {0x81, 0x81}, {u'λ', '?'},  {0x20AD, '?'}, {u'A', 'A'},
    };
    for (const auto &c : cases) {
        const QString text(QChar(c.c));
        EXPECT_EQ(EncodeWindows1252(text), QByteArray(1, char(c.byte))) << int(c.c);
        EXPECT_EQ(Windows1252AsLatin1(text), QString(QChar(char16_t(c.byte)))) << int(c.c);
        if (c.byte != '?') {
            EXPECT_EQ(Windows1252FromLatin1(QString(QChar(char16_t(c.byte)))), text) << int(c.c);
        }
    }
    // A character beyond 16 bits is one character without a byte.
    const QString wide = QStringLiteral("a") + QString::fromUcs4(U"\U0001F600") + QStringLiteral("b");
    EXPECT_EQ(EncodeWindows1252(wide), QByteArray("a?b"));
    EXPECT_EQ(Windows1252AsLatin1(wide), QStringLiteral("a?b"));
}

// --- Golden folders: input.ovx, the measurement it gives (expected.txt), and
// the bytes a save of it writes (resaved.ovx, or the input itself); or the
// reason a load refuses it (error.txt). ---

class MeasurementFileCase : public ::testing::TestWithParam<QString>
{};

TEST_P(MeasurementFileCase, LoadsAsExpectedAndSavesTheSameBytes)
{
    const QString folder = CaseFolder() + QLatin1Char('/') + GetParam();
    const QByteArray input = ReadAll(folder + QStringLiteral("/input.ovx"));
    ASSERT_FALSE(input.isEmpty()) << folder.toStdString();
    TMeasurement m;
    m.ClearChannels();
    m.SetModified(false);
    TMeasurementView view;

    if (QFileInfo::exists(folder + QStringLiteral("/error.txt"))) {
        const QString reason = QString::fromUtf8(ReadAll(folder + QStringLiteral("/error.txt"))).trimmed();
        const QString before = Dump(m, view);
        try {
            Read(input, m, view);
            FAIL() << "the file was accepted";
        } catch (const EMeasurementFileError &e) {
            EXPECT_EQ(e.Reason(), reason);
        }
        EXPECT_EQ(Dump(m, view), before) << "a refused file changes nothing";
        return;
    }

    Read(input, m, view);
    EXPECT_FALSE(m.IsModified());
    const QString expectedPath = folder + QStringLiteral("/expected.txt");
    if (!QFileInfo::exists(expectedPath)) {
        // A new case: its result is written for review.
        WriteAll(expectedPath, Dump(m, view).toUtf8());
        FAIL() << "wrote " << expectedPath.toStdString() << "; check it";
    }
    EXPECT_EQ(Dump(m, view).toStdString(), QString::fromUtf8(ReadAll(expectedPath)).toStdString());

    const QString resavedPath = folder + QStringLiteral("/resaved.ovx");
    const QByteArray resaved = QFileInfo::exists(resavedPath) ? ReadAll(resavedPath) : input;
    EXPECT_EQ(Written(m, view).toStdString(), resaved.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, MeasurementFileCase, ::testing::ValuesIn([] {
                             std::vector<QString> names;
                             for (const QString &name : QDir(CaseFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                                 names.push_back(name);
                             return names;
                         }()),
                         [](const ::testing::TestParamInfo<QString> &tested) {
                             QString name = tested.param;
                             name.replace(QLatin1Char('-'), QLatin1Char('_'));
                             return name.toStdString();
                         });

// --- Writing ---

TEST(MeasurementFile, EmptyMeasurementWritesEmptyBlocks)
{
    TMeasurement m;
    m.ClearChannels();
    TMeasurementView view;
    view.StatusLine = QStringLiteral("λ = 71.1 pm");
    const QStringList lines = QString::fromLatin1(Written(m, view)).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 29); // 28 lines, each ending in CR LF, and nothing behind the last
    EXPECT_EQ(lines[0], QStringLiteral("OV01"));
    EXPECT_EQ(lines[4], QStringLiteral("0 61.5 10 0 1 0 0 1 0 0 0 0")) << "no first angle: the axis Min stays";
    EXPECT_EQ(lines[17], QStringLiteral("0 0")) << "rate block";
    EXPECT_EQ(lines[18], QStringLiteral("0 0")) << "crystal line";
    EXPECT_EQ(lines[19], QStringLiteral("2 0")) << "Planck block";
    EXPECT_EQ(lines[20], QStringLiteral("2 0")) << "Moseley block";
    EXPECT_EQ(lines[21], QStringLiteral("0 1 0 1"));
    EXPECT_EQ(lines[25], QStringLiteral("0"));
    EXPECT_EQ(lines[26], QStringLiteral("91200 ? = 71.1 pm")) << "a character outside the file's set";
    EXPECT_EQ(lines[27], QStringLiteral("0"));
    EXPECT_TRUE(lines[28].isEmpty());
}

TEST(MeasurementFile, RecordedScansCarryTheirFirstAngleHolesAndScanLines)
{
    TMeasurement m;
    PlayTwoScans(m);
    const TChannel &theta = m.ThetaChannel;
    const double min = theta.Min(), scale = theta.Scale();
    const QStringList lines = QString::fromLatin1(Written(m)).split(QStringLiteral("\r\n"));

    EXPECT_EQ(lines[4].section(QLatin1Char(' '), 0, 1), QStringLiteral("4 6")) << "Min is the first angle";
    EXPECT_EQ(theta.Min(), min);
    EXPECT_EQ(theta.Scale(), scale) << "the channel itself is left alone";
    EXPECT_EQ(lines[17], QStringLiteral("2 21"));
    EXPECT_EQ(lines[18], QStringLiteral("140\t8\t"));
    EXPECT_EQ(lines[19], QStringLiteral("141\tNAN\t")) << "a row the coarse scan skipped";
    EXPECT_EQ(lines[20], QStringLiteral("142\t8.2\t"));
    EXPECT_EQ(lines[39], QStringLiteral("35 35 1 1 0.1"));
    EXPECT_EQ(lines[40], QStringLiteral("30 30 0.8 10 0.2"));
}

TEST(MeasurementFile, NumbersUseAPointInEveryLanguage)
{
    TMeasurement m;
    PlayTwoScans(m);
    m.ApplyCrystal(NaClSpacing, emMolybdenum);
    const QChar separator = DecimalSeparator();
    SetDecimalSeparator(QLatin1Char(','));
    const QByteArray bytes = Written(m);
    SetDecimalSeparator(separator);
    EXPECT_TRUE(bytes.contains("\r\n564.02 1\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n30 30 0.8 10 0.2\r\n"));
    EXPECT_FALSE(bytes.contains(',')) << bytes.toStdString();
}

TEST(MeasurementFile, SymbolsAreWrittenInTheFilesCharacterSet)
{
    TMeasurement m;
    m.ClearChannels();
    m.LambdaChannel.SetQuantity(QStringLiteral("Wellenlänge – µ€"));
    const QByteArray bytes = Written(m);
    EXPECT_TRUE(bytes.contains("\r\n&b\r\n\xB0\r\n")) << "the degree sign is one byte";
    EXPECT_TRUE(bytes.contains("\r\nWellenl\xE4nge \x96 \xB5\x80\r\nn&l\r\npm\r\n"));

    TMeasurement loaded;
    TMeasurementView view;
    Read(bytes, loaded, view);
    EXPECT_EQ(loaded.LambdaChannel.Quantity(), QStringLiteral("Wellenlänge – µ€"));
    EXPECT_EQ(loaded.ThetaChannel.Units(), QStringLiteral("°"));
}

TEST(MeasurementFile, SaveLoadSaveGivesTheSameBytes)
{
    TMeasurement m;
    PlayTwoScans(m);
    m.ApplyCrystal(LiFSpacing, emCopper);
    m.UChannel.SetValueAt(0, 25);
    m.LambdaMinChannel.SetValueAt(0, 49.6);
    m.ZChannel.SetValueAt(1, 40);
    m.LambdaKChannel.SetValueAt(1, 68.6);
    TMeasurementView view;
    view.Zoom[1] = {0.1, 0.9, 0.25, 0.75};
    view.Tab = etTransmission;
    view.DisplayFlags = 0x8000 | 0x200;
    view.StatusLine = QStringLiteral("E = 17.5 keV");
    view.EvaluationRecords = QStringList{QStringLiteral("13 0 C2 5 6 1.5 2.5")};
    const QByteArray first = Written(m, view);

    TMeasurement loaded;
    TMeasurementView loadedView;
    const TLoadReport report = Read(first, loaded, loadedView);
    EXPECT_FALSE(report.InAddition);
    EXPECT_EQ(report.NewColumns, 2);
    EXPECT_EQ(loadedView, view);
    EXPECT_EQ(loaded.FTransChannels.Count(), 1);
    EXPECT_NEAR(loaded.U1Channel.ValueAt(0), 0.04, 1e-12) << "derived rows are recomputed";
    EXPECT_NEAR(loaded.LambdaChannel.ValueAt(0), LiFSpacing * std::sin(4.0 * M_PI / 180), 1e-9);
    EXPECT_EQ(Written(loaded, loadedView).toStdString(), first.toStdString());
}

// --- Loading in addition ---

TEST(MeasurementFile, LoadInAdditionPlacesBothSeriesOnOneGrid)
{
    const struct
    {
        double fileStart;
        int presentShift; // rows the present series moves down
        int fileOffset;   // row of the file's first angle
    } cases[] = {
        {2.0, 20, 0},
        {6.0, 0, 20},
        {4.0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.fileStart);
        TMeasurement other;
        other.ClearChannels();
        PlayScan(other, TPlayedScan{c.fileStart, c.fileStart + 1, 0.1, 1, 25, 1, [](double) { return 7.0; }});
        const QByteArray file = Written(other);

        TMeasurement m;
        m.ClearChannels();
        m.ApplyCrystal(NaClSpacing, emMolybdenum);
        PlayScan(m, TPlayedScan{4.0, 5.0, 0.1, 1, 35, 1, [](double) { return 14.0; }});
        TMeasurementView view;
        view.Tab = etMoseley;
        view.DisplayFlags = 0x4000;
        view.StatusLine = QStringLiteral("kept");
        view.Zoom[0] = {0.2, 0.4, 0.6, 0.8};
        const TMeasurementView before = view;

        const TLoadReport report = Read(file, m, view);
        EXPECT_TRUE(report.InAddition);
        EXPECT_EQ(report.FirstNewColumn, 1);
        EXPECT_EQ(report.RowOffset, c.fileOffset);
        ASSERT_EQ(m.FRateChannels.Count(), 2);
        TChannel *r0 = m.FRateChannels.Channel(0), *r1 = m.FRateChannels.Channel(1);
        if (c.presentShift > 0) {
            EXPECT_FALSE(r0->HasValueAt(c.presentShift - 1));
        }
        EXPECT_EQ(r0->ValueAt(c.presentShift), 14);
        EXPECT_EQ(r0->ValueAt(c.presentShift + 10), 14);
        if (c.fileOffset > 0) {
            EXPECT_FALSE(r1->HasValueAt(c.fileOffset - 1));
        }
        EXPECT_EQ(r1->ValueAt(c.fileOffset), 7);
        EXPECT_EQ(r1->Symbol(), QStringLiteral("R_1"));
        EXPECT_EQ(r1->dt(), 25);
        EXPECT_NEAR(m.ThetaChannel.ValueAt(0), std::min(4.0, c.fileStart), 1e-9);
        EXPECT_NEAR(m.ThetaChannel.ValueAt(c.fileOffset), c.fileStart, 1e-9);
        EXPECT_TRUE(m.LambdaChannel.HasValueAt(c.fileOffset)) << "wavelength rows cover the new rows";
        ASSERT_EQ(m.FTransChannels.Count(), 1);
        if (c.fileStart == 4.0) {
            EXPECT_EQ(m.FTransChannels.Channel(0)->ValueAt(0), 50);
        }
        EXPECT_EQ(m.Crystal.Spacing(), NaClSpacing) << "the file's crystal line is not read";
        EXPECT_EQ(m.Crystal.EnergyMode(), emMolybdenum);
        EXPECT_EQ(view, before);
        EXPECT_TRUE(m.IsModified()) << "the recorded series is saved nowhere yet";
    }
}

TEST(MeasurementFile, LoadInAdditionConvertsTheTemplateRangeBetweenRepresentations)
{
    TMeasurement other;
    other.ClearChannels();
    PlayScan(other, TPlayedScan{4.0, 5.0, 0.1, 1, 25, 1, [](double) { return 500.0; }});
    other.RateTemplateChannel.SetMax(600);
    const QByteArray linear = Written(other);

    TMeasurement m;
    m.ClearChannels();
    m.RateTemplateChannel.SetLogScale(true);
    m.ResetRateChannels();
    PlayScan(m, TPlayedScan{4.0, 5.0, 0.1, 1, 35, 1});
    m.RateTemplateChannel.SetMax(1);
    TMeasurementView view;
    Read(linear, m, view);
    EXPECT_TRUE(m.RateTemplateChannel.LogScale());
    EXPECT_NEAR(m.RateTemplateChannel.Max(), std::log10(600), 1e-9);
    EXPECT_TRUE(m.FRateChannels.Channel(1)->LogScale()) << "the new column takes the present representation";
}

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

// What loads saves the same bytes on every further round: the second save
// equals the first. The golden files, and damaged headers that make derived
// ranges move after loading (an automatic range of the angle axis, a range
// far from the angles, a broken field).
TEST(MeasurementFile, EveryFileThatLoadsSettlesAfterOneSave)
{
    std::vector<std::pair<std::string, QByteArray>> cases;
    for (const QString &name : QDir(CaseFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!QFileInfo::exists(CaseFolder() + QLatin1Char('/') + name + QStringLiteral("/error.txt")))
            cases.emplace_back(name.toStdString(),
                               ReadAll(CaseFolder() + QLatin1Char('/') + name + QStringLiteral("/input.ovx")));
    const QByteArray good = ReadAll(CaseFolder() + QStringLiteral("/two-scans/input.ovx"));
    ASSERT_FALSE(good.isEmpty());
    const struct
    {
        int header;
        const char *record;
    } damaged[] = {
        {0, "2 9 1 0 100   1 0 0 0 0"},          {0, "4 1000 0.1 0 1 1 9 1"},        {0, "61.5 0 10 0 9 2 0 0 5 0 0 0"},
        {0, "-5 -3 0.1 0 9 1 3 0 -1 0 1 0"},     {0, "4 4.6 0.1 0 1 1 0 1 0 0 0 1"}, {0, "4 -3 10 0 0 1 0 1 5 1 0 0"},
        {1, "0 45 10 0 1 1 0 1 0 0 0 0"},        {1, "x 1E8 NAN 5 100 2"},           {2, "10 40 10 0 1 1 0 1 5 0 0 1"},
        {3, "-0.0001 152 50 0 0 1 0 1 0 0 1 1"}, {3, "100 -3 -1 0 0 2 1 1 0 0 1 0"},
    };
    for (const auto &d : damaged)
        cases.emplace_back(std::to_string(d.header) + ": " + d.record,
                           WithLine(good, HeaderFieldsLine(d.header), d.record));

    for (const auto &[name, input] : cases)
        for (const bool crystalBefore : {false, true}) {
            SCOPED_TRACE(name + (crystalBefore ? ", loaded where a crystal was set" : ""));
            const QByteArray first = Resaved(input, crystalBefore);
            const QByteArray second = Resaved(first, crystalBefore);
            EXPECT_EQ(FirstDifference(first, second), "");
            EXPECT_EQ(FirstDifference(first, Resaved(second, crystalBefore)), "");
        }
}

// Files the fuzz target found that loaded but did not settle: as it found
// them (found/), and a line of the good file replaced (0 is the magic).
TEST(MeasurementFile, FoundFilesSettleAfterOneSave)
{
    const QDir foundFolder(SourceFolderOf(__FILE__) + QStringLiteral("/found"));
    const QStringList foundFiles = foundFolder.entryList({QStringLiteral("*.ovx")}, QDir::Files);
    EXPECT_FALSE(foundFiles.isEmpty());
    for (const QString &name : foundFiles)
        for (const bool crystalBefore : {false, true}) {
            SCOPED_TRACE(name.toStdString() + (crystalBefore ? ", loaded where a crystal was set" : ""));
            const QByteArray first = Resaved(ReadAll(foundFolder.filePath(name)), crystalBefore);
            EXPECT_EQ(FirstDifference(first, Resaved(first, crystalBefore)), "");
        }

    const QByteArray good = ReadAll(CaseFolder() + QStringLiteral("/two-scans/input.ovx"));
    ASSERT_FALSE(good.isEmpty());
    constexpr int displayLine = 38;
    ASSERT_TRUE(good.split('\n')[displayLine].startsWith("91712 R = "));
    const struct
    {
        int line;
        QByteArray record;
    } found[] = {
        {displayLine, "91200  \r&b"}, // a lone CR in the status line: a blank once saved
        {displayLine, "91200 \r"},
        // More digits in the angle range than a save keeps: the wavelength
        // range was derived from the finer angle.
        {HeaderFieldsLine(0), "4 4.2147483648 0 0 1 0 0 0 0"},
    };
    for (const auto &f : found)
        for (const bool crystalBefore : {false, true}) {
            SCOPED_TRACE(std::to_string(f.line) + ": " + f.record.toStdString());
            const QByteArray first = Resaved(WithLine(good, f.line, f.record), crystalBefore);
            const QByteArray second = Resaved(first, crystalBefore);
            EXPECT_EQ(FirstDifference(first, second), "");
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

TEST(MeasurementFile, FailingDeviceReportsTheFailure)
{
    TMeasurement m;
    FillLarge(m, 3, 2000);
    const qint64 size = Written(m).size();
    for (qint64 capacity : {qint64(0), qint64(10), size / 2, size - 1}) {
        TFailingDevice device(capacity);
        EXPECT_THROW(WriteMeasurement(device, m, {}), EMeasurementFileError) << capacity;
    }
}

TEST(MeasurementFile, FailedSavesKeepThePreviousFileAndTheModifiedMark)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("series.ovx"));
    TMeasurement m;
    PlayTwoScans(m);
    SaveMeasurementFile(target, m, {});
    EXPECT_FALSE(m.IsModified());
    const QByteArray old = ReadAll(target);
    PlayScan(m, TPlayedScan{});
    ASSERT_TRUE(m.IsModified());

    ASSERT_TRUE(WriteAll(dir.filePath(QStringLiteral("plain")), "x"));
    for (const QString &path :
         {dir.filePath(QStringLiteral("plain/series.ovx")), dir.filePath(QStringLiteral("missing/series.ovx"))}) {
        EXPECT_THROW(SaveMeasurementFile(path, m, {}), EMeasurementFileError) << path.toStdString();
        EXPECT_TRUE(m.IsModified());
    }

    // A read-only folder stops everybody but root.
    const QString locked = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkdir(locked));
    ASSERT_TRUE(QFile::copy(target, locked + QStringLiteral("/series.ovx")));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (geteuid() != 0) {
        EXPECT_THROW(SaveMeasurementFile(locked + QStringLiteral("/series.ovx"), m, {}), EMeasurementFileError);
        EXPECT_EQ(ReadAll(locked + QStringLiteral("/series.ovx")), old);
        EXPECT_TRUE(m.IsModified());
    }
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // A full disk, for root as well: a child process may write only a few
    // bytes per file.
    const int result = InChild([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{1024, 1024};
        setrlimit(RLIMIT_FSIZE, &limit);
        try {
            SaveMeasurementFile(target, m, {});
        } catch (const EMeasurementFileError &) {
            return m.IsModified() ? 0 : 2;
        }
        return 1;
    });
    EXPECT_EQ(result, 0) << "1: the save succeeded, 2: the modified mark was cleared";
    EXPECT_EQ(ReadAll(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("plain"), QStringLiteral("series.ovx")}))
        << "no half-written file is left behind";
}

TEST(MeasurementFile, KilledSaveKeepsThePreviousFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("series.ovx"));
    TMeasurement m;
    PlayTwoScans(m);
    SaveMeasurementFile(target, m, {});
    const QByteArray old = ReadAll(target);

    TMeasurement large;
    FillLarge(large, 100, 6000);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        for (;;) {
            const char started = 1;
            if (write(pipeFds[1], &started, 1) != 1)
                _exit(1);
            try {
                SaveMeasurementFile(target, large, {});
            } catch (...) {
                _exit(2);
            }
        }
    }
    close(pipeFds[1]);
    char started = 0;
    ASSERT_EQ(read(pipeFds[0], &started, 1), 1) << "the child began its save";
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    close(pipeFds[0]);
    EXPECT_TRUE(WIFSIGNALED(status));

    const QByteArray now = ReadAll(target);
    const bool intact = now == old || now == Written(large);
    EXPECT_TRUE(intact) << "the file is either the previous one or the complete new one, " << now.size() << " bytes";
    TMeasurement loaded;
    TMeasurementView view;
    EXPECT_NO_THROW(LoadMeasurementFile(target, loaded, view));
}
