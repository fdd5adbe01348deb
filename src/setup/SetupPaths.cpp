#include "SetupPaths.h"

#include "LzCopy.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A descriptor closed on every path.
class TFd
{
public:
    explicit TFd(int fd = -1) : FFd(fd) {}
    ~TFd() { Reset(); }
    TFd(const TFd &) = delete;
    TFd &operator=(const TFd &) = delete;
    TFd(TFd &&other) noexcept : FFd(other.FFd) { other.FFd = -1; }
    TFd &operator=(TFd &&other) noexcept
    {
        if (this != &other) {
            Reset();
            FFd = other.FFd;
            other.FFd = -1;
        }
        return *this;
    }
    int Get() const { return FFd; }
    bool Valid() const { return FFd >= 0; }
    void Reset()
    {
        if (FFd >= 0)
            ::close(FFd);
        FFd = -1;
    }

private:
    int FFd;
};

QByteArray Native(const QString &name)
{
    return QFile::encodeName(name);
}

TFd OpenRoot(const QString &root)
{
    return TFd(::open(Native(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Opens the directory that holds the last level, creating missing levels
// when asked; a symbolic link on the way fails the open.
TFd OpenParent(const QString &root, const QStringList &levels, bool create)
{
    TFd dir = OpenRoot(root);
    for (qsizetype i = 0; dir.Valid() && i + 1 < levels.size(); ++i) {
        const QByteArray name = Native(levels.at(i));
        int next = ::openat(dir.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && errno == ENOENT && create) {
            if (::mkdirat(dir.Get(), name.constData(), 0755) == 0 || errno == EEXIST)
                next = ::openat(dir.Get(), name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        dir = TFd(next);
    }
    return dir;
}

} // namespace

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

bool LevelsStayInside(const QString &root, const QStringList &levels)
{
    QString path = root;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        path += QLatin1Char('/') + levels.at(i);
        struct stat info = {};
        if (::lstat(Native(path).constData(), &info) != 0)
            return errno == ENOENT;
        if (S_ISLNK(info.st_mode))
            return false;
        if (i + 1 < levels.size() && !S_ISDIR(info.st_mode))
            return false;
    }
    return true;
}

bool InstallFile(const QString &source, const QString &root, const QStringList &levels, bool *readFailed)
{
    *readFailed = false;
    TFd input(::open(Native(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat sourceInfo = {};
    if (!input.Valid() || ::fstat(input.Get(), &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
        *readFailed = true;
        return false;
    }
    const TFd dir = OpenParent(root, levels, true);
    if (!dir.Valid())
        return false;
    const QByteArray name = Native(levels.last());
    // An existing destination must be a file of its own: a link is left alone.
    struct stat present = {};
    if (::fstatat(dir.Get(), name.constData(), &present, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(present.st_mode))
        return false;
    const QByteArray temporary = "." + name + ".setup-" + QByteArray::number(::getpid());
    // Programs keep their execute bits; nothing else of the source's mode comes along.
    const mode_t mode = (sourceInfo.st_mode & 0111) ? 0755 : 0644;
    TFd output(::openat(dir.Get(), temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!output.Valid())
        return false;
    const TLzResult copied = LzCopy(input.Get(), output.Get());
    bool ok = copied == TLzResult::Ok && ::fchmod(output.Get(), mode) == 0;
    if (::close(output.Get()) != 0)
        ok = false;
    output = TFd();
    if (copied == TLzResult::ReadError)
        *readFailed = true;
    if (ok && ::renameat(dir.Get(), temporary.constData(), dir.Get(), name.constData()) == 0)
        return true;
    ::unlinkat(dir.Get(), temporary.constData(), 0);
    return false;
}

TDeleteResult DeleteFileInside(const QString &root, const QStringList &levels)
{
    const TFd dir = OpenParent(root, levels, false);
    if (!dir.Valid())
        return errno == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
    if (::unlinkat(dir.Get(), Native(levels.last()).constData(), 0) == 0)
        return TDeleteResult::Deleted;
    return errno == ENOENT ? TDeleteResult::Missing : TDeleteResult::Failed;
}

void RemoveEmptyLevels(const QString &root, const QStringList &levels)
{
    for (qsizetype depth = levels.size() - 1; depth >= 1; --depth) {
        const QStringList upTo = levels.mid(0, depth);
        const TFd dir = OpenParent(root, upTo, false);
        if (!dir.Valid() || ::unlinkat(dir.Get(), Native(upTo.last()).constData(), AT_REMOVEDIR) != 0)
            return;
    }
}
