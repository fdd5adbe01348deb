#include "setup/LzCopy.h"

#include <mspack.h>

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

// libmspack opens its files by name through a table of functions; the "name"
// here is a descriptor that the caller already opened.
struct TFdFile
{
    int Fd;
    bool ReadFailed = false;
    bool WriteFailed = false;
};

struct TFdSystem
{
    mspack_system System;
    TFdFile *Input;
    TFdFile *Output;
};

mspack_file *FdOpen(mspack_system *self, const char *filename, int)
{
    auto *system = reinterpret_cast<TFdSystem *>(self);
    if (filename == reinterpret_cast<const char *>(system->Input))
        return reinterpret_cast<mspack_file *>(system->Input);
    if (filename == reinterpret_cast<const char *>(system->Output))
        return reinterpret_cast<mspack_file *>(system->Output);
    return nullptr;
}

void FdClose(mspack_file *) {}

int FdRead(mspack_file *file, void *buffer, int bytes)
{
    auto *f = reinterpret_cast<TFdFile *>(file);
    ssize_t got;
    do
        got = ::read(f->Fd, buffer, size_t(bytes));
    while (got < 0 && errno == EINTR);
    if (got < 0)
        f->ReadFailed = true;
    return int(got);
}

int FdWrite(mspack_file *file, void *buffer, int bytes)
{
    auto *f = reinterpret_cast<TFdFile *>(file);
    const char *data = static_cast<const char *>(buffer);
    int left = bytes;
    while (left > 0) {
        const ssize_t put = ::write(f->Fd, data, size_t(left));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            f->WriteFailed = true;
            return -1;
        }
        data += put;
        left -= int(put);
    }
    return bytes;
}

int FdSeek(mspack_file *file, off_t offset, int mode)
{
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return ::lseek(reinterpret_cast<TFdFile *>(file)->Fd, offset, whence) < 0 ? -1 : 0;
}

off_t FdTell(mspack_file *file)
{
    return ::lseek(reinterpret_cast<TFdFile *>(file)->Fd, 0, SEEK_CUR);
}

void FdMessage(mspack_file *, const char *, ...) {}

void *FdAlloc(mspack_system *, size_t bytes)
{
    return std::malloc(bytes);
}

void FdFree(void *pointer)
{
    std::free(pointer);
}

void FdCopy(void *source, void *destination, size_t bytes)
{
    std::memmove(destination, source, bytes);
}

TLzResult PlainCopy(int sourceFd, int destinationFd)
{
    if (::lseek(sourceFd, 0, SEEK_SET) < 0)
        return TLzResult::ReadError;
    TFdFile in{sourceFd};
    TFdFile out{destinationFd};
    std::array<char, 65536> buffer;
    for (;;) {
        const int got = FdRead(reinterpret_cast<mspack_file *>(&in), buffer.data(), int(buffer.size()));
        if (got < 0)
            return TLzResult::ReadError;
        if (got == 0)
            return TLzResult::Ok;
        if (FdWrite(reinterpret_cast<mspack_file *>(&out), buffer.data(), got) != got)
            return TLzResult::WriteError;
    }
}

} // namespace

TLzResult LzCopy(int sourceFd, int destinationFd)
{
    TFdFile in{sourceFd};
    TFdFile out{destinationFd};
    TFdSystem system{{FdOpen, FdClose, FdRead, FdWrite, FdSeek, FdTell, FdMessage, FdAlloc, FdFree, FdCopy, nullptr},
                     &in,
                     &out};
    msszdd_decompressor *szdd = mspack_create_szdd_decompressor(&system.System);
    if (!szdd)
        return PlainCopy(sourceFd, destinationFd);
    msszddd_header *header = szdd->open(szdd, reinterpret_cast<const char *>(&in));
    if (!header) {
        const int error = szdd->last_error(szdd);
        mspack_destroy_szdd_decompressor(szdd);
        if (in.ReadFailed)
            return TLzResult::ReadError;
        // Not compressed (or too short to be): copied as it stands.
        if (error == MSPACK_ERR_SIGNATURE || error == MSPACK_ERR_READ)
            return PlainCopy(sourceFd, destinationFd);
        return TLzResult::ReadError;
    }
    const int result = szdd->extract(szdd, header, reinterpret_cast<const char *>(&out));
    szdd->close(szdd, header);
    mspack_destroy_szdd_decompressor(szdd);
    if (result == MSPACK_ERR_OK)
        return TLzResult::Ok;
    if (out.WriteFailed || result == MSPACK_ERR_WRITE)
        return TLzResult::WriteError;
    return TLzResult::ReadError;
}
