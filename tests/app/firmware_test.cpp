// zarn-cli firmware end to end against zarn-sim --loader.
#include "FirmwareImage.h"
#include "LoaderSimulator.h"
#include "SRecordFile.h"
#include "ToolPath.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace {

struct TCliRun
{
    int ExitCode = -1;
    QString Out, Err;
};

TCliRun RunCli(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess cli;
    cli.setProgram(ToolPath("ZARN_CLI", ZARN_CLI_PATH));
    cli.setArguments(QStringList{QStringLiteral("firmware")} + args);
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

QStringList Loader() { return {QStringLiteral("--unpaced"), QStringLiteral("--firmware"), QStringLiteral("1.5")}; }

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
    const TCliRun run = RunCli({QStringLiteral("--port"), simulator.Port, QStringLiteral("--image"), path,
                                QStringLiteral("--yes")});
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
    TCliRun run = RunCli({QStringLiteral("--port"), QStringLiteral("/dev/null"), QStringLiteral("--image"),
                          bad.fileName()});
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

} // namespace
