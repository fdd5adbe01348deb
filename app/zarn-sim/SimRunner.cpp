#include "SimRunner.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/stat.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>

namespace {

using TClock = std::chrono::steady_clock;

int StopPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto ignored = write(StopPipe[1], &byte, 1);
    errno = saved;
}

std::string Describe(const TScanSettings &s, const TSimPhysics &physics)
{
    std::string text = "U=" + FixedText(s.U, 1) + " kV, I=" + FixedText(s.I, 2) + " mA, " + FixedText(s.Beta1, 1)
                       + " to " + FixedText(s.Beta2, 1) + " deg in steps of " + FixedText(s.dBeta, 1)
                       + ", dt=" + std::to_string(s.dt) + " s, mode " + s.Mode;
    if (!s.Absorber.empty())
        text += ", absorber " + s.Absorber;
    text += " (" + physics.Anode().Name + " anode, " + physics.Crystal().Name + ")";
    return text;
}

// Standard input as a key board: no line editing and no echo while the
// simulator runs, restored on the way out. Signals stay on, so Ctrl-C works.
class TKeyboard
{
public:
    TKeyboard()
    {
        if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &FSaved) != 0)
            return;
        termios keys = FSaved;
        keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        keys.c_cc[VMIN] = 1;
        keys.c_cc[VTIME] = 0;
        FActive = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
    }
    ~TKeyboard()
    {
        if (FActive)
            tcsetattr(STDIN_FILENO, TCSANOW, &FSaved);
    }
    TKeyboard(const TKeyboard &) = delete;
    TKeyboard &operator=(const TKeyboard &) = delete;

private:
    termios FSaved{};
    bool FActive = false;
};

} // namespace

TSimPort::TSimPort()
{
    FMaster = posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (FMaster < 0 || grantpt(FMaster) != 0 || unlockpt(FMaster) != 0) {
        const std::string reason = std::strerror(errno);
        if (FMaster >= 0)
            close(FMaster);
        throw std::runtime_error("cannot create a pseudo-terminal: " + reason);
    }
    char name[128];
    if (ptsname_r(FMaster, name, sizeof name) != 0) {
        close(FMaster);
        throw std::runtime_error("cannot name the pseudo-terminal");
    }
    FSlavePath = name;
    // Terminal settings made through the master apply to the slave side, so
    // the line is raw before any program opens it.
    termios line{};
    if (tcgetattr(FMaster, &line) == 0) {
        cfmakeraw(&line);
        cfsetispeed(&line, B9600);
        cfsetospeed(&line, B9600);
        tcsetattr(FMaster, TCSANOW, &line);
    }
    // A master whose slave was never opened reports no hang-up; opening and
    // closing it once makes the hang-up a reliable sign that nobody listens.
    const int slave = open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (slave >= 0)
        close(slave);
}

TSimPort::~TSimPort()
{
    if (FMaster >= 0)
        close(FMaster);
}

bool TSimPort::Listened() const
{
    pollfd p{FMaster, POLLOUT, 0};
    if (poll(&p, 1, 0) < 0)
        return false;
    return !(p.revents & (POLLHUP | POLLERR));
}

void SimLog(const std::string &text)
{
    std::fprintf(stderr, "zarn-sim: %s\n", text.c_str());
}

std::unique_ptr<TSimPort> OpenSimPort()
{
    try {
        return std::make_unique<TSimPort>();
    } catch (const std::exception &e) {
        SimLog(e.what());
        return nullptr;
    }
}

int CatchStopSignals()
{
    if (StopPipe[0] < 0 && pipe2(StopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        SimLog(std::string("cannot create a pipe: ") + std::strerror(errno));
        return -1;
    }
    struct sigaction action
    {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);
    return StopPipe[0];
}

int RunSimulator(const TSimOptions &options)
{
    const std::unique_ptr<TSimPort> port = OpenSimPort();
    if (!port)
        return 1;
    const int stopHandle = CatchStopSignals();
    if (stopHandle < 0)
        return 1;

    // The path is all that goes to standard output. When that is a pipe,
    // the simulator ends with the pipeline: once the reader has gone, nobody
    // is left who knows which port to open.
    std::printf("%s\n", port->SlavePath().c_str());
    std::fflush(stdout);
    struct stat outInfo
    {};
    const bool watchStdout = fstat(STDOUT_FILENO, &outInfo) == 0 && S_ISFIFO(outInfo.st_mode);
    SimLog("apparatus on " + port->SlavePath() + ", firmware " + options.Apparatus.Firmware);

    TKeyboard keyboard;
    TSimApparatus apparatus(options.Apparatus);
    const double speed = options.Speed;
    const double byteSeconds = TSimApparatus::WireSeconds(1) / speed; // real time per byte

    bool watchStdin = true;
    bool listened = false;
    int scansLogged = 0;
    bool scanLogged = false;

    std::string line;              // bytes of the line on the wire
    std::vector<std::size_t> ends; // cumulative piece ends
    std::size_t sent = 0;
    bool havePending = false;
    TClock::time_point lineStart = TClock::now();
    double lineSeconds = 0; // real duration of the pending line, gap included

    auto seconds = [](TClock::duration d) { return std::chrono::duration<double>(d).count(); };

    for (;;) {
        const bool nowListened = port->Listened();
        if (nowListened != listened) {
            listened = nowListened;
            SimLog(listened ? "port opened by a program" : "port closed; nobody listens");
            if (!listened && havePending)
                sent = line.size(); // the rest of the line goes nowhere
        }

        const TClock::time_point now = TClock::now();
        if (havePending && sent >= line.size()) {
            const TClock::time_point next = lineStart
                                            + std::chrono::duration_cast<TClock::duration>(
                                                std::chrono::duration<double>(options.Unpaced ? 0 : lineSeconds));
            if (options.Unpaced || now >= next) {
                havePending = false;
                // Behind by more than a moment (a slow reader): do not race to catch up.
                lineStart = seconds(now - next) > 0.5 ? now : next;
            }
        }
        if (!havePending && (listened || !options.Unpaced)) {
            const TWireLine wire = apparatus.NextLine(listened);
            line = wire.Bytes;
            ends.clear();
            std::size_t total = 0;
            for (std::size_t piece : wire.Pieces)
                ends.push_back(total += piece);
            sent = 0;
            lineSeconds = wire.Seconds / speed;
            havePending = true;
            if (!options.Unpaced && seconds(TClock::now() - lineStart) > 0.5)
                lineStart = TClock::now();
            if (apparatus.Scanning() && !scanLogged) {
                SimLog("scan started: " + Describe(apparatus.CurrentScan(), apparatus.Physics()));
                scanLogged = true;
            }
            if (apparatus.ScansCompleted() != scansLogged) {
                scansLogged = apparatus.ScansCompleted();
                SimLog("scan ended (" + std::to_string(scansLogged) + " so far)");
                scanLogged = apparatus.Scanning();
            }
        }

        // What may go on the wire now: everything when unpaced, otherwise
        // what 9600 bit/s (times the speed) have carried since the line began.
        std::size_t due = 0;
        if (havePending) {
            due = line.size();
            if (!options.Unpaced) {
                const double elapsed = seconds(TClock::now() - lineStart);
                due = std::min(line.size(), static_cast<std::size_t>(std::max(0.0, elapsed / byteSeconds)));
            }
        }
        bool waitWritable = false;
        if (havePending && sent < due) {
            if (!listened) {
                sent = due; // nobody there: the bytes are lost as on an open line
            } else {
                const std::size_t pieceEnd = *std::upper_bound(ends.begin(), ends.end(), sent);
                const std::size_t upTo = std::min(due, pieceEnd);
                const ssize_t n = write(port->Handle(), line.data() + sent, upTo - sent);
                if (n > 0)
                    sent += static_cast<std::size_t>(n);
                else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                    waitWritable = true;
                else if (n < 0 && errno != EINTR)
                    sent = line.size(); // the far side went away mid-line
                if (n > 0 && sent < due)
                    continue; // the next piece at once
            }
        }

        // Wait for the next byte to fall due, for room in the port, for a
        // key or a signal; at most 10 ms, so a listener is noticed in time.
        int timeoutMs = 10;
        if (havePending && !waitWritable) {
            double untilNext;
            if (sent < line.size())
                untilNext = options.Unpaced ? 0 : (sent + 1) * byteSeconds - seconds(TClock::now() - lineStart);
            else
                untilNext = options.Unpaced ? 0 : lineSeconds - seconds(TClock::now() - lineStart);
            timeoutMs = static_cast<int>(std::clamp(untilNext * 1000.0, 0.0, 10.0));
            if (untilNext > 0 && timeoutMs < 2)
                timeoutMs = 2; // gather a few bytes per write instead of one
        }
        if (!listened)
            timeoutMs = std::max(timeoutMs, options.Unpaced ? 20 : 0);

        pollfd fds[4];
        nfds_t count = 0;
        fds[count++] = {stopHandle, POLLIN, 0};
        nfds_t stdoutIndex = 0;
        if (watchStdout) {
            stdoutIndex = count;
            fds[count++] = {STDOUT_FILENO, 0, 0}; // POLLERR comes unasked when the reader closed
        }
        const nfds_t portIndex = count;
        const short portEvents = static_cast<short>(POLLIN | (waitWritable ? POLLOUT : 0));
        fds[count++] = {port->Handle(), portEvents, 0};
        nfds_t stdinIndex = 0;
        if (watchStdin) {
            stdinIndex = count;
            fds[count++] = {STDIN_FILENO, POLLIN, 0};
        }
        // A port that nobody listens to reports a hang-up at once; do not
        // let that turn the wait into a busy loop.
        if (!listened)
            fds[portIndex].fd = -1;
        if (poll(fds, count, timeoutMs) < 0 && errno != EINTR) {
            SimLog(std::string("poll failed: ") + std::strerror(errno));
            return 1;
        }
        if (fds[0].revents & POLLIN) {
            SimLog("stopped by a signal");
            return 0;
        }
        if (watchStdout && (fds[stdoutIndex].revents & (POLLERR | POLLHUP))) {
            SimLog("the reader of standard output has gone");
            return 0;
        }
        if (listened && (fds[portIndex].revents & POLLIN)) {
            // The apparatus does not act on what the program sends in normal
            // operation; reading keeps the program's writes from blocking.
            char discard[4096];
            [[maybe_unused]] const ssize_t n = read(port->Handle(), discard, sizeof discard);
        }
        if (watchStdin && (fds[stdinIndex].revents & (POLLIN | POLLHUP | POLLERR))) {
            char keys[64];
            const ssize_t n = read(STDIN_FILENO, keys, sizeof keys);
            if (n <= 0 && !(n < 0 && errno == EINTR)) {
                if (options.ExitOnEof) {
                    SimLog("standard input closed");
                    return 0;
                }
                watchStdin = false;
            }
            for (ssize_t k = 0; k < n; ++k) {
                const char key = keys[k];
                if (key == 's' || key == 'S') {
                    SimLog(apparatus.Scanning() ? "SCAN key: ending the scan" : "SCAN key: starting a scan");
                    apparatus.PressScan();
                } else if (key == 'q' || key == 'Q') {
                    SimLog("quit");
                    return 0;
                }
            }
        }
    }
}
