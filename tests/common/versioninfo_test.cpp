#include "common/VersionInfo.h"

#include <gtest/gtest.h>

TEST(VersionInfoTest, NamedStringsComeFromTheBuild)
{
    EXPECT_EQ(VersionString(QStringLiteral("ProductVersion")), QStringLiteral(ZARN_EXPECTED_VERSION));
    EXPECT_EQ(VersionString(QStringLiteral("FileVersion")), QStringLiteral(ZARN_EXPECTED_VERSION));
    EXPECT_TRUE(VersionString(QStringLiteral("LegalCopyright")).contains(QStringLiteral("Kelmar")));
    EXPECT_EQ(VersionString(QStringLiteral("ProductName")), QStringLiteral("Zarn"));
    const char *unknown[] = {"", "productversion", "Comments", "ProductVersion "};
    for (const char *name : unknown)
        EXPECT_TRUE(VersionString(QString::fromLatin1(name)).isEmpty()) << name;
}
