#include "common/NamedFiles.h"

#include "common/FileNameBytes.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QString SystemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

int OpenFlags(QIODevice::OpenMode mode)
{
    int flags = O_CLOEXEC;
    if ((mode & QIODevice::ReadWrite) == QIODevice::ReadWrite)
        flags |= O_RDWR;
    else if (mode & QIODevice::WriteOnly)
        flags |= O_WRONLY;
    else
        flags |= O_RDONLY;
    if (mode & QIODevice::WriteOnly) {
        flags |= O_CREAT;
        if (mode & QIODevice::NewOnly)
            flags |= O_EXCL;
        if (mode & QIODevice::Append)
            flags |= O_APPEND;
        else if ((mode & QIODevice::Truncate) || !(mode & (QIODevice::ReadOnly | QIODevice::ExistingOnly)))
            flags |= O_TRUNC;
    }
    return flags;
}

} // namespace

bool OpenNamedFile(QFile &file, const QString &name, QIODevice::OpenMode mode, QString *error)
{
    if (!FileNameHasRawBytes(name)) {
        file.setFileName(name);
        if (file.open(mode))
            return true;
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray path = FileNameToBytes(name);
    if ((mode & QIODevice::ExistingOnly) && ::access(path.constData(), F_OK) != 0) {
        if (error)
            *error = SystemError(errno);
        return false;
    }
    const int fd = ::open(path.constData(), OpenFlags(mode), 0666);
    if (fd < 0) {
        if (error)
            *error = SystemError(errno);
        return false;
    }
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

bool NamedFileExists(const QString &name)
{
    if (!FileNameHasRawBytes(name))
        return QFileInfo::exists(name);
    struct stat info
    {};
    return ::stat(FileNameToBytes(name).constData(), &info) == 0;
}

// ---------------------------------------------------------------------------
// TSaveFile for a name that is no UTF-8: a temporary file beside the target,
// named like QSaveFile's, renamed over the target by the bytes of both names.

class TSaveFile::TByteNamed
{
public:
    explicit TByteNamed(QByteArray path) : FPath(std::move(path)) {}
    ~TByteNamed() { Discard(); }

    bool Open(QIODevice::OpenMode mode)
    {
        // A symbolic link keeps pointing where it did: its target is replaced.
        struct stat info
        {};
        if (::lstat(FPath.constData(), &info) == 0 && S_ISLNK(info.st_mode)) {
            char resolved[PATH_MAX];
            if (::realpath(FPath.constData(), resolved))
                FPath = resolved;
        }
        const qsizetype slash = FPath.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : FPath.left(slash);
        FBase = FPath.mid(slash + 1);
        if (FBase.isEmpty())
            return Fail(EISDIR);
        FFolder = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (FFolder < 0)
            return Fail(errno);
        const bool exists = ::fstatat(FFolder, FBase.constData(), &info, 0) == 0;
        if (exists && S_ISDIR(info.st_mode))
            return Fail(EISDIR);
        if (exists && ::faccessat(FFolder, FBase.constData(), W_OK, AT_EACCESS) != 0)
            return Fail(errno);
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            FTemporary =
                FBase + '.'
                + QByteArray::number(QRandomGenerator::global()->generate() % 0x1000000, 36).rightJustified(6, '0');
            // A new file gets the permissions that the umask leaves; a
            // replaced one keeps its own.
            fd = ::openat(FFolder, FTemporary.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
            if (fd < 0 && errno != EEXIST)
                break;
        }
        if (fd < 0) {
            FTemporary.clear();
            return Fail(errno);
        }
        if (exists && ::fchmod(fd, info.st_mode & 07777) != 0) {
            const int error = errno;
            ::close(fd);
            Remove();
            return Fail(error);
        }
        if (!FFile.open(fd, mode | QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            Remove();
            FError = FFile.errorString();
            return false;
        }
        return true;
    }

    bool Commit()
    {
        if (!FFile.isOpen()) {
            Discard();
            return false;
        }
        if (FCancelled) {
            Discard();
            return false;
        }
        const bool flushed = FFile.flush() && FFile.error() == QFileDevice::NoError;
        const bool synced = flushed && ::fsync(FFile.handle()) == 0;
        const int syncError = errno;
        if (!flushed || !synced) {
            FError = !flushed ? FFile.errorString() : SystemError(syncError);
            Discard();
            return false;
        }
        FFile.close();
        if (::renameat(FFolder, FTemporary.constData(), FFolder, FBase.constData()) != 0) {
            FError = SystemError(errno);
            Discard();
            return false;
        }
        FTemporary.clear();
        CloseFolder();
        return true;
    }

    void Cancel() { FCancelled = true; }
    QFileDevice &Device() { return FFile; }
    QString Error() const { return FError.isEmpty() ? FFile.errorString() : FError; }

private:
    bool Fail(int error)
    {
        FError = SystemError(error);
        CloseFolder();
        return false;
    }

    void Remove()
    {
        if (!FTemporary.isEmpty() && FFolder >= 0)
            ::unlinkat(FFolder, FTemporary.constData(), 0);
        FTemporary.clear();
    }

    void CloseFolder()
    {
        if (FFolder >= 0)
            ::close(FFolder);
        FFolder = -1;
    }

    void Discard()
    {
        if (FFile.isOpen())
            FFile.close();
        Remove();
        CloseFolder();
    }

    QByteArray FPath, FBase, FTemporary;
    int FFolder = -1;
    QFile FFile;
    QString FError;
    bool FCancelled = false;
};

TSaveFile::TSaveFile(const QString &name)
{
    if (FileNameHasRawBytes(name))
        FByteNamed = std::make_unique<TByteNamed>(FileNameToBytes(name));
    else
        FQtFile = std::make_unique<QSaveFile>(name);
}

TSaveFile::~TSaveFile() = default;

bool TSaveFile::open(QIODevice::OpenMode mode)
{
    return FQtFile ? FQtFile->open(mode) : FByteNamed->Open(mode);
}

QFileDevice &TSaveFile::Device()
{
    if (FQtFile)
        return *FQtFile;
    return FByteNamed->Device();
}

bool TSaveFile::commit()
{
    return FQtFile ? FQtFile->commit() : FByteNamed->Commit();
}

void TSaveFile::cancelWriting()
{
    if (FQtFile)
        FQtFile->cancelWriting();
    else
        FByteNamed->Cancel();
}

QString TSaveFile::errorString() const
{
    return FQtFile ? FQtFile->errorString() : FByteNamed->Error();
}
