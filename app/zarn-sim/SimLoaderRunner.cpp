#include "SimLoaderRunner.h"

#include "SimLoader.h"
#include "SimRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <memory>
#include <poll.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

// The bit rate the program has set on its side of the line.
int LineRate(int master)
{
    termios line{};
    if (tcgetattr(master, &line) != 0)
        return 0;
    switch (cfgetospeed(&line)) {
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    default: return 0;
    }
}

struct TIncoming
{
    std::uint8_t Byte;
    double Arrived; // s since start
    int Rate;
};

struct TOutgoing
{
    char Byte;
    double Due;
};

// Whoever waits for the file sees it whole or not at all.
bool WriteWhole(const std::string &path, const std::string &content)
{
    const std::string partial = path + ".part";
    std::ofstream file(partial, std::ios::binary | std::ios::trunc);
    file << content;
    file.close();
    return file && std::rename(partial.c_str(), path.c_str()) == 0;
}

} // namespace

int RunLoaderSimulator(const TSimOptions &options)
{
    std::unique_ptr<TSimLoader> loader;
    // The memory as the last finished transfer left it.
    std::string finished = TSimLoader(options.LoaderConfig).NonVolatileSRecords();
    auto end = [&](int code) {
        if (!options.DumpOut.empty()) {
            const bool written = WriteWhole(options.DumpOut, loader ? loader->NonVolatileSRecords() : finished);
            SimLog(written ? "memory dumped to " + options.DumpOut : "cannot write " + options.DumpOut);
        }
        return code;
    };

    const std::unique_ptr<TSimPort> port = OpenSimPort();
    if (!port)
        return 1;
    const int stopHandle = CatchStopSignals();
    if (stopHandle < 0)
        return 1;

    // The apparatus answers without delay; a loaded machine should not make
    // the simulated one slow (without the right to, it runs as it is).
    setpriority(PRIO_PROCESS, 0, -10);

    std::printf("%s\n", port->SlavePath().c_str());
    std::fflush(stdout);
    TApparatusConfig config = options.Apparatus;
    SimLog("apparatus on " + port->SlavePath() + ", firmware " + config.Firmware + ", loader mode available");

    const TClock::time_point start = TClock::now();
    auto now = [start] { return std::chrono::duration<double>(TClock::now() - start).count(); };
    const double speed = options.Unpaced ? 0 : options.Speed;
    // Real seconds of a byte on the line, and of the loader's own work.
    auto byteSeconds = [speed](int rate) { return speed > 0 && rate > 0 ? 10.0 / rate / speed : 0.0; };
    auto workSeconds = [speed](double seconds) { return speed > 0 ? seconds / speed : 0.0; };

    auto apparatus = std::make_unique<TSimApparatus>(config);
    std::string line;
    std::size_t lineSent = 0;
    double nextLine = 0;
    std::deque<TIncoming> incoming;
    std::deque<TOutgoing> outgoing;
    double busyUntil = 0;
    bool listened = false;
    bool watchStdin = true;

    for (;;) {
        const bool nowListened = port->Listened();
        if (nowListened != listened) {
            listened = nowListened;
            SimLog(listened ? "port opened by a program" : "port closed");
        }
        const int rate = LineRate(port->Handle());

        auto enterBootstrap = [&] {
            SimLog("line at 1200 bit/s: REPLAY and SCAN held at RESET, the bootstrap waits");
            loader = std::make_unique<TSimLoader>(options.LoaderConfig);
            line.clear();
            incoming.clear();
            busyUntil = now();
        };
        if (!loader && listened && rate == 1200)
            enterBootstrap();
        if (loader && loader->Stage() == TSimLoader::TStage::Bootstrap && incoming.empty() && rate == 9600) {
            SimLog("line back at 9600 bit/s before the bootstrap began: the firmware runs on");
            loader.reset();
        }

        // Bytes taken at the pace of the line, each after the loader's work on the one before.
        while (loader && !incoming.empty()) {
            const TIncoming &in = incoming.front();
            const double taken = std::max(in.Arrived, busyUntil) + byteSeconds(in.Rate);
            if (taken > now())
                break;
            const TSimLoader::TReply reply = loader->Receive(in.Byte, in.Rate);
            for (const std::string &complaint : loader->TakeComplaints())
                SimLog(complaint);
            busyUntil = taken + workSeconds(reply.Seconds);
            const int replyRate = loader->Stage() <= TSimLoader::TStage::BootstrapData ? 1200 : 9600;
            double due = busyUntil;
            for (char byte : reply.Bytes) {
                due += byteSeconds(replyRate);
                outgoing.push_back({byte, due});
            }
            incoming.pop_front();
        }

        while (!outgoing.empty() && outgoing.front().Due <= now()) {
            if (listened) {
                const ssize_t n = write(port->Handle(), &outgoing.front().Byte, 1);
                if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    break;
            }
            outgoing.pop_front();
        }

        if (loader && loader->Stage() == TSimLoader::TStage::Finished && incoming.empty() && outgoing.empty()) {
            std::size_t programmed = 0;
            for (const auto &cell : loader->NonVolatileMemory())
                programmed += cell.first < TSimLoader::EepromStart || cell.first > TSimLoader::EepromStart + 5;
            SimLog("transfer complete: " + std::to_string(programmed) + " bytes programmed besides the calibration");
            finished = loader->NonVolatileSRecords();
            if (!options.ImageOut.empty()) {
                const bool written = WriteWhole(options.ImageOut, finished);
                SimLog(written ? "memory written to " + options.ImageOut : "cannot write " + options.ImageOut);
            }
            const std::string version = loader->FirmwareVersion();
            if (version.empty())
                SimLog("the new firmware has no identification text; the version stays " + config.Firmware);
            else
                config.Firmware = version;
            SimLog("RESET: firmware " + config.Firmware + " runs");
            apparatus = std::make_unique<TSimApparatus>(config);
            loader.reset();
            line.clear();
            nextLine = now();
        }

        // The firmware's status lines, as 9600 bit/s carry them.
        if (!loader && listened) {
            if (lineSent >= line.size() && now() >= nextLine) {
                const TWireLine wire = apparatus->NextLine(true);
                line = wire.Bytes;
                lineSent = 0;
                nextLine = now() + (speed > 0 ? wire.Seconds / speed : wire.Seconds);
            }
            if (lineSent < line.size()) {
                const ssize_t n = write(port->Handle(), line.data() + lineSent, line.size() - lineSent);
                if (n > 0)
                    lineSent += static_cast<std::size_t>(n);
                else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
                    lineSent = line.size();
            }
        } else if (!loader) {
            line.clear();
            lineSent = 0;
        }

        // A sleep ends late by up to a few tenths of a millisecond, which
        // would add up over the transfer's 18 000 replies: the last
        // millisecond or two before a byte is due are waited out awake.
        double until = 0.010;
        if (loader && !incoming.empty()) {
            const TIncoming &in = incoming.front();
            until = std::min(until, std::max(in.Arrived, busyUntil) + byteSeconds(in.Rate) - now());
        }
        if (!outgoing.empty())
            until = std::min(until, outgoing.front().Due - now());
        const int timeoutMs = until < 0.002 ? 0 : static_cast<int>(until * 1000.0) - 1;

        pollfd fds[3] = {{stopHandle, POLLIN, 0},
                         {listened ? port->Handle() : -1, POLLIN, 0},
                         {watchStdin ? STDIN_FILENO : -1, POLLIN, 0}};
        if (poll(fds, 3, timeoutMs) < 0 && errno != EINTR) {
            SimLog(std::string("poll failed: ") + std::strerror(errno));
            return end(1);
        }
        if (fds[0].revents & POLLIN) {
            SimLog("stopped by a signal");
            return end(0);
        }
        if (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) {
            char keys[64];
            const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                if (options.ExitOnEof) {
                    SimLog("standard input closed");
                    return end(0);
                }
                watchStdin = false;
            }
            for (ssize_t k = 0; k < n; ++k) {
                if (keys[k] == 'q' || keys[k] == 'Q') {
                    SimLog("quit");
                    return end(0);
                }
                if ((keys[k] == 's' || keys[k] == 'S') && !loader)
                    apparatus->PressScan();
            }
        }
        // Read at once what arrives, also while the program reopens its side.
        for (;;) {
            std::uint8_t bytes[4096];
            const ssize_t n = read(port->Handle(), bytes, sizeof bytes);
            if (n <= 0)
                break;
            const double arrived = now();
            const int sentAt = LineRate(port->Handle());
            // The program may switch to 1200 bit/s and send at once.
            if (!loader && sentAt == 1200)
                enterBootstrap();
            if (!loader)
                continue; // the firmware does not act on what the program sends
            for (ssize_t k = 0; k < n; ++k)
                incoming.push_back({bytes[k], arrived, sentAt});
        }
    }
}
