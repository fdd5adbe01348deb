#include "Firmware.h"

#include "CliCommand.h"
#include "CliOptions.h"

#include "link/FirmwareImage.h"
#include "link/FirmwareTransfer.h"
#include "link/ZarnSerial.h"

#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

const char FirmwareUsage[] = R"(Usage: zarn-cli firmware --port DEVICE [--image FILE.s19] [--yes] [--json]

Loads firmware into the Zarn apparatus on the serial port DEVICE, as the
program's "Update Zarn apparatus" does: the bootstrap at 1200 bit/s, the
second-stage loader at 9600 bit/s, then the firmware byte by byte, keeping
the six calibration bytes of the apparatus's EEPROM. A progress bar runs on
standard error. Afterwards the port is read again and the identification of
the new firmware is printed:

  ident Zarn2.0

Options:
  --port DEVICE        the serial port (/dev/ttyUSB0, COM1..COM9, the
                       pseudo-terminal of zarn-sim --loader)
  --image FILE.s19     an S-record file with the three runs (bootstrap,
                       loader, firmware, each opened by an S0 record) instead
                       of the image built into the program
  --yes                do not wait for Enter before the transfer and after it
                       (the keys and RESET are then up to the apparatus or
                       whoever stands at it)
  --reply-timeout MS   how long a reply of the loader may take (default 10000)
  --json               print one JSON object on standard output at the end:
                       "image" (its description), "result" (transmitted,
                       cancelled or failed), "identification" (of the new
                       firmware, or null), "status_line" (the line printed
                       without --json), and after a failure "error" and
                       "state" (the reason and the state the apparatus was
                       left in, also on standard error)
  --help               this text

A transfer to an apparatus that is not in its loader mode (it sends its
status lines) stops at once; every reply has its own deadline. After a
failure the reason and the state the apparatus was left in are printed.

Exit codes: 0 transmitted (or declined at the question), 1 the transfer
failed or the port cannot be opened, 2 wrong arguments or an unusable image
(not a regular file, too large, unreadable, or writing where no firmware
may: outside the runs' areas, the calibration bytes 0xFE00..0xFE05, past
0xFFFF, or an address twice).
)";

// Enter goes on, end of input or 'q' declines.
bool WaitForEnter()
{
    for (;;) {
        const int c = std::fgetc(stdin);
        if (c == EOF || c == 'q' || c == 'Q')
            return false;
        if (c == '\n')
            return true;
    }
}

class TTerminalView final : public TFirmwareTransferView
{
public:
    explicit TTerminalView(bool ask) : FAsk(ask), FTerminal(isatty(STDERR_FILENO) == 1) {}

    bool ConfirmLoaderMode() override
    {
        std::fputs("Hold down the keys  'REPLAY' and 'SCAN' on the Zarn apparatus, press 'RESET' "
                   "simultaneously, and then start transmission",
                   stderr);
        if (!FAsk) {
            std::fputs(".\n", stderr);
            return true;
        }
        std::fputs(" with Enter (q: cancel).\n", stderr);
        return WaitForEnter();
    }
    void AskForReset() override
    {
        EndBar();
        std::fputs("Now, please press the key 'RESET' on the Zarn apparatus", stderr);
        if (!FAsk) {
            std::fputs(".\n", stderr);
            return;
        }
        std::fputs(", then Enter.\n", stderr);
        WaitForEnter();
    }
    void SetProgressRange(int minimum, int maximum) override
    {
        FMinimum = minimum;
        FMaximum = maximum;
    }
    void SetProgressPosition(int position) override
    {
        if (!FVisible || FMaximum <= FMinimum)
            return;
        const int percent = std::clamp((position - FMinimum + 1) * 100 / (FMaximum - FMinimum + 1), 0, 100);
        if (FTerminal) {
            constexpr int Width = 40;
            const int filled = percent * Width / 100;
            if (filled == FDrawn && position != FMaximum)
                return;
            FDrawn = filled;
            std::fprintf(stderr, "\r[%.*s%*s] %3d%%  record %d of %d", filled, "########################################",
                         Width - filled, "", percent, std::max(position, 0), FMaximum);
            FBarOpen = true;
        } else if (percent / 10 != FDrawn) {
            // Into a file or a pipe: a line every tenth.
            FDrawn = percent / 10;
            std::fprintf(stderr, "%d%%\n", percent);
        }
        std::fflush(stderr);
    }
    void SetProgressVisible(bool visible) override
    {
        FVisible = visible;
        FDrawn = -1;
        if (!visible)
            EndBar();
    }
    void SetBusy(bool) override {}

private:
    void EndBar()
    {
        if (FBarOpen)
            std::fputc('\n', stderr);
        FBarOpen = false;
    }

    bool FAsk;
    bool FTerminal;
    bool FVisible = false;
    bool FBarOpen = false;
    int FMinimum = 0, FMaximum = 0, FDrawn = -1;
};

} // namespace

int RunFirmware(const QStringList &args)
{
    const TCliOptions options =
        ParseCliOptions(args, {QStringLiteral("--port"), QStringLiteral("--image"), QStringLiteral("--reply-timeout")},
                        {QStringLiteral("--yes"), QStringLiteral("--json")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(FirmwareUsage, QStringLiteral("firmware"));
    if (!options.Error.isEmpty())
        return CliUsage(FirmwareUsage, QStringLiteral("firmware"), options.Error);
    if (!options.Plain.isEmpty())
        return CliUsage(FirmwareUsage, QStringLiteral("firmware"),
                        QStringLiteral("unexpected argument '%1'").arg(options.Plain.first()));
    const QString port = options.Values.value(QStringLiteral("--port"));
    if (port.isEmpty())
        return CliUsage(FirmwareUsage, QStringLiteral("firmware"), QStringLiteral("--port DEVICE is missing"));
    int timeoutMs = TFirmwareTransfer::DefaultReplyTimeoutMs;
    if (options.Values.contains(QStringLiteral("--reply-timeout"))) {
        bool ok = false;
        timeoutMs = options.Values.value(QStringLiteral("--reply-timeout")).toInt(&ok);
        if (!ok || timeoutMs < 1)
            return CliUsage(FirmwareUsage, QStringLiteral("firmware"),
                            QStringLiteral("--reply-timeout needs milliseconds from 1 on"));
    }

    std::optional<TFirmwareImage> file;
    if (options.Values.contains(QStringLiteral("--image"))) {
        try {
            file = TFirmwareImage::FromFile(options.Values.value(QStringLiteral("--image")));
        } catch (const EFirmwareImageError &e) {
            PrintError(QStringLiteral("firmware: ") + e.Message());
            return 2;
        }
    }
    const TFirmwareImage &image = file ? *file : TFirmwareImage::Embedded();
    std::fprintf(stderr, "Firmware image: %s\n", CliBytes(image.Description()).constData());

    const bool json = options.Flags.contains(QLatin1String("--json"));
    QJsonObject out{{QStringLiteral("image"), image.Description()},
                    {QStringLiteral("port"), port},
                    {QStringLiteral("identification"), QJsonValue(QJsonValue::Null)}};
    auto report = [&](const QString &result, const QString &line) {
        if (!json)
            return line.isEmpty() || PrintLine(line);
        out.insert(QStringLiteral("result"), result);
        out.insert(QStringLiteral("status_line"), line.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(line));
        return PrintJson(out);
    };

    TZarnSerial serial;
    serial.SetCommPort(port);
    try {
        serial.Open();
    } catch (const ESerialError &e) {
        PrintError(e.Message());
        out.insert(QStringLiteral("error"), e.Message());
        report(QStringLiteral("failed"), QString());
        return 1;
    }
    TTerminalView view(!options.Flags.contains(QLatin1String("--yes")));
    TFirmwareTransfer transfer(serial, image, view);
    transfer.SetReplyTimeoutMs(timeoutMs);
    if (!transfer.Run()) {
        PrintError(QStringLiteral("Could not transmit firmware. The connected hardware is not compatible. (%1)")
                       .arg(transfer.Error()));
        PrintError(transfer.FailureText());
        serial.Close();
        out.insert(QStringLiteral("error"), transfer.Error());
        out.insert(QStringLiteral("state"), transfer.FailureText());
        report(QStringLiteral("failed"), QString());
        return 1;
    }
    if (transfer.Declined()) {
        serial.Close();
        report(QStringLiteral("cancelled"), QStringLiteral("cancelled"));
        return 0;
    }
    const QString identification = serial.WaitForIdentification();
    serial.Close();
    out.insert(QStringLiteral("identification"), identification);
    report(QStringLiteral("transmitted"), QStringLiteral("ident ") + identification);
    return 0;
}
