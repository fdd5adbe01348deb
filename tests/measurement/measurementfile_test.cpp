// Reading and writing measurement files: the character set, the golden
// files, what a save writes, loading in addition, and saves that settle.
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

QString CaseFolder()
{
    return SourceFolderOf(__FILE__) + QStringLiteral("/files");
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
