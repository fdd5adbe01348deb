#pragma once
// The file version of a Windows program (".exe"), read from the fixed part
// of its version resource; programs without one have no version.
#include <QString>

#include <cstdint>
#include <optional>

struct TFileVersion
{
    uint32_t Ms = 0; // major << 16 | minor
    uint32_t Ls = 0; // release << 16 | build
};

std::optional<TFileVersion> ReadFileVersion(const QString &fileName);
// The same for a file open for reading, read from its start; the descriptor stays open.
std::optional<TFileVersion> ReadFileVersion(int fd);
std::optional<TFileVersion> FileVersionOfImage(const QByteArray &image);

// Whether installing `source` over `installed` would put an older program in
// place: the source has no version but the installed file has one, or the
// high 32 bits of its version are smaller.
bool IsOlderVersion(const std::optional<TFileVersion> &source, const std::optional<TFileVersion> &installed);
