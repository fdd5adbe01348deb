#include "setup/FileVersion.h"

#include <QFile>
#include <QList>

#include <algorithm>

namespace {

constexpr uint32_t FixedFileInfoSignature = 0xFEEF04BD;
constexpr uint32_t ResourceTypeVersion = 16;
constexpr qint64 MaximumImageSize = 256 * 1024 * 1024;

// Reads little-endian numbers with bounds checks: a damaged file has no version.
class TReader
{
public:
    explicit TReader(const QByteArray &data) : FData(data) {}
    bool Has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset + size <= FData.size(); }
    uint16_t U16(qint64 offset, bool *ok) const
    {
        if (!Has(offset, 2)) {
            *ok = false;
            return 0;
        }
        const auto *p = reinterpret_cast<const unsigned char *>(FData.constData() + offset);
        return uint16_t(p[0] | (p[1] << 8));
    }
    uint32_t U32(qint64 offset, bool *ok) const
    {
        return uint32_t(U16(offset, ok)) | (uint32_t(U16(offset + 2, ok)) << 16);
    }

private:
    const QByteArray &FData;
};

struct TSection
{
    uint32_t VirtualAddress;
    uint32_t VirtualSize;
    uint32_t RawOffset;
    uint32_t RawSize;
};

} // namespace

std::optional<TFileVersion> FileVersionOfImage(const QByteArray &image)
{
    const TReader r(image);
    bool ok = true;
    if (r.U16(0, &ok) != 0x5A4D || !ok) // "MZ"
        return std::nullopt;
    const qint64 pe = r.U32(0x3C, &ok);
    if (!ok || r.U32(pe, &ok) != 0x00004550 || !ok) // "PE\0\0"
        return std::nullopt;
    const qint64 coff = pe + 4;
    const int sectionCount = r.U16(coff + 2, &ok);
    const qint64 optionalSize = r.U16(coff + 16, &ok);
    const qint64 optional = coff + 20;
    const uint16_t magic = r.U16(optional, &ok);
    qint64 directories;
    qint64 directoryCountAt;
    if (magic == 0x10B) { // PE32
        directoryCountAt = optional + 92;
        directories = optional + 96;
    } else if (magic == 0x20B) { // PE32+
        directoryCountAt = optional + 108;
        directories = optional + 112;
    } else {
        return std::nullopt;
    }
    if (!ok || r.U32(directoryCountAt, &ok) < 3 || directories + 24 > optional + optionalSize)
        return std::nullopt;
    const uint32_t resourceRva = r.U32(directories + 16, &ok);
    if (!ok || resourceRva == 0)
        return std::nullopt;

    QList<TSection> sections;
    const qint64 table = optional + optionalSize;
    for (int i = 0; i < sectionCount; ++i) {
        const qint64 s = table + qint64(i) * 40;
        sections.append({r.U32(s + 12, &ok), r.U32(s + 8, &ok), r.U32(s + 20, &ok), r.U32(s + 16, &ok)});
    }
    if (!ok)
        return std::nullopt;
    auto fileOffset = [&sections](uint32_t rva) -> qint64 {
        for (const TSection &s : sections) {
            const uint32_t size = std::max(s.VirtualSize, s.RawSize);
            if (rva >= s.VirtualAddress && rva - s.VirtualAddress < size && rva - s.VirtualAddress < s.RawSize)
                return qint64(s.RawOffset) + (rva - s.VirtualAddress);
        }
        return -1;
    };
    const qint64 root = fileOffset(resourceRva);
    if (root < 0)
        return std::nullopt;

    // Type directory -> RT_VERSION -> first name -> first language -> data entry.
    auto findEntry = [&](qint64 directory, bool wantId, uint32_t id) -> qint64 {
        const int named = r.U16(directory + 12, &ok);
        const int ids = r.U16(directory + 14, &ok);
        for (int i = 0; i < named + ids && ok && i < 4096; ++i) {
            const qint64 entry = directory + 16 + qint64(i) * 8;
            const uint32_t name = r.U32(entry, &ok);
            if (!wantId || (!(name & 0x80000000u) && name == id))
                return r.U32(entry + 4, &ok);
        }
        return -1;
    };
    qint64 level = findEntry(root, true, ResourceTypeVersion);
    for (int depth = 0; depth < 2; ++depth) {
        if (level < 0 || !(level & 0x80000000u))
            return std::nullopt;
        level = findEntry(root + (level & 0x7FFFFFFF), false, 0);
    }
    if (level < 0 || (level & 0x80000000u) || !ok)
        return std::nullopt;
    const qint64 dataEntry = root + level;
    const qint64 data = fileOffset(r.U32(dataEntry, &ok));
    const qint64 size = r.U32(dataEntry + 4, &ok);
    if (!ok || data < 0 || !r.Has(data, size))
        return std::nullopt;

    // VS_VERSIONINFO: length, value length, type, "VS_VERSION_INFO" in UTF-16,
    // padding to 32 bits, then the fixed file information.
    static const char16_t key[] = u"VS_VERSION_INFO";
    for (int i = 0; i < 16; ++i) {
        if (r.U16(data + 6 + 2 * i, &ok) != key[i] || !ok)
            return std::nullopt;
    }
    const qint64 fixed = data + ((6 + 32 + 3) & ~3);
    if (r.U16(data + 2, &ok) < 52 || fixed + 52 > data + size || r.U32(fixed, &ok) != FixedFileInfoSignature || !ok)
        return std::nullopt;
    return TFileVersion{r.U32(fixed + 8, &ok), r.U32(fixed + 12, &ok)};
}

std::optional<TFileVersion> ReadFileVersion(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaximumImageSize)
        return std::nullopt;
    return FileVersionOfImage(file.readAll());
}

std::optional<TFileVersion> ReadFileVersion(int fd)
{
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle) || file.size() > MaximumImageSize
        || !file.seek(0))
        return std::nullopt;
    return FileVersionOfImage(file.readAll());
}

bool IsOlderVersion(const std::optional<TFileVersion> &source, const std::optional<TFileVersion> &installed)
{
    if (!installed)
        return false;
    return !source || source->Ms < installed->Ms;
}
