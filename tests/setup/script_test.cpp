// The script reader keeps the semantics scripts were written for: names
// without case, the first of two keys, trimmed and unquoted values, buffer
// limits, and the numbered lists with their gaps.
#include "setup/SetupIni.h"
#include "setup/SetupPaths.h"
#include "setup/SetupScript.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TSetupIni Ini(const char *text)
{
    TSetupIni ini;
    ini.LoadText(QString::fromUtf8(text));
    return ini;
}

} // namespace

TEST(SetupIni, ReadsLikeTheProfileFunctions)
{
    const TSetupIni ini = Ini("Title=outside any section\n"
                              "[setup]\n"
                              "  Title  =  Zarn  \n"
                              "TITLE=second\n"
                              "Quoted=\"  spaced  \"\n"
                              "Half=\"open\n"
                              "Empty=\n"
                              "; Comment=1\n"
                              "Language=3 (French)\n"
                              "Bad=x\n"
                              "[Other]\n"
                              "Only=here\n");
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setup"), QStringLiteral("title")), QStringLiteral("Zarn"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setup"), QStringLiteral("Quoted")), QStringLiteral("  spaced  "));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setup"), QStringLiteral("Half")), QStringLiteral("\"open"));
    EXPECT_TRUE(ini.HasKey(QStringLiteral("Setup"), QStringLiteral("Empty")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setup"), QStringLiteral("Empty"), QStringLiteral("fallback")), QString());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setup"), QStringLiteral("Missing"), QStringLiteral("fallback")),
              QStringLiteral("fallback"));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("Setup"), QStringLiteral("; Comment")));
    EXPECT_FALSE(ini.HasKey(QStringLiteral("Setup"), QStringLiteral("Only")));
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Setup"), QStringLiteral("Language"), 0), 3);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Setup"), QStringLiteral("Bad"), 7), 0);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Setup"), QStringLiteral("Missing"), 7), 7);
}

// Numbers beyond the range of int (found by the fuzz target: they wrapped
// around into other numbers, even of the other sign).
TEST(SetupIni, NumbersBeyondTheRangeAreTheNearestOneWithin)
{
    const struct
    {
        const char *value;
        int number;
    } cases[] = {
        {"2147483647", 2147483647},
        {"2147483648", 2147483647},
        {"32147483647", 2147483647},
        {"4294967297", 2147483647},
        {"99999999999999999999999 (many)", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"-2147483649", -2147483647 - 1},
        {"-9999999999", -2147483647 - 1},
        {"+1234567890", 1234567890},
        {"0000000000000000000012", 12},
    };
    for (const auto &c : cases) {
        const TSetupIni ini = Ini((std::string("[Setup]\nLanguage=") + c.value + "\n").c_str());
        EXPECT_EQ(ini.ReadInteger(QStringLiteral("Setup"), QStringLiteral("Language"), 7), c.number) << c.value;
    }
}

TEST(SetupIni, CutsValuesToTheBuffer)
{
    const TSetupIni ini = Ini(("[Setup]\nLong=" + std::string(300, 'x') + "\n").c_str());
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setup"), QStringLiteral("Long")).size(), 199);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Setup"), QStringLiteral("Long"), QString(), 256).size(), 255);
}

TEST(SetupScript, ListsKeysUnnumberedOrNumberedWithGaps)
{
    const TSetupIni numbered =
        Ini("[Setup]\nUserKey 2=Software\\A\\B\nUserKey 5=Software\\C\\D\nUserKey 42=Software\\E\\F\n");
    const QList<TListedKey> keys = ListedKeys(numbered, QStringLiteral("UserKey"), 41);
    ASSERT_EQ(keys.size(), 2);
    EXPECT_EQ(keys.at(0).Index, 2);
    EXPECT_EQ(keys.at(1).Path, QStringLiteral("Software\\C\\D"));
    EXPECT_EQ(ListedValueKey(QStringLiteral("UserName"), 2, 3), QStringLiteral("UserName 2:3"));

    const TSetupIni single = Ini("[Setup]\nUserKey=Software\\Kelmar\\Zarn\nUserKey 1=Software\\Ignored\\Key\n");
    const QList<TListedKey> only = ListedKeys(single, QStringLiteral("UserKey"), 41);
    ASSERT_EQ(only.size(), 1);
    EXPECT_EQ(only.at(0).Index, 0);
    EXPECT_EQ(ListedValueKey(QStringLiteral("UserName"), 0, 3), QStringLiteral("UserName 3"));
}

TEST(SetupScript, FileEntriesSkipGapsUpTo200)
{
    const TSetupIni ini = Ini("[Setup]\nFile 1=A.EX_,A.EXE\nFile 3=,OLD.DLL\nFile 4=,,KEEP.TXT\nFile 200=B\n"
                              "File 201=C\nFile 203=NEVER\n");
    const QList<TFileEntry> entries = FileEntries(ini);
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries.at(0).Source, QStringLiteral("A.EX_"));
    EXPECT_EQ(entries.at(0).Destination, QStringLiteral("A.EXE"));
    EXPECT_TRUE(entries.at(1).Delete);
    EXPECT_EQ(entries.at(1).Destination, QStringLiteral("OLD.DLL"));
    EXPECT_TRUE(entries.at(2).Ignored);
    EXPECT_EQ(entries.at(3).Source, QStringLiteral("B"));
    EXPECT_EQ(entries.at(4).Destination, QStringLiteral("C"));
    EXPECT_EQ(InstalledPart(QStringLiteral("A.EX_,A.EXE")), QStringLiteral("A.EXE"));
    EXPECT_EQ(InstalledPart(QStringLiteral(",,KEEP.TXT")), QStringLiteral("KEEP.TXT"));
    EXPECT_EQ(InstalledPart(QStringLiteral("PLAIN")), QStringLiteral("PLAIN"));
}

TEST(SetupScript, CommandsTakeTheTargetAsData)
{
    const QString target = QStringLiteral("/opt/my dir;rm -rf x");
    EXPECT_EQ(CommandWithTarget(QStringLiteral("%s\\zarn"), target), QStringList{target + QStringLiteral("/zarn")});
    EXPECT_EQ(CommandWithTarget(QStringLiteral("viewer %s\\README.TXT"), target),
              (QStringList{QStringLiteral("viewer"), target + QStringLiteral("/README.TXT")}));
    EXPECT_EQ(CommandWithTarget(QStringLiteral("\"%s/my prog\" %s"), target),
              (QStringList{target + QStringLiteral("/my prog"), target}));
    EXPECT_EQ(FormatWithTarget(QStringLiteral("%s and %s, 100%%"), QStringLiteral("T")),
              QStringLiteral("T and T, 100%"));
}

TEST(SetupPaths, ScriptPathsStayInsideTheirFolder)
{
    struct TCase
    {
        const char *Path;
        const char *Levels; // empty: refused
    };
    const TCase cases[] = {
        {"A.EXE", "A.EXE"},
        {"HELP\\ZARN.HLP", "HELP/ZARN.HLP"},
        {"sub/dir/file", "sub/dir/file"},
        {"..hidden", "..hidden"},
        {"a..b", "a..b"},
        {"", ""},
        {"/etc/passwd", ""},
        {"\\etc\\passwd", ""},
        {"C:\\WINDOWS\\A.DLL", ""},
        {"c:A.DLL", ""},
        {"..", ""},
        {"../x", ""},
        {"a/../b", ""},
        {"a/..", ""},
        {"a\\..\\..\\x", ""},
        {".", ""},
        {"./x", ""},
        {"a//b", ""},
        {"a/", ""},
        {"a\\", ""},
    };
    for (const TCase &c : cases) {
        const auto levels = ScriptPathLevels(QString::fromUtf8(c.Path));
        if (*c.Levels)
            EXPECT_EQ(levels.value_or(QStringList()).join(QLatin1Char('/')), QString::fromUtf8(c.Levels)) << c.Path;
        else
            EXPECT_FALSE(levels.has_value()) << c.Path;
    }
}

TEST(SetupPaths, TargetDirectoriesAreAbsoluteAndPlain)
{
    EXPECT_EQ(CheckedTargetDirectory(QStringLiteral("/opt/Kelmar///")).value_or(QString()),
              QStringLiteral("/opt/Kelmar"));
    EXPECT_EQ(CheckedTargetDirectory(QStringLiteral("/")).value_or(QString()), QStringLiteral("/"));
    for (const char *refused : {"", "C:", "C:\\Kelmar", "Kelmar", "/opt//Kelmar", "/opt/../etc", "/opt/./x"})
        EXPECT_FALSE(CheckedTargetDirectory(QString::fromUtf8(refused)).has_value()) << refused;
}
