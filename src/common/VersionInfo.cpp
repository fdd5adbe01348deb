#include "common/VersionInfo.h"

#include "ZarnVersionResource.h"

#include <iterator>

namespace {

struct TVersionEntry
{
    const char *Name;
    const char *Value; // UTF-8
};

constexpr TVersionEntry Entries[] = {
    {"ProductVersion", ZARN_PRODUCT_VERSION},
    {"FileVersion", ZARN_PRODUCT_VERSION},
    {"LegalCopyright", ZARN_LEGAL_COPYRIGHT},
    {"ProductName", "Zarn"},
    {"CompanyName", "Kelmar"},
    {"FileDescription", ZARN_FILE_DESCRIPTION},
};

} // namespace

QString VersionString(const QString &name)
{
    for (const TVersionEntry &entry : Entries)
        if (name == QLatin1String(entry.Name))
            return QString::fromUtf8(entry.Value);
    return QString();
}
