// A script that names anything outside the target directory is refused as a
// whole before anything changes: every such entry, alone or all together,
// leaves the target empty and a tree outside it exactly as it was.
#include "support/SetupFixtures.h"

#include <QDir>
#include <QFile>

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
    for (const char *entry : {",../outside/victim.txt", "x,out/victim.txt", ",,/tmp/zarn-setup-hostile", "self/GOOD.TXT",
                              "victim-link", "real/up/sub/deep.txt"}) {
        THostileSandbox sandbox;
        const QString installed = sandbox.Box.Target();
        sandbox.Box.PlaceSetup(installed);
        WriteFile(installed + QStringLiteral("/GOOD.TXT"), "good");
        WriteFile(installed + QStringLiteral("/SETUP.INI"),
                  Script({QStringLiteral("Language=2"), QStringLiteral("Title=T"), QStringLiteral("File 1=GOOD.TXT"),
                          QStringLiteral("File 2=") + QString::fromUtf8(entry)}));
        const QByteArray outsideBefore = TreeFingerprint(sandbox.Outside);
        const QByteArray installedBefore = TreeFingerprint(installed);
        const TSetupResult result = sandbox.Box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, installed);
        EXPECT_EQ(result.ExitCode, 1) << entry;
        EXPECT_TRUE(result.Shown(QStringLiteral("message 130"))) << entry;
        EXPECT_EQ(TreeFingerprint(sandbox.Outside), outsideBefore) << entry;
        EXPECT_EQ(TreeFingerprint(installed), installedBefore) << entry;
    }
}
