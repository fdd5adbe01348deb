#include "setup/SetupPaths.h"

#include "setup/LzCopy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray Native(const QString &name)
{
    return QFile::encodeName(name);
}

constexpr int DirectoryFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The file being written beside its destination, for the signal handler:
// the folder's descriptor and the name stay valid while `Armed` is set.
struct TPendingFile
{
    int Dir = -1;
    char Name[512] = {};
    volatile std::sig_atomic_t Armed = 0;
};
TPendingFile Pending;
constexpr int InterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void RemovePendingAndEnd(int signal)
{
    if (Pending.Armed)
        ::unlinkat(Pending.Dir, Pending.Name, 0);
    // Ends the way the signal would have ended it.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Installed once; a signal the installer was started to ignore stays ignored.
void CatchInterruptions()
{
    static const bool installed = [] {
        for (const int signal : InterruptSignals) {
            struct sigaction previous = {};
            if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
                continue;
            struct sigaction action = {};
            action.sa_handler = RemovePendingAndEnd;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

// Blocks the interruption signals while the pending file changes hands.
class TSignalsHeld
{
public:
    TSignalsHeld()
    {
        sigset_t set;
        sigemptyset(&set);
        for (const int signal : InterruptSignals)
            sigaddset(&set, signal);
        ::pthread_sigmask(SIG_BLOCK, &set, &FPrevious);
    }
    ~TSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &FPrevious, nullptr); }
    TSignalsHeld(const TSignalsHeld &) = delete;
    TSignalsHeld &operator=(const TSignalsHeld &) = delete;

private:
    sigset_t FPrevious;
};

void ArmPending(int dir, const QByteArray &name)
{
    const TSignalsHeld held;
    Pending.Dir = dir;
    std::memset(Pending.Name, 0, sizeof Pending.Name);
    std::memcpy(Pending.Name, name.constData(), std::min<size_t>(size_t(name.size()), sizeof Pending.Name - 1));
    Pending.Armed = 1;
}

void DisarmPending()
{
    const TSignalsHeld held;
    Pending.Armed = 0;
}

// Removes what earlier installers left beside `name` in `dir`: files named
// ".NAME.setup-PID" whose process is gone.
void RemoveStaleFiles(int dir, const QByteArray &name)
{
    const QByteArray prefix = "." + name + ".setup-";
    DIR *listing = ::fdopendir(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    if (!listing)
        return;
    while (const struct dirent *entry = ::readdir(listing)) {
        const QByteArray entryName(entry->d_name);
        if (!entryName.startsWith(prefix))
            continue;
        bool isNumber = false;
        const long long pid = entryName.mid(prefix.size()).toLongLong(&isNumber);
        if (!isNumber || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            continue;
        if (::kill(pid_t(pid), 0) == 0 || errno != ESRCH)
            continue;
        struct stat info = {};
        if (::fstatat(dir, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(dir, entry->d_name, 0);
    }
    ::closedir(listing);
}

} // namespace

TFileDescriptor &TFileDescriptor::operator=(TFileDescriptor &&other) noexcept
{
    if (this != &other) {
        Reset();
        FFd = other.FFd;
        other.FFd = -1;
    }
    return *this;
}

void TFileDescriptor::Reset()
{
    if (FFd >= 0)
        ::close(FFd);
    FFd = -1;
}

std::optional<QStringList> ScriptPathLevels(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (p.isEmpty() || p.startsWith(QLatin1Char('/')) || drive.match(p).hasMatch() || p.contains(QChar(0)))
        return std::nullopt;
    const QStringList levels = p.split(QLatin1Char('/'));
    for (const QString &level : levels) {
        if (level.isEmpty() || level == QLatin1String(".") || level == QLatin1String(".."))
            return std::nullopt;
    }
    return levels;
}

std::optional<QString> CheckedTargetDirectory(const QString &text)
{
    QString path = text.trimmed();
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        path = QDir::homePath() + path.mid(1);
    if (!path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return std::nullopt;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.contains(QLatin1String("//")))
        return std::nullopt;
    const QStringList levels = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &level : levels) {
        if (level == QLatin1String(".") || level == QLatin1String(".."))
            return std::nullopt;
    }
    return path;
}

bool CreateDirectoryLevels(const QString &directory)
{
    return QDir().mkpath(directory) && QFileInfo(directory).isDir();
}

bool TSetupFolder::Open(const QString &path)
{
    FPath = QDir::cleanPath(path);
    FDir = TFileDescriptor(::open(Native(FPath).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return FDir.Valid();
}

bool TSetupFolder::StillAtPath() const
{
    return IsAt(FPath);
}

bool TSetupFolder::IsAt(const QString &path) const
{
    struct stat held = {};
    struct stat named = {};
    return FDir.Valid() && !path.isEmpty() && ::fstat(FDir.Get(), &held) == 0
           && ::stat(Native(path).constData(), &named) == 0 && SameFile(held, named);
}

// Opens the directory that holds the last level, creating missing levels
// when asked; a symbolic link on the way fails the open.
TFileDescriptor TSetupFolder::OpenParent(const QStringList &levels, bool create) const
{
    TFileDescriptor dir(FDir.Valid() ? ::fcntl(FDir.Get(), F_DUPFD_CLOEXEC, 0) : -1);
    for (qsizetype i = 0; dir.Valid() && i + 1 < levels.size(); ++i) {
        const QByteArray name = Native(levels.at(i));
        int next = ::openat(dir.Get(), name.constData(), DirectoryFlags);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(dir.Get(), name.constData(), 0755) == 0 || errno == EEXIST)
                next = ::openat(dir.Get(), name.constData(), DirectoryFlags);
        }
        const int error = errno;
        dir = TFileDescriptor(next);
        errno = error;
    }
    return dir;
}

bool TSetupFolder::LevelsStayInside(const QStringList &levels) const
{
    if (!FDir.Valid())
        return false;
    TFileDescriptor dir(::fcntl(FDir.Get(), F_DUPFD_CLOEXEC, 0));
    for (qsizetype i = 0; dir.Valid() && i < levels.size(); ++i) {
        const QByteArray name = Native(levels.at(i));
        struct stat info = {};
        if (::fstatat(dir.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return errno == ENOENT;
        if (S_ISLNK(info.st_mode))
            return false;
        if (i + 1 == levels.size())
            return true;
        if (!S_ISDIR(info.st_mode))
            return false;
        dir = TFileDescriptor(::openat(dir.Get(), name.constData(), DirectoryFlags));
    }
    return dir.Valid();
}

bool TSetupFolder::PassesLink(const QStringList &levels) const
{
    TFileDescriptor dir(FDir.Valid() ? ::fcntl(FDir.Get(), F_DUPFD_CLOEXEC, 0) : -1);
    for (qsizetype i = 0; dir.Valid() && i < levels.size(); ++i) {
        const QByteArray name = Native(levels.at(i));
        struct stat info = {};
        if (::fstatat(dir.Get(), name.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (S_ISLNK(info.st_mode))
            return true;
        if (!S_ISDIR(info.st_mode))
            return false;
        dir = TFileDescriptor(::openat(dir.Get(), name.constData(), DirectoryFlags));
    }
    return false;
}

bool TSetupFolder::InstallFile(int sourceFd, const QStringList &levels, bool *readFailed,
                               const std::function<void()> &copying) const
{
    *readFailed = false;
    struct stat sourceInfo = {};
    if (sourceFd < 0 || ::fstat(sourceFd, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
        *readFailed = true;
        return false;
    }
    if (levels.isEmpty())
        return false;
    const TFileDescriptor dir = OpenParent(levels, true);
    if (!dir.Valid())
        return false;
    const QByteArray name = Native(levels.last());
    // An existing destination must be a file of its own: a link is left alone.
    struct stat present = {};
    if (::fstatat(dir.Get(), name.constData(), &present, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(present.st_mode))
        return false;
    RemoveStaleFiles(dir.Get(), name);
    const QByteArray temporary = "." + name + ".setup-" + QByteArray::number(::getpid());
    // Programs keep their execute bits; nothing else of the source's mode comes along.
    const mode_t mode = (sourceInfo.st_mode & 0111) ? 0755 : 0644;
    CatchInterruptions();
    TFileDescriptor output;
    {
        // Created and made known to the handler as one step.
        const TSignalsHeld held;
        output = TFileDescriptor(
            ::openat(dir.Get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (output.Valid())
            ArmPending(dir.Get(), temporary);
    }
    if (!output.Valid())
        return false;
    if (copying)
        copying();
    const TLzResult copied = LzCopy(sourceFd, output.Get());
    bool ok = copied == TLzResult::Ok && ::fchmod(output.Get(), mode) == 0;
    // Closed here to see its result, and given up, so that it is closed once.
    if (::close(output.Release()) != 0)
        ok = false;
    if (copied == TLzResult::ReadError)
        *readFailed = true;
    const TSignalsHeld held;
    DisarmPending();
    if (ok && ::renameat(dir.Get(), temporary.constData(), dir.Get(), name.constData()) == 0)
        return true;
    ::unlinkat(dir.Get(), temporary.constData(), 0);
    return false;
}

TFileDescriptor TSetupFolder::OpenFile(const QStringList &levels) const
{
    if (levels.isEmpty())
        return TFileDescriptor();
    const TFileDescriptor dir = OpenParent(levels, false);
    if (!dir.Valid())
        return TFileDescriptor();
    TFileDescriptor file(
        ::openat(dir.Get(), Native(levels.last()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat info = {};
    if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return TFileDescriptor();
    return file;
}

TDeleteResult TSetupFolder::DeleteFile(const QStringList &levels) const
{
    if (levels.isEmpty())
        return TDeleteResult::Failed;
    const TFileDescriptor dir = OpenParent(levels, false);
    if (!dir.Valid())
        return errno == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
    if (::unlinkat(dir.Get(), Native(levels.last()).constData(), 0) == 0)
        return TDeleteResult::Deleted;
    return errno == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
}

void TSetupFolder::RemoveEmptyLevels(const QStringList &levels) const
{
    for (qsizetype depth = levels.size() - 1; depth >= 1; --depth) {
        const QStringList upTo = levels.mid(0, depth);
        const TFileDescriptor dir = OpenParent(upTo, false);
        if (!dir.Valid() || ::unlinkat(dir.Get(), Native(upTo.last()).constData(), AT_REMOVEDIR) != 0)
            return;
    }
}

void TSetupFolder::RemoveWithParents(const QString &base) const
{
    if (!FDir.Valid())
        return;
    const QString below = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
    QString path = FPath;
    TFileDescriptor current(::fcntl(FDir.Get(), F_DUPFD_CLOEXEC, 0));
    while (current.Valid() && path.size() > 1) {
        // The parent is the one the folder really lies in, whatever its path
        // names now; the folder goes only while it is found there by its name.
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return;
        const QByteArray name = Native(path.mid(slash + 1));
        TFileDescriptor parent(::openat(current.Get(), "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat self = {};
        struct stat there = {};
        if (!parent.Valid() || ::fstat(current.Get(), &self) != 0
            || ::fstatat(parent.Get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(there.st_mode)
            || !SameFile(self, there) || ::unlinkat(parent.Get(), name.constData(), AT_REMOVEDIR) != 0)
            return;
        path = slash == 0 ? QStringLiteral("/") : path.left(slash);
        if (!path.startsWith(below))
            return;
        current = std::move(parent);
    }
}
