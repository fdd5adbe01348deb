// zarn-cli firmware end to end against zarn-sim --loader.
#include "link/FirmwareImage.h"
#include "LoaderSimulator.h"
#include "link/SRecordFile.h"
#include "ToolPath.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct TCliRun
{
    int ExitCode = -1;
    QString Out, Err;
};

// With `bounded` the tool may take this long, and this much memory, before
// the kernel ends it: a regression that blocks or reads without end fails
// instead of hanging or eating the machine. (The address sanitizer reserves
// more address space than any bound, so there only the alarm holds.)
constexpr unsigned ChildAlarmSeconds = 30;
constexpr rlim_t ChildMemory = rlim_t(2) << 30;
#if defined(__SANITIZE_ADDRESS__)
constexpr bool LimitChildMemory = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool LimitChildMemory = false;
#else
constexpr bool LimitChildMemory = true;
#endif
#else
constexpr bool LimitChildMemory = true;
#endif

TCliRun RunCli(const QStringList &args, const QByteArray &input = QByteArray(), bool bounded = false)
{
    QProcess cli;
    cli.setProgram(ToolPath("ZARN_CLI", ZARN_CLI_PATH));
    cli.setArguments(QStringList{QStringLiteral("firmware")} + args);
    if (bounded)
        cli.setChildProcessModifier([] {
            ::alarm(ChildAlarmSeconds);
            if (LimitChildMemory) {
                const rlimit memory{ChildMemory, ChildMemory};
                ::setrlimit(RLIMIT_AS, &memory);
            }
        });
    cli.start();
    cli.write(input);
    cli.closeWriteChannel();
    TCliRun run;
    if (!cli.waitForFinished(TLoaderSimulator::PatienceMs)) {
        cli.kill();
        cli.waitForFinished();
        return run;
    }
    run.ExitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    run.Out = QString::fromLocal8Bit(cli.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(cli.readAllStandardError());
    return run;
}

std::string SLine(char type, const QByteArray &body)
{
    std::string line = std::string("S") + type;
    unsigned sum = 0;
    char hex[4];
    for (char c : body) {
        std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned char>(c));
        line += hex;
        sum += static_cast<unsigned char>(c);
    }
    std::snprintf(hex, sizeof hex, "%02X", 0xFF - (sum & 0xFF));
    return line + hex + "\n";
}

// The built-in image written as a file, with the firmware's data bytes
// changed, and what it puts where.
QString WriteChangedImage(const QString &path, std::map<unsigned, unsigned char> &firmware)
{
    const TFirmwareImage &image = TFirmwareImage::Embedded();
    std::string text;
    const TFirmwareRun *runs[] = {&image.Bootstrap(), &image.Loader(), &image.Firmware()};
    for (int r = 0; r < 3; ++r) {
        const QByteArray header = QByteArrayLiteral("\x00\x00") + QByteArray("CHANGED RUN ") + QByteArray::number(r + 1);
        text += SLine('0', char(header.size() + 1) + header);
        for (int k = 1; k <= runs[r]->Count(); ++k) {
            const QByteArrayView record = runs[r]->Record(k);
            QByteArray body = record.first(record.size() - 1).toByteArray();
            if (r == 2) {
                unsigned address = TFirmwareRun::Address(record);
                for (qsizetype i = 2; i < body.size(); ++i) {
                    body[i] = static_cast<char>(body[i] ^ 0xA5);
                    firmware[address++] = static_cast<unsigned char>(body[i]);
                }
            }
            text += SLine('1', char(body.size() + 1) + body);
        }
        text += SLine('9', QByteArrayLiteral("\x03\x00\x00"));
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text.data(), static_cast<qint64>(text.size()));
    return path;
}

std::map<unsigned, unsigned char> WithCalibration(std::map<unsigned, unsigned char> memory)
{
    const unsigned char calibration[] = {0x01, 0x40, 0x02, 0x60, 0x03, 0xA0};
    for (unsigned k = 0; k < 6; ++k)
        memory[0xFE00 + k] = calibration[k];
    return memory;
}

QStringList Loader()
{
    return {QStringLiteral("--unpaced"), QStringLiteral("--firmware"), QStringLiteral("1.5")};
}

TEST(FirmwareCli, TransmitsTheBuiltInImageAndPrintsTheNewIdentification)
{
    TLoaderSimulator simulator(Loader());
    const TCliRun run = RunCli({QStringLiteral("--port"), simulator.Port, QStringLiteral("--yes")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringLiteral("ident Zarn2.0\n"));
    EXPECT_TRUE(run.Err.contains(QLatin1String("test pattern"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("100%"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("press the key 'RESET'")));
    EXPECT_EQ(simulator.Memory().size(), std::size_t(17974 + 6));
}

TEST(FirmwareCli, TransmitsAnImageFile)
{
    QTemporaryDir folder;
    std::map<unsigned, unsigned char> firmware;
    const QString path = WriteChangedImage(folder.filePath(QStringLiteral("changed.s19")), firmware);
    ASSERT_FALSE(path.isEmpty());
    TLoaderSimulator simulator(Loader());
    const TCliRun run =
        RunCli({QStringLiteral("--port"), simulator.Port, QStringLiteral("--image"), path, QStringLiteral("--yes")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("CHANGED RUN 3 (changed.s19)"))) << run.Err.toStdString();
    EXPECT_EQ(simulator.Memory(), WithCalibration(firmware));
    // Its changed bytes hold no identification text: the version stays.
    EXPECT_EQ(run.Out, QStringLiteral("ident Zarn1.5\n"));
}

TEST(FirmwareCli, DeclinedAtTheQuestionChangesNothing)
{
    TLoaderSimulator simulator(Loader());
    const TCliRun run = RunCli({QStringLiteral("--port"), simulator.Port}, "q\n");
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_EQ(run.Out, QStringLiteral("cancelled\n"));
    EXPECT_FALSE(simulator.ImageWritten());
}

TEST(FirmwareCli, FaultAndUnusableImageAreErrors)
{
    QTemporaryDir folder;
    QFile bad(folder.filePath(QStringLiteral("bad.s19")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("S1130000000102030405060708090A0B0C0D0E0F74\n");
    bad.close();
    TCliRun run =
        RunCli({QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--image"), bad.fileName()});
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(QLatin1String("three runs"))) << run.Err.toStdString();

    TLoaderSimulator simulator(Loader() + QStringList{QStringLiteral("--loader-fault"), QStringLiteral("silence:40")});
    run = RunCli({QStringLiteral("--port"), simulator.Port, QStringLiteral("--yes"), QStringLiteral("--reply-timeout"),
                  QStringLiteral("300")});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QLatin1String("Could not transmit firmware"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("Timeout Error"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
}

// Only a regular file is read as an image, and only up to its bound: a
// FIFO would block, a device never end.
TEST(FirmwareCli, ImageThatIsNoRegularFileOrTooLargeIsRefusedBeforeReading)
{
    QTemporaryDir folder;
    const QString fifo = folder.filePath(QStringLiteral("image.fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString huge = folder.filePath(QStringLiteral("huge.s19"));
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(5) << 20)); // sparse: costs no disk
    }
    struct TCase
    {
        QString Path;
        const char *Reason;
    };
    const TCase cases[] = {
        {fifo, "not a regular file"},
        {QStringLiteral("/dev/zero"), "not a regular file"},
        {QStringLiteral("/dev/urandom"), "not a regular file"},
        {folder.path(), "not a regular file"},
        {huge, "too large"},
    };
    for (const TCase &c : cases) {
        const TCliRun run = RunCli({QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--image"),
                                    c.Path, QStringLiteral("--yes")},
                                   QByteArray(), true);
        EXPECT_EQ(run.ExitCode, 2) << c.Path.toStdString() << ": " << run.Err.toStdString();
        EXPECT_TRUE(run.Err.contains(QLatin1String(c.Reason))) << c.Path.toStdString() << ": " << run.Err.toStdString();
    }
}

// An image that writes over the calibration is refused before a byte goes
// to the apparatus: its memory is what it was.
TEST(FirmwareCli, HostileImageIsRefusedBeforeTheTransfer)
{
    QTemporaryDir folder;
    std::map<unsigned, unsigned char> firmware;
    const QString path = WriteChangedImage(folder.filePath(QStringLiteral("changed.s19")), firmware);
    ASSERT_FALSE(path.isEmpty());
    {
        // One record more in the firmware run: 0xFE00..0xFE05, the calibration.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        std::string text = file.readAll().toStdString();
        const std::string record = SLine('1', QByteArrayLiteral("\x09\xFE\x00\x00\x20\x00\x20\x00\x40"));
        const auto lastEnd = text.rfind("S9");
        text.insert(lastEnd, record);
        file.seek(0);
        file.write(text.data(), static_cast<qint64>(text.size()));
    }
    TLoaderSimulator simulator(Loader());
    const TCliRun run =
        RunCli({QStringLiteral("--port"), simulator.Port, QStringLiteral("--image"), path, QStringLiteral("--yes")});
    EXPECT_EQ(run.ExitCode, 2) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("calibration"))) << run.Err.toStdString();
    EXPECT_FALSE(simulator.ImageWritten());
    EXPECT_EQ(simulator.Dump(), WithCalibration({}));
}

// The keys were not held at RESET: the apparatus sends its status lines,
// and the tool says so and ends, instead of waiting at 0 % for ever.
TEST(FirmwareCli, ApparatusNotInLoaderModeEndsWithTheReason)
{
    TLoaderSimulator apparatus({}, TLoaderSimulator::TMode::Apparatus);
    const TCliRun run = RunCli({QStringLiteral("--port"), apparatus.Port, QStringLiteral("--yes")});
    EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("Could not transmit firmware"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("not in its loader mode"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("'REPLAY' and 'SCAN'"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("as it was"))) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
}

// --json: one object that carries what the lines say, for a script.
TEST(FirmwareCli, JsonCarriesTheIdentificationAndTheFailure)
{
    TLoaderSimulator simulator(Loader());
    const TCliRun run =
        RunCli({QStringLiteral("--port"), simulator.Port, QStringLiteral("--yes"), QStringLiteral("--json")});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    QJsonParseError error;
    const QJsonObject done = QJsonDocument::fromJson(run.Out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
    EXPECT_EQ(done.value(QStringLiteral("result")).toString(), QStringLiteral("transmitted"));
    EXPECT_EQ(done.value(QStringLiteral("identification")).toString(), QStringLiteral("Zarn2.0"));
    EXPECT_EQ(done.value(QStringLiteral("status_line")).toString(), QStringLiteral("ident Zarn2.0"));
    EXPECT_EQ(done.value(QStringLiteral("image")).toString(), TFirmwareImage::Embedded().Description());

    TLoaderSimulator apparatus({}, TLoaderSimulator::TMode::Apparatus);
    const TCliRun failed =
        RunCli({QStringLiteral("--port"), apparatus.Port, QStringLiteral("--yes"), QStringLiteral("--json")});
    EXPECT_EQ(failed.ExitCode, 1);
    const QJsonObject refused = QJsonDocument::fromJson(failed.Out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << failed.Out.toStdString();
    EXPECT_EQ(refused.value(QStringLiteral("result")).toString(), QStringLiteral("failed"));
    EXPECT_TRUE(refused.value(QStringLiteral("identification")).isNull());
    EXPECT_TRUE(refused.value(QStringLiteral("state")).toString().contains(QLatin1String("as it was")));
    EXPECT_TRUE(failed.Err.contains(QLatin1String("Could not transmit firmware"))) << failed.Err.toStdString();
}

} // namespace
