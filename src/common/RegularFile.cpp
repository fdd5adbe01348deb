#include "common/RegularFile.h"

#include "common/FileNameBytes.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TRegularFileOpen Outcome(TRegularFileResult result, int error = 0)
{
    return {result, error};
}

bool TooLarge(const struct stat &info, qint64 maxSize)
{
    return maxSize >= 0 && info.st_size > maxSize;
}

} // namespace

TRegularFileOpen OpenRegularFile(QFile &file, const QString &fileName, qint64 maxSize)
{
    const QByteArray path = FileNameToBytes(fileName);
    struct stat info
    {};
    if (::stat(path.constData(), &info) != 0)
        return Outcome(TRegularFileResult::Failed, errno);
    if (!S_ISREG(info.st_mode))
        return Outcome(TRegularFileResult::NotRegular);
    if (TooLarge(info, maxSize))
        return Outcome(TRegularFileResult::TooLarge);
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Outcome(TRegularFileResult::Failed, errno);
    auto fail = [fd](TRegularFileResult result, int error = 0) {
        ::close(fd);
        return Outcome(result, error);
    };
    if (::fstat(fd, &info) != 0)
        return fail(TRegularFileResult::Failed, errno);
    if (!S_ISREG(info.st_mode))
        return fail(TRegularFileResult::NotRegular);
    if (TooLarge(info, maxSize))
        return fail(TRegularFileResult::TooLarge);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(TRegularFileResult::Failed, errno);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Outcome(TRegularFileResult::Failed);
    }
    return Outcome(TRegularFileResult::Opened);
}
