#include "common/SettingsStore.h"
#include "TemporarySettings.h"
#include "common/ZarnErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override { SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn")); }
    void TearDown() override { SetSettingsPath(QString()); }

    TemporarySettings FSettings;
};

TEST_F(SettingsStoreTest, ValuesRoundTripThroughTheProgramsStore)
{
    WriteStringSetting(QStringLiteral("COM"), QStringLiteral("/dev/ttyUSB0"));
    WriteIntegerSetting(QStringLiteral("Language"), 7);
    WriteIntegerSetting(QStringLiteral("Display"), -3);
    EXPECT_EQ(ReadStringSetting(QStringLiteral("COM")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(ReadIntegerSetting(QStringLiteral("Language")), 7);
    EXPECT_EQ(ReadIntegerSetting(QStringLiteral("Display")), -3);
    // What the program writes is QSettings("Kelmar", "Zarn"), which the
    // installer and any other tool open by those names.
    QSettings direct(QStringLiteral("Kelmar"), QStringLiteral("Zarn"));
    EXPECT_EQ(direct.value(QStringLiteral("COM")).toString(), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_TRUE(QFileInfo(direct.fileName()).absoluteFilePath().startsWith(QDir(FSettings.Folder()).absolutePath()));
    direct.setValue(QStringLiteral("Directory"), QStringLiteral("/home/teacher/Messungen"));
    direct.sync();
    EXPECT_EQ(ReadStringSetting(QStringLiteral("Directory")), QStringLiteral("/home/teacher/Messungen"));
}

TEST_F(SettingsStoreTest, MissingValuesRaiseSoCallersKeepTheirDefaults)
{
    WriteStringSetting(QStringLiteral("Empty"), QString());
    WriteStringSetting(QStringLiteral("Word"), QStringLiteral("deutsch"));
    const char *missingStrings[] = {"Nothing", "Empty", ""};
    for (const char *name : missingStrings) {
        try {
            ReadStringSetting(QString::fromLatin1(name));
            ADD_FAILURE() << name;
        } catch (const ESettingsError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Registry key not found")) << name;
        }
    }
    EXPECT_THROW(ReadIntegerSetting(QStringLiteral("Nothing")), ESettingsError);
    EXPECT_THROW(ReadIntegerSetting(QStringLiteral("Word")), ESettingsError);
    EXPECT_EQ(StringSettingOr(QStringLiteral("Nothing"), QStringLiteral("COM1")), QStringLiteral("COM1"));
    EXPECT_EQ(IntegerSettingOr(QStringLiteral("Word"), 10), 10);
    WriteIntegerSetting(QStringLiteral("Language"), 2);
    EXPECT_EQ(IntegerSettingOr(QStringLiteral("Language"), 10), 2);
}

TEST_F(SettingsStoreTest, WithoutAPathThereIsNoStore)
{
    WriteStringSetting(QStringLiteral("COM"), QStringLiteral("2"));
    SetSettingsPath(QString());
    EXPECT_EQ(ReadStringSetting(QStringLiteral("COM")), QString());
    EXPECT_EQ(ReadIntegerSetting(QStringLiteral("Nothing")), 0);
    EXPECT_EQ(StringSettingOr(QStringLiteral("COM"), QStringLiteral("1")), QStringLiteral("1"));
    EXPECT_EQ(IntegerSettingOr(QStringLiteral("Language"), 10), 10);
    WriteStringSetting(QStringLiteral("COM"), QStringLiteral("5"));
    WriteIntegerSetting(QStringLiteral("Language"), 5);
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    EXPECT_EQ(ReadStringSetting(QStringLiteral("COM")), QStringLiteral("2"));
    EXPECT_THROW(ReadIntegerSetting(QStringLiteral("Language")), ESettingsError);
}

TEST_F(SettingsStoreTest, KeyPathsMapToOrganisationApplicationAndGroup)
{
    TSettingsStore store(QStringLiteral("\\Software\\Kelmar\\Zarn\\Intl\\Languages"));
    EXPECT_TRUE(store.HasStore());
    EXPECT_EQ(store.CurrentPath(), QStringLiteral("\\Software\\Kelmar\\Zarn\\Intl\\Languages"));
    store.WriteString(QStringLiteral("Current"), QStringLiteral("EN"));
    QSettings direct(QStringLiteral("Kelmar"), QStringLiteral("Zarn"));
    EXPECT_EQ(direct.value(QStringLiteral("Intl/Languages/Current")).toString(), QStringLiteral("EN"));

    // Relative paths go on from the open key; absolute ones start again.
    TSettingsStore walk(QStringLiteral("Software\\Kelmar"));
    EXPECT_FALSE(walk.HasStore());
    walk.OpenKey(QStringLiteral("Zarn\\Intl"));
    walk.OpenKey(QStringLiteral("Languages"));
    EXPECT_EQ(walk.ReadString(QStringLiteral("Current")), QStringLiteral("EN"));
    walk.OpenKey(QStringLiteral("\\Software\\Other\\Tool"));
    EXPECT_EQ(walk.CurrentPath(), QStringLiteral("\\Software\\Other\\Tool"));
    walk.WriteInteger(QStringLiteral("Runs"), 3);
    EXPECT_EQ(QSettings(QStringLiteral("Other"), QStringLiteral("Tool")).value(QStringLiteral("Runs")).toInt(), 3);
    EXPECT_FALSE(TSettingsStore(QStringLiteral("\\Software\\Kelmar\\Zarn")).ValueExists(QStringLiteral("Runs")));

    // A relative process-wide path is taken from the root.
    SetSettingsPath(QStringLiteral("Software\\Kelmar\\Zarn\\Intl\\Languages"));
    EXPECT_EQ(ReadStringSetting(QStringLiteral("Current")), QStringLiteral("EN"));
}

TEST_F(SettingsStoreTest, KeysOutsideAnyApplicationHoldNothing)
{
    const char *paths[] = {"\\", "\\Software", "\\Software\\Kelmar", "\\Environment\\Kelmar\\Zarn"};
    for (const char *path : paths) {
        TSettingsStore store(QString::fromLatin1(path));
        EXPECT_FALSE(store.HasStore()) << path;
        store.WriteString(QStringLiteral("COM"), QStringLiteral("3")); // swallowed
        EXPECT_THROW(store.ReadString(QStringLiteral("COM")), ESettingsError) << path;
        EXPECT_THROW(store.ReadInteger(QStringLiteral("COM")), ESettingsError) << path;
    }
    EXPECT_TRUE(QDir(FSettings.Folder()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(SettingsStoreTest, WritesIntoAnUnwritableFolderAreSwallowed)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("/proc/zarn-no-such-folder"));
    EXPECT_NO_THROW(WriteStringSetting(QStringLiteral("COM"), QStringLiteral("1")));
    EXPECT_NO_THROW(WriteIntegerSetting(QStringLiteral("Language"), 1));
    EXPECT_THROW(ReadIntegerSetting(QStringLiteral("Language")), ESettingsError);
}

} // namespace
