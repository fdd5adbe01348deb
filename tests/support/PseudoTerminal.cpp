#include "PseudoTerminal.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace {

void Fail(const char *what)
{
    throw std::runtime_error(std::string("pseudo-terminal: ") + what + ": " + std::strerror(errno));
}

void MakeRaw(int handle)
{
    termios settings{};
    if (::tcgetattr(handle, &settings) != 0)
        Fail("tcgetattr");
    ::cfmakeraw(&settings);
    if (::tcsetattr(handle, TCSANOW, &settings) != 0)
        Fail("tcsetattr");
}

} // namespace

TPseudoTerminal::TPseudoTerminal()
{
    OpenTerminal();
}

TPseudoTerminal::~TPseudoTerminal()
{
    Close();
    if (!FLinkPath.isEmpty())
        ::unlink(QFile::encodeName(FLinkPath).constData());
}

void TPseudoTerminal::OpenTerminal()
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        Fail("posix_openpt");
    char name[128];
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname_r(master, name, sizeof name) != 0) {
        ::close(master);
        Fail("grantpt/unlockpt/ptsname");
    }
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        ::close(master);
        Fail("open slave");
    }
    try {
        // No echo, no CR/LF translation on either side: bytes pass as written.
        MakeRaw(slave);
        MakeRaw(master);
    } catch (...) {
        ::close(slave);
        ::close(master);
        throw;
    }
    FMaster = master;
    FSlave = slave;
    FSlavePath = QString::fromLocal8Bit(name);
}

void TPseudoTerminal::CreateLink(const QString &linkPath)
{
    FLinkPath = linkPath;
    PointLink();
}

void TPseudoTerminal::PointLink()
{
    if (FLinkPath.isEmpty())
        return;
    // A new link renamed over the old one: the name never goes missing.
    const QByteArray link = QFile::encodeName(FLinkPath);
    const QByteArray temporary = link + ".new";
    ::unlink(temporary.constData());
    if (::symlink(QFile::encodeName(FSlavePath).constData(), temporary.constData()) != 0)
        Fail("symlink");
    if (::rename(temporary.constData(), link.constData()) != 0)
        Fail("rename");
}

void TPseudoTerminal::Write(QByteArrayView bytes)
{
    if (FMaster < 0)
        throw std::runtime_error("pseudo-terminal: write after close");
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(FMaster, bytes.data() + written, static_cast<size_t>(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            Fail("write");
        }
        written += count;
    }
}

bool TPseudoTerminal::WaitUntilRead(int timeoutMs) const
{
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(timeoutMs);
    // Bytes written reach the slave's queue a moment later; an empty queue
    // right after the write does not yet mean that they were read.
    const auto settle = start + std::chrono::milliseconds(30);
    while (Clock::now() < deadline) {
        int waiting = 0;
        if (FSlave < 0 || ::ioctl(FSlave, TIOCINQ, &waiting) != 0)
            return false;
        if (waiting == 0 && Clock::now() >= settle)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

QByteArray TPseudoTerminal::Read(int timeoutMs)
{
    QByteArray result;
    if (FMaster < 0)
        return result;
    pollfd entry{FMaster, POLLIN, 0};
    int wait = timeoutMs;
    for (;;) {
        const int ready = ::poll(&entry, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0 || !(entry.revents & POLLIN))
            break;
        char buffer[4096];
        const ssize_t count = ::read(FMaster, buffer, sizeof buffer);
        if (count <= 0)
            break;
        result.append(buffer, count);
        wait = 0; // take the rest that is waiting, then stop
    }
    return result;
}

void TPseudoTerminal::Close()
{
    if (FSlave >= 0)
        ::close(FSlave);
    if (FMaster >= 0)
        ::close(FMaster);
    FSlave = FMaster = -1;
}

void TPseudoTerminal::Reopen()
{
    Close();
    OpenTerminal();
    PointLink();
}
