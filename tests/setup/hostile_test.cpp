// A script that names anything outside the target directory, or a user key
// outside the settings folder, is refused as a whole before anything
// changes: every such entry, alone or all together, leaves the target empty
// and a tree outside it exactly as it was.
#include "support/SetupFixtures.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The tree outside lies beside the target, so that "../outside" reaches it.
struct THostileSandbox
{
    TSetupSandbox Box;
    QString Outside = Box.Root() + QStringLiteral("/outside");

    THostileSandbox()
    {
        WriteFile(Outside + QStringLiteral("/victim.txt"), "precious");
        WriteFile(Outside + QStringLiteral("/sub/deep.txt"), "deep");
        QDir().mkpath(Box.Target());
        QFile::link(Outside, Box.Target() + QStringLiteral("/out"));
        QFile::link(Outside + QStringLiteral("/victim.txt"), Box.Target() + QStringLiteral("/victim-link"));
        QFile::link(Box.Target(), Box.Target() + QStringLiteral("/self"));
        QDir().mkpath(Box.Target() + QStringLiteral("/real"));
        QFile::link(QStringLiteral("../../outside"), Box.Target() + QStringLiteral("/real/up"));
        Box.Put(QStringLiteral("GOOD.TXT"), "good");
        Box.Put(QStringLiteral("A.TXT"), "attack");
    }
};

const char *const HostileEntries[] = {
    "A.TXT,/tmp/zarn-setup-hostile",
    "A.TXT,//tmp/zarn-setup-hostile",
    "A.TXT,\\tmp\\zarn-setup-hostile",
    "A.TXT,C:\\outside\\victim.txt",
    "A.TXT,..",
    "A.TXT,../outside/victim.txt",
    "A.TXT,..\\outside\\victim.txt",
    "A.TXT,real/../../outside/victim.txt",
    "A.TXT,real/..",
    "A.TXT,a/../b",
    "A.TXT,a\\..\\b",
    "A.TXT,./../outside/new.txt",
    "A.TXT,.",
    "A.TXT,real/./x",
    "A.TXT,dir/",
    "A.TXT,dir\\",
    "A.TXT,dir//x",
    "A.TXT,",
    "A.TXT,out/victim.txt",
    "A.TXT,out/new.txt",
    "A.TXT,out\\sub\\deep.txt",
    "A.TXT,victim-link",
    "A.TXT,self/GOOD.TXT",
    "A.TXT,self/self/x",
    "A.TXT,real/up/victim.txt",
    "A.TXT,real\\up\\sub\\new.txt",
    ",../outside/victim.txt",
    ",/tmp/zarn-setup-hostile",
    ",out/victim.txt",
    ",real/up/sub/deep.txt",
    ",victim-link",
    ",..",
    ",,/tmp/zarn-setup-hostile",
    ",,../outside/victim.txt",
    ",,out/victim.txt",
    "../outside/victim.txt,stolen.txt",
    "/etc/hostname,stolen.txt",
    "..",
    "out/victim.txt",
};

} // namespace

TEST(SetupHostile, EveryEntryLeavingTheTargetIsRefusedAlone)
{
    for (const char *entry : HostileEntries) {
        THostileSandbox sandbox;
        const QByteArray outsideBefore = TreeFingerprint(sandbox.Outside);
        const QByteArray targetBefore = TreeFingerprint(sandbox.Box.Target());
        sandbox.Box.Put(QStringLiteral("SETUP.IN2"),
                        Script({QStringLiteral("UserKey=Software\\Kelmar\\Hostile"), QStringLiteral("UserName 1=X"),
                                QStringLiteral("UserValue 1=%s"), QStringLiteral("Title=Hostile"),
                                QStringLiteral("File 1=GOOD.TXT"), QStringLiteral("File 2=") + QString::fromUtf8(entry)}));
        const TSetupResult result = sandbox.Box.Run({QStringLiteral("target=") + sandbox.Box.Target()});
        EXPECT_EQ(result.ExitCode, 1) << entry;
        EXPECT_TRUE(result.Shown(QStringLiteral("message 130")) || result.Shown(QStringLiteral("message 120"))) << entry;
        EXPECT_TRUE(result.Shown(QStringLiteral("message 140"))) << entry;
        EXPECT_EQ(TreeFingerprint(sandbox.Outside), outsideBefore) << entry;
        EXPECT_EQ(TreeFingerprint(sandbox.Box.Target()), targetBefore) << entry;
        // Refused before the settings were written, too.
        EXPECT_FALSE(QFile::exists(sandbox.Box.Config() + QStringLiteral("/Kelmar/Hostile.conf"))) << entry;
        EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/zarn-setup-hostile"))) << entry;
    }
}

TEST(SetupHostile, AScriptOfHostileEntriesIsRefusedEntirely)
{
    THostileSandbox sandbox;
    const QByteArray outsideBefore = TreeFingerprint(sandbox.Outside);
    const QByteArray targetBefore = TreeFingerprint(sandbox.Box.Target());
    QStringList lines{QStringLiteral("File 1=GOOD.TXT")};
    int n = 2;
    for (const char *entry : HostileEntries)
        lines.append(QStringLiteral("File %1=%2").arg(n++).arg(QString::fromUtf8(entry)));
    ASSERT_GE(n - 2, 30);
    sandbox.Box.Put(QStringLiteral("SETUP.IN2"), Script(lines));
    const TSetupResult result = sandbox.Box.Run({QStringLiteral("target=") + sandbox.Box.Target()});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Shown(QStringLiteral("message 140")));
    EXPECT_EQ(TreeFingerprint(sandbox.Outside), outsideBefore);
    EXPECT_EQ(TreeFingerprint(sandbox.Box.Target()), targetBefore);
}

TEST(SetupHostile, UninstallDeletesNothingWhenTheScriptLeavesTheFolder)
{
    for (const char *entry : {",../outside/victim.txt", "x,out/victim.txt", ",,/tmp/zarn-setup-hostile",
                              "self/GOOD.TXT", "victim-link", "real/up/sub/deep.txt"}) {
        THostileSandbox sandbox;
        const QString installed = sandbox.Box.Target();
        sandbox.Box.PlaceSetup(installed);
        WriteFile(installed + QStringLiteral("/GOOD.TXT"), "good");
        WriteFile(installed + QStringLiteral("/SETUP.INI"),
                  Script({QStringLiteral("Language=2"), QStringLiteral("Title=T"), QStringLiteral("File 1=GOOD.TXT"),
                          QStringLiteral("File 2=") + QString::fromUtf8(entry)}));
        sandbox.Box.RecordInstallation(QStringLiteral("t"), installed);
        const QByteArray outsideBefore = TreeFingerprint(sandbox.Outside);
        const QByteArray installedBefore = TreeFingerprint(installed);
        const TSetupResult result = sandbox.Box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, installed);
        EXPECT_EQ(result.ExitCode, 1) << entry;
        EXPECT_TRUE(result.Shown(QStringLiteral("message 130"))) << entry;
        EXPECT_EQ(TreeFingerprint(sandbox.Outside), outsideBefore) << entry;
        EXPECT_EQ(TreeFingerprint(installed), installedBefore) << entry;
    }
}

namespace {

// User key paths that would put a settings file outside the settings folder,
// or name a store by a step out of it.
const char *const HostileUserKeys[] = {
    "Software\\..\\..\\victim-key",
    "Software\\Kelmar\\..\\..\\..\\victim-key",
    "Software/../../victim-key",
    "Software\\..\\Zarn",
    "Software\\Kelmar\\..",
    "Software\\Kelmar\\Zarn\\..\\..",
    "Software\\.\\Zarn",
    "Software\\Kelmar\\.",
    "\\Software\\Kelmar\\Zarn",
    "Software\\Kelmar\\Zarn\\",
    "Software\\\\Kelmar\\Zarn",
    "Software\\Kelmar\\\\Zarn",
    "Software\\Kelmar\\Zarn\\\\Sub",
    "/Software/Kelmar/Zarn",
    "Software/Kelmar/Zarn/",
};

} // namespace

TEST(SetupHostile, UserKeysThatLeaveTheSettingsFolderAreRefusedBeforeAnythingIsWritten)
{
    for (const char *key : HostileUserKeys) {
        for (const bool numbered : {false, true}) {
            TSetupSandbox box;
            box.Put(QStringLiteral("A.TXT"), "a");
            // Numbered, the bad key follows a good one: the script is refused as a whole.
            const QStringList keys = numbered
                                         ? QStringList{QStringLiteral("UserKey 1=Software\\Kelmar\\Good"),
                                                       QStringLiteral("UserName 1:1=X"),
                                                       QStringLiteral("UserValue 1:1=%s"),
                                                       QStringLiteral("UserKey 2=") + QString::fromUtf8(key),
                                                       QStringLiteral("UserName 2:1=X"),
                                                       QStringLiteral("UserValue 2:1=%s")}
                                         : QStringList{QStringLiteral("UserKey=") + QString::fromUtf8(key),
                                                       QStringLiteral("UserName 1=X"), QStringLiteral("UserValue 1=%s")};
            box.Put(QStringLiteral("SETUP.IN2"),
                    Script(keys + QStringList{QStringLiteral("Title=Hostile"), QStringLiteral("File 1=A.TXT")}));
            const QByteArray before = TreeFingerprint(box.Root());
            const TSetupResult result = box.Run({QStringLiteral("target=") + box.Target()});
            EXPECT_EQ(result.ExitCode, 1) << key << " " << numbered;
            EXPECT_TRUE(result.Shown(QStringLiteral("message 200"))) << key << " " << numbered;
            EXPECT_FALSE(result.Shown(QStringLiteral("finished"))) << key << " " << numbered;
            // Neither the settings, nor the target, nor anything beside them.
            EXPECT_EQ(TreeFingerprint(box.Root()).toStdString(), before.toStdString()) << key << " " << numbered;
        }
    }
}

TEST(SetupHostile, UninstallWithAnUnusableUserKeyRemovesNothing)
{
    for (const char *key : {"Software\\..\\..\\victim-key", "Software\\Kelmar\\Zarn\\"}) {
        TSetupSandbox box;
        const QString installed = box.Target();
        box.PlaceSetup(installed);
        WriteFile(installed + QStringLiteral("/A.TXT"), "a");
        WriteFile(installed + QStringLiteral("/SETUP.INI"),
                  Script({QStringLiteral("Language=2"), QStringLiteral("Title=T"),
                          QStringLiteral("UserKey=") + QString::fromUtf8(key), QStringLiteral("UserName 1=X"),
                          QStringLiteral("File 1=A.TXT")}));
        // The stores such a key would name, each with the one value the script lists.
        WriteFile(box.Home() + QStringLiteral("/...conf"), "[General]\nX=1\n");
        WriteFile(box.Config() + QStringLiteral("/Kelmar/Zarn.conf"), "[General]\nX=1\n");
        box.RecordInstallation(QString::fromUtf8(key).contains(QLatin1String("victim")) ? QStringLiteral("victim-key")
                                                                                        : QStringLiteral("zarn"),
                               installed);
        const QByteArray before = TreeFingerprint(box.Root());
        const TSetupResult result = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, installed);
        EXPECT_EQ(result.ExitCode, 1) << key;
        EXPECT_TRUE(result.Shown(QStringLiteral("message 200"))) << key;
        EXPECT_EQ(TreeFingerprint(box.Root()).toStdString(), before.toStdString()) << key;
    }
}

TEST(SetupHostile, PlainUserKeysStillWriteTheirStores)
{
    struct TCase
    {
        const char *Key;
        const char *File;
        const char *Value;
    };
    const TCase cases[] = {
        {"Software\\Kelmar\\Zarn", "/Kelmar/Zarn.conf", "X"},
        {"Software/Kelmar/Zarn", "/Kelmar/Zarn.conf", "X"},
        {"software\\Kelmar\\Zarn\\Sub\\Deeper", "/Kelmar/Zarn.conf", "Sub/Deeper/X"},
        {"Software\\Kel.mar\\Zarn..Test", "/Kel.mar/Zarn..Test.conf", "X"},
    };
    for (const TCase &c : cases) {
        TSetupSandbox box;
        box.Put(QStringLiteral("A.TXT"), "a");
        box.Put(QStringLiteral("SETUP.IN2"),
                Script({QStringLiteral("UserKey=") + QString::fromUtf8(c.Key), QStringLiteral("UserName 1=X"),
                        QStringLiteral("UserValue 1=%s"), QStringLiteral("File 1=A.TXT")}));
        const TSetupResult result = box.Run({QStringLiteral("target=") + box.Target()});
        EXPECT_EQ(result.ExitCode, 0) << c.Key;
        const QSettings store(box.Config() + QString::fromUtf8(c.File), QSettings::IniFormat);
        EXPECT_EQ(store.value(QString::fromUtf8(c.Value)).toString(), box.Target()) << c.Key;
    }
}

TEST(SetupHostile, LinksAndPathsLeavingTheSourceAreRefusedWithTheirReason)
{
    struct TCase
    {
        const char *Entry;
        const char *Shown;
        const char *Reason;
    };
    const TCase cases[] = {
        {"LINK.TXT", "Unable to read file 'LINK.TXT'.", "It is a symbolic link; Setup installs only regular files."},
        {"linked/SECRET.TXT,S.TXT", "Unable to read file 'linked/SECRET.TXT'.", "It is a symbolic link"},
        {"../outside/victim.txt,V.TXT", "Unable to read file '../outside/victim.txt'.", "Its path leaves its folder"},
        {"/etc/hostname,V.TXT", "Unable to read file '/etc/hostname'.", "Its path leaves its folder"},
        {"GOOD.TXT,../V.TXT", "Unable to write file '../V.TXT'.", "Its path leaves its folder"},
    };
    for (const TCase &c : cases) {
        THostileSandbox sandbox;
        QFile::link(sandbox.Outside + QStringLiteral("/victim.txt"),
                    sandbox.Box.Distribution() + QStringLiteral("/LINK.TXT"));
        WriteFile(sandbox.Outside + QStringLiteral("/secret/SECRET.TXT"), "secret");
        QFile::link(sandbox.Outside + QStringLiteral("/secret"), sandbox.Box.Distribution() + QStringLiteral("/linked"));
        sandbox.Box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("File 1=GOOD.TXT"),
                                                             QStringLiteral("File 2=") + QString::fromUtf8(c.Entry)}));
        const QByteArray targetBefore = TreeFingerprint(sandbox.Box.Target());
        const TSetupResult result = sandbox.Box.Run({QStringLiteral("target=") + sandbox.Box.Target()});
        EXPECT_EQ(result.ExitCode, 1) << c.Entry;
        EXPECT_TRUE(result.Shown(QString::fromUtf8(c.Shown))) << c.Entry << "\n"
                                                              << result.Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(result.Shown(QString::fromUtf8(c.Reason))) << c.Entry << "\n"
                                                               << result.Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(result.Shown(QStringLiteral("message 140"))) << c.Entry;
        EXPECT_EQ(TreeFingerprint(sandbox.Box.Target()), targetBefore) << c.Entry;
    }
}
