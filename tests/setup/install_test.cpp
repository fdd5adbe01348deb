// The real zarn-setup run with answers instead of dialogs: choosing the
// script and language, the target checks, the file entries, the version
// question, the settings it writes, uninstalling (twice), and Launch.
#include "support/SetupFixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

namespace {

QString TargetAnswer(const TSetupSandbox &box)
{
    return QStringLiteral("target=") + box.Target();
}

bool Exists(const QString &path)
{
    return QFileInfo::exists(path);
}

} // namespace

TEST(SetupInstall, OnlyTheEnglishScriptInstallsInEnglishWithoutAsking)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("Title=Zarn"), QStringLiteral("File 1=A.TXT")}));
    box.Put(QStringLiteral("A.TXT"), "a");
    const TSetupResult result = box.Run({TargetAnswer(box)});
    EXPECT_EQ(result.ExitCode, 0) << result.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(result.Shown(QStringLiteral("language dialog")));
    EXPECT_TRUE(result.Shown(QStringLiteral("target dialog 2:")));
    EXPECT_TRUE(result.Shown(QStringLiteral("finished 2")));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/A.TXT")), QByteArray("a"));
}

TEST(SetupInstall, LanguageInSetupIniFixesItAndTheScript)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"), Script({QStringLiteral("Language=3"), QStringLiteral("File 1=FR.TXT")}));
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("File 1=EN.TXT")}));
    box.Put(QStringLiteral("SETUP.IN3"), Script({QStringLiteral("File 1=EN.TXT")}));
    box.Put(QStringLiteral("FR.TXT"), "fr");
    const TSetupResult result = box.Run({TargetAnswer(box)});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_FALSE(result.Shown(QStringLiteral("language dialog")));
    EXPECT_TRUE(result.Shown(QStringLiteral("target dialog 3:")));
    EXPECT_TRUE(Exists(box.Target() + QStringLiteral("/FR.TXT")));
    EXPECT_FALSE(Exists(box.Target() + QStringLiteral("/EN.TXT")));

    // Cancelled, it says so in French.
    const TSetupResult cancelled = box.Run({QStringLiteral("target=cancel")});
    EXPECT_EQ(cancelled.ExitCode, 1);
    EXPECT_TRUE(
        cancelled.Shown(QStringLiteral("message 140 language 3 [Erreur d'installation]: Installation annulée.")));
}

TEST(SetupInstall, TheLanguageDialogOffersTheScriptsThatExist)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.IN4"), Script({}));
    box.Put(QStringLiteral("SETUP.IN6"), Script({}));
    const TSetupResult exited = box.Run({QStringLiteral("language=exit:6")});
    EXPECT_EQ(exited.ExitCode, 1);
    EXPECT_TRUE(exited.Shown(QStringLiteral("language dialog: 4 6")));
    EXPECT_TRUE(exited.Shown(QStringLiteral("message 140 language 6 [Error de instalación]: Instalación cancelada.")));

    const TSetupResult chosen = box.Run({QStringLiteral("language=6"), TargetAnswer(box)});
    EXPECT_EQ(chosen.ExitCode, 0);
    EXPECT_TRUE(chosen.Shown(QStringLiteral("target dialog 6:")));

    // A language preset on the command line whose script is missing: message 150 in German.
    const TSetupResult missing = box.Run({}, {QStringLiteral("2")});
    EXPECT_EQ(missing.ExitCode, 1);
    EXPECT_TRUE(
        missing.Shown(QStringLiteral("message 150 language 1 [Setup-Fehler]: 'SETUP.IN2' wurde nicht gefunden")));
}

TEST(SetupInstall, NoScriptAtAllIsReportedInGerman)
{
    TSetupSandbox box;
    const TSetupResult result = box.Run({});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Shown(QStringLiteral("message 150 language 1")));
}

TEST(SetupInstall, DriveStyleAndEmptyTargetsAreRefusedAndAskedAgain)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("Output Dir=%s/Zarn")}));
    const TSetupResult result =
        box.Run({QStringLiteral("target=C:"), QStringLiteral("target="), QStringLiteral("target=C:\\Kelmar"),
                 QStringLiteral("target=relative/dir"), TargetAnswer(box) + QStringLiteral("///")});
    EXPECT_EQ(result.ExitCode, 0);
    EXPECT_EQ(result.Count(QStringLiteral("message 110 language 2 [Setup error]: Cannot create directory")), 4);
    EXPECT_TRUE(result.Shown(QStringLiteral("Cannot create directory 'C:'.")));
    EXPECT_TRUE(result.Shown(QStringLiteral("Cannot create directory ''.")));
    EXPECT_EQ(result.Count(QStringLiteral("target dialog 2:")), 5);
    EXPECT_TRUE(result.Lines.value(1).endsWith(QStringLiteral("/Kelmar/Zarn"))) << result.Lines.value(1).toStdString();
    EXPECT_TRUE(QFileInfo(box.Target()).isDir());

    // A target under a file cannot be created: refused, and with no answer left, cancelled.
    WriteFile(box.Root() + QStringLiteral("/file"), "x");
    const TSetupResult blocked = box.Run({QStringLiteral("target=") + box.Root() + QStringLiteral("/file/sub")});
    EXPECT_EQ(blocked.ExitCode, 1);
    EXPECT_TRUE(blocked.Shown(QStringLiteral("message 110")));
    EXPECT_TRUE(blocked.Shown(QStringLiteral("message 140")));
}

TEST(SetupInstall, FileEntriesDeleteExpandCopyAndIgnore)
{
    TSetupSandbox box;
    const QByteArray program = MinimalProgram(0x00010000, 0).repeated(4);
    box.Put(QStringLiteral("SETUP.IN2"),
            Script({QStringLiteral("File 1=,OLD.DLL"), QStringLiteral("File 2=A.EX_,A.EXE"),
                    QStringLiteral("File 4=B.TX_"), QStringLiteral("File 5=PLAIN.TXT,HELP\\sub\\PLAIN.TXT"),
                    QStringLiteral("File 6=,,KEEP.TXT"), QStringLiteral("File 7=run.sh")}));
    box.Put(QStringLiteral("A.EX_"), SzddCompress(program));
    box.Put(QStringLiteral("B.TX_"), SzddCompress("text text text text"));
    box.Put(QStringLiteral("PLAIN.TXT"), "plain");
    box.Put(QStringLiteral("run.sh"), "#!/bin/sh\n");
    QFile::setPermissions(box.Distribution() + QStringLiteral("/run.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    WriteFile(box.Target() + QStringLiteral("/OLD.DLL"), "old");
    WriteFile(box.Target() + QStringLiteral("/KEEP.TXT"), "keep");
    const TSetupResult result = box.Run({TargetAnswer(box)});
    EXPECT_EQ(result.ExitCode, 0) << result.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Exists(box.Target() + QStringLiteral("/OLD.DLL")));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/A.EXE")), program);
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/B.TX_")), QByteArray("text text text text"));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/HELP/sub/PLAIN.TXT")), QByteArray("plain"));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/KEEP.TXT")), QByteArray("keep"));
    EXPECT_TRUE(QFileInfo(box.Target() + QStringLiteral("/run.sh")).isExecutable());
    EXPECT_FALSE(QFileInfo(box.Target() + QStringLiteral("/A.EXE")).isExecutable());
    EXPECT_TRUE(result.Shown(QStringLiteral("copying: HELP\\sub\\PLAIN.TXT")));
    // Nothing half-written is left beside the files.
    EXPECT_EQ(QDir(box.Target()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral(".setup-")).size(), 0);
}

TEST(SetupInstall, AMissingSourceCancelsWithMessage120)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("File 1=GONE.TXT"), QStringLiteral("File 2=B.TXT")}));
    box.Put(QStringLiteral("B.TXT"), "b");
    const TSetupResult result = box.Run({TargetAnswer(box)});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Shown(QStringLiteral("message 120 language 2 [Setup error]: Unable to read file '")));
    EXPECT_TRUE(result.Shown(QStringLiteral("message 140")));
    EXPECT_FALSE(Exists(box.Target() + QStringLiteral("/B.TXT")));
}

TEST(SetupInstall, AnOlderProgramAsksOnceAndNoCancels)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("File 1=ONE.EXE"), QStringLiteral("File 2=TWO.EXE"),
                                                 QStringLiteral("File 3=THREE.exe")}));
    box.Put(QStringLiteral("ONE.EXE"), MinimalProgram(0x00010000, 0));
    box.Put(QStringLiteral("TWO.EXE"), MinimalProgram(0x00010000, 0));
    box.Put(QStringLiteral("THREE.exe"), MinimalProgramWithoutVersion());
    const QByteArray newer = MinimalProgram(0x00020000, 0);
    for (const char *name : {"/ONE.EXE", "/TWO.EXE", "/THREE.exe"})
        WriteFile(box.Target() + QString::fromLatin1(name), newer);

    const TSetupResult refused = box.Run({TargetAnswer(box), QStringLiteral("answer=no")});
    EXPECT_EQ(refused.ExitCode, 1);
    EXPECT_EQ(refused.Count(QStringLiteral("message 190 language 2")), 1);
    EXPECT_TRUE(refused.Shown(QStringLiteral("ONE.EXE' is older than the version of the file already installed")));
    EXPECT_TRUE(refused.Shown(QStringLiteral("message 140")));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/ONE.EXE")), newer);

    const TSetupResult agreed = box.Run({TargetAnswer(box), QStringLiteral("answer=yes")});
    EXPECT_EQ(agreed.ExitCode, 0);
    EXPECT_EQ(agreed.Count(QStringLiteral("message 190")), 1);
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/TWO.EXE")), MinimalProgram(0x00010000, 0));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/THREE.exe")), MinimalProgramWithoutVersion());

    // A program without a version over one with a version counts as older.
    WriteFile(box.Target() + QStringLiteral("/THREE.exe"), newer);
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("File 1=THREE.exe")}));
    const TSetupResult unversioned = box.Run({TargetAnswer(box)});
    EXPECT_EQ(unversioned.ExitCode, 1);
    EXPECT_TRUE(unversioned.Shown(QStringLiteral("THREE.exe' is older")));
}

TEST(SetupInstall, UserKeysUninstallEntryFileTypesAndMenu)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"),
            Script({QStringLiteral("Title=Zarn Test"), QStringLiteral("Language=2"),
                    QStringLiteral("UserKey=Software\\Kelmar\\ZarnTest"), QStringLiteral("UserName 1=COM"),
                    QStringLiteral("UserValue 1=COM2"), QStringLiteral("UserName 3=Directory"),
                    QStringLiteral("UserValue 3="), QStringLiteral("Directory=%s"), QStringLiteral("ClassKey 1=.ovx"),
                    QStringLiteral("ClassValue 1:1=Zarn.Measurement"), QStringLiteral("ClassKey 2=Zarn.Measurement"),
                    QStringLiteral("ClassValue 2:1=Zarn measurement"),
                    QStringLiteral("ClassKey 3=Zarn.Measurement\\shell\\open\\command"),
                    QStringLiteral("ClassValue 3:1=%s\\zarn \"%1\""), QStringLiteral("Group=Kelmar"),
                    QStringLiteral("Program 1=%s\\zarn,Zarn"), QStringLiteral("File 1=SETUP.INI"),
                    QStringLiteral("File 2=zarn-setup"), QStringLiteral("File 3=zarn")}));
    box.Put(QStringLiteral("zarn"), "#!/bin/sh\n");
    const QString target = box.Root() + QStringLiteral("/with space $HOME");
    const TSetupResult result = box.Run({QStringLiteral("target=") + target});
    ASSERT_EQ(result.ExitCode, 0) << result.Lines.join(QLatin1Char('\n')).toStdString();

    const QSettings user(box.Config() + QStringLiteral("/Kelmar/ZarnTest.conf"), QSettings::IniFormat);
    EXPECT_EQ(user.value(QStringLiteral("COM")).toString(), QStringLiteral("COM2"));
    EXPECT_EQ(user.value(QStringLiteral("Directory")).toString(), target);
    const QSettings setup(box.Config() + QStringLiteral("/Kelmar/Setup.conf"), QSettings::IniFormat);
    EXPECT_EQ(setup.value(QStringLiteral("Uninstall/zarntest/DisplayName")).toString(), QStringLiteral("Zarn Test"));
    EXPECT_EQ(setup.value(QStringLiteral("Uninstall/zarntest/UninstallString")).toString(),
              QLatin1Char('"') + target + QStringLiteral("/zarn-setup\" u"));
    const QByteArray opener = ReadFile(box.Data() + QStringLiteral("/applications/setup-zarn-measurement.desktop"));
    EXPECT_TRUE(opener.contains("MimeType=application/x-zarn-measurement;"));
    EXPECT_TRUE(opener.contains("Exec=\"" + (target.toUtf8()).replace("$", "\\\\$") + "/zarn\" %f"))
        << opener.toStdString();
    EXPECT_TRUE(ReadFile(box.Data() + QStringLiteral("/mime/packages/setup-zarn-measurement.xml"))
                    .contains("<glob pattern=\"*.ovx\"/>"));
    const QByteArray menu = ReadFile(box.Data() + QStringLiteral("/applications/setup-kelmar-1-zarn.desktop"));
    EXPECT_TRUE(menu.contains("Name=Zarn\n"));
    EXPECT_TRUE(menu.contains("Categories=X-Setup-kelmar;"));
    EXPECT_TRUE(Exists(box.Config() + QStringLiteral("/menus/applications-merged/setup-kelmar.menu")));

    // A second installation proposes the folder of the first.
    const TSetupResult again = box.Run({QStringLiteral("target=cancel")});
    EXPECT_TRUE(again.Shown(QStringLiteral("target dialog 2: ") + target));

    // Uninstalling removes everything it made, and the folder with it.
    WriteFile(box.Config() + QStringLiteral("/Kelmar/ZarnTest.conf.keep"), "");
    const TSetupResult declined = box.Run({QStringLiteral("answer=no")}, {QStringLiteral("u")}, target);
    EXPECT_EQ(declined.ExitCode, 1);
    EXPECT_TRUE(Exists(target + QStringLiteral("/zarn")));
    const TSetupResult removed = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, target);
    EXPECT_EQ(removed.ExitCode, 0) << removed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(removed.Shown(
        QStringLiteral("message 170 language 2 [Uninstall]: Do you really want to uninstall 'Zarn Test'? -> yes")));
    EXPECT_FALSE(removed.Shown(QStringLiteral("message 180")));
    EXPECT_FALSE(Exists(target));
    EXPECT_FALSE(Exists(box.Config() + QStringLiteral("/Kelmar/ZarnTest.conf")));
    EXPECT_FALSE(Exists(box.Config() + QStringLiteral("/Kelmar/Setup.conf")));
    EXPECT_FALSE(Exists(box.Data() + QStringLiteral("/applications/setup-zarn-measurement.desktop")));
    EXPECT_FALSE(Exists(box.Data() + QStringLiteral("/mime/packages/setup-zarn-measurement.xml")));
    EXPECT_FALSE(Exists(box.Data() + QStringLiteral("/applications/setup-kelmar-1-zarn.desktop")));
    EXPECT_FALSE(Exists(box.Config() + QStringLiteral("/menus/applications-merged/setup-kelmar.menu")));
}

TEST(SetupInstall, UserKeysAreRemovedOnlyWhereTheyBecameEmpty)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"),
            Script({QStringLiteral("Title=T"), QStringLiteral("Language=2"),
                    QStringLiteral("UserKey=Software\\Kelmar\\Keep\\Sub"), QStringLiteral("UserName 1=Listed"),
                    QStringLiteral("UserValue 1=1"), QStringLiteral("File 1=SETUP.INI"),
                    QStringLiteral("File 2=zarn-setup")}));
    ASSERT_EQ(box.Run({TargetAnswer(box)}).ExitCode, 0);
    {
        QSettings other(box.Config() + QStringLiteral("/Kelmar/Keep.conf"), QSettings::IniFormat);
        other.setValue(QStringLiteral("Mine"), 5);
    }
    ASSERT_EQ(box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target()).ExitCode, 0);
    const QSettings after(box.Config() + QStringLiteral("/Kelmar/Keep.conf"), QSettings::IniFormat);
    EXPECT_EQ(after.value(QStringLiteral("Mine")).toInt(), 5);
    EXPECT_FALSE(after.contains(QStringLiteral("Sub/Listed")));
    EXPECT_TRUE(after.childGroups().isEmpty());
}

TEST(SetupInstall, NoUninstallEntryForUninstallZeroOrAnEmptyTitle)
{
    for (const QStringList &lines : {QStringList{QStringLiteral("Title=T"), QStringLiteral("Uninstall=0")},
                                     QStringList{QStringLiteral("Title=")}}) {
        TSetupSandbox box;
        box.Put(QStringLiteral("SETUP.IN2"), Script(lines + QStringList{QStringLiteral("UserKey=Software\\Kelmar\\T")}));
        ASSERT_EQ(box.Run({TargetAnswer(box)}).ExitCode, 0);
        const QSettings setup(box.Config() + QStringLiteral("/Kelmar/Setup.conf"), QSettings::IniFormat);
        EXPECT_TRUE(setup.childGroups().isEmpty()) << lines.join(QLatin1Char(' ')).toStdString();
    }
}

TEST(SetupInstall, UninstallingTwiceFindsNothingToDelete)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"),
            Script({QStringLiteral("Title=T"), QStringLiteral("Language=2"), QStringLiteral("File 1=SETUP.INI"),
                    QStringLiteral("File 2=zarn-setup"), QStringLiteral("File 3=A.TXT,dir\\A.TXT"),
                    QStringLiteral("File 4=B.TXT")}));
    box.Put(QStringLiteral("A.TXT"), "a");
    box.Put(QStringLiteral("B.TXT"), "b");
    ASSERT_EQ(box.Run({TargetAnswer(box)}).ExitCode, 0);
    const QByteArray script = ReadFile(box.Target() + QStringLiteral("/SETUP.INI"));
    ASSERT_EQ(box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target()).ExitCode, 0);
    EXPECT_FALSE(Exists(box.Target()));

    // Started again from a folder with only the script and the installer:
    // the record went with the first run, so nothing is installed there, and
    // nothing is deleted.
    box.PlaceSetup(box.Target());
    WriteFile(box.Target() + QStringLiteral("/SETUP.INI"), script);
    const TSetupResult second = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target());
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_TRUE(second.Shown(QStringLiteral("message 210 language 2 [Uninstall]: Nothing is installed in '")
                             + box.Target() + QStringLiteral("'.")));
    EXPECT_FALSE(second.Shown(QStringLiteral("message 180")));
    EXPECT_TRUE(Exists(box.Target() + QStringLiteral("/zarn-setup")));

    // Recorded again, the files that are missing are not reported.
    box.RecordInstallation(QStringLiteral("t"), box.Target());
    const TSetupResult recorded = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target());
    EXPECT_EQ(recorded.ExitCode, 0);
    EXPECT_FALSE(recorded.Shown(QStringLiteral("message 180")));

    // What exists but cannot be deleted (here a folder where a file was) is reported, and the rest goes on.
    box.PlaceSetup(box.Target());
    WriteFile(box.Target() + QStringLiteral("/SETUP.INI"), script);
    WriteFile(box.Target() + QStringLiteral("/B.TXT/inside"), "x");
    box.RecordInstallation(QStringLiteral("t"), box.Target());
    const TSetupResult third = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target());
    EXPECT_EQ(third.ExitCode, 0);
    EXPECT_EQ(third.Count(QStringLiteral("message 180 language 2 [Uninstall]: Cannot delete file '")), 1);
    EXPECT_TRUE(third.Shown(QStringLiteral("/B.TXT'. Please delete this file manually.")));
    EXPECT_FALSE(Exists(box.Target() + QStringLiteral("/zarn-setup")));
}

TEST(SetupInstall, UninstallWithoutALanguageIsReportedInGerman)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"), Script({QStringLiteral("Title=T")}));
    const TSetupResult result = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Shown(QStringLiteral("message 150 language 1 [Deinstallation]")));
}

TEST(SetupInstall, ARegistryWriteFailureEndsWithMessage200)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("ClassKey=.xyz"), QStringLiteral("ClassValue 1=X.Y"),
                                                 QStringLiteral("File 1=A.TXT")}));
    box.Put(QStringLiteral("A.TXT"), "a");
    WriteFile(box.Root() + QStringLiteral("/blocked"), "a file, not a folder");
    const TSetupResult result =
        box.Run({TargetAnswer(box)}, {}, QString(),
                {{QStringLiteral("XDG_CONFIG_HOME"), box.Root() + QStringLiteral("/blocked/config")}});
    EXPECT_EQ(result.ExitCode, 1);
    EXPECT_TRUE(result.Shown(QStringLiteral("message 200 language 2 [Setup error]: A registry write error occurred.")));
    EXPECT_FALSE(Exists(box.Target() + QStringLiteral("/A.TXT")));
}

TEST(SetupInstall, LaunchStartsTheProgramWithTheTargetAsData)
{
    TSetupSandbox box;
    const QString marker = box.Root() + QStringLiteral("/launched");
    box.Put(QStringLiteral("SETUP.IN2"),
            Script({QStringLiteral("File 1=show.sh"), QStringLiteral("Launch=%s/show.sh %s/a file"),
                    QStringLiteral("Help=%s\\HELP\\zarn.html")}));
    box.Put(QStringLiteral("show.sh"),
            (QStringLiteral("#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '") + marker + QStringLiteral("'\n")).toUtf8());
    QFile::setPermissions(box.Distribution() + QStringLiteral("/show.sh"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString target = box.Root() + QStringLiteral("/t; touch ") + box.Root() + QStringLiteral("/pwned");
    const TSetupResult result = box.Run({QStringLiteral("target=") + target});
    ASSERT_EQ(result.ExitCode, 0);
    EXPECT_TRUE(result.Shown(QStringLiteral("help: ") + target + QStringLiteral("/HELP/zarn.html")));
    for (int i = 0; i < 100 && !Exists(marker); ++i)
        QThread::msleep(100);
    EXPECT_EQ(QString::fromUtf8(ReadFile(marker)), QStringLiteral("1|") + target + QStringLiteral("/a file|"));
    EXPECT_FALSE(Exists(box.Root() + QStringLiteral("/pwned")));
}

TEST(SetupInstall, AProgramThatIsRunningIsReplaced)
{
    // Writing into a running program's file fails on Linux ("text file busy");
    // the new file takes its place instead, and the running one goes on.
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("File 1=sleeper")}));
    box.Put(QStringLiteral("sleeper"), ReadFile(QStringLiteral("/bin/sleep")));
    QFile::setPermissions(box.Distribution() + QStringLiteral("/sleeper"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_EQ(box.Run({TargetAnswer(box)}).ExitCode, 0);
    QProcess running;
    running.start(box.Target() + QStringLiteral("/sleeper"), {QStringLiteral("30")});
    ASSERT_TRUE(running.waitForStarted());
    box.Put(QStringLiteral("sleeper"), ReadFile(QStringLiteral("/bin/sleep")) + QByteArray("new"));
    const TSetupResult result = box.Run({TargetAnswer(box)});
    EXPECT_EQ(result.ExitCode, 0) << result.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(ReadFile(box.Target() + QStringLiteral("/sleeper")).endsWith("new"));
    EXPECT_EQ(running.state(), QProcess::Running);
    running.kill();
    running.waitForFinished();
}

TEST(SetupInstall, AnsweredRunsNeedNoDisplay)
{
    // No display and no platform chosen: with answers given, neither the
    // installation nor the uninstallation opens a window.
    const QMap<QString, QString> noDisplay = {{QStringLiteral("QT_QPA_PLATFORM"), QString()},
                                              {QStringLiteral("DISPLAY"), QString()},
                                              {QStringLiteral("WAYLAND_DISPLAY"), QString()}};
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"),
            Script({QStringLiteral("Title=T"), QStringLiteral("Language=2"),
                    QStringLiteral("UserKey=Software\\Kelmar\\T"), QStringLiteral("File 1=SETUP.INI"),
                    QStringLiteral("File 2=zarn-setup"), QStringLiteral("File 3=A.TXT")}));
    box.Put(QStringLiteral("A.TXT"), "a");
    const TSetupResult installed = box.Run({TargetAnswer(box)}, {}, QString(), noDisplay);
    ASSERT_EQ(installed.ExitCode, 0) << installed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(installed.Shown(QStringLiteral("finished 2")));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/A.TXT")), QByteArray("a"));
    const TSetupResult removed = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target(), noDisplay);
    EXPECT_EQ(removed.ExitCode, 0) << removed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Exists(box.Target()));
}

TEST(SetupInstall, UninstallTouchesOnlyTheFolderTheRecordNames)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"),
            Script({QStringLiteral("Title=T"), QStringLiteral("Language=2"), QStringLiteral("Group=Kelmar"),
                    QStringLiteral("Program 1=%s/A.TXT,A"), QStringLiteral("File 1=SETUP.INI"),
                    QStringLiteral("File 2=zarn-setup"), QStringLiteral("File 3=A.TXT")}));
    box.Put(QStringLiteral("A.TXT"), "a");

    // Nothing installed anywhere: the distribution folder stays as it is.
    const QByteArray distribution = TreeFingerprint(box.Distribution());
    const TSetupResult nowhere = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")});
    EXPECT_EQ(nowhere.ExitCode, 1);
    EXPECT_TRUE(nowhere.Shown(QStringLiteral("message 210 language 2 [Uninstall]: Nothing is installed in '")
                              + box.Distribution() + QStringLiteral("'.")));
    EXPECT_FALSE(nowhere.Shown(QStringLiteral("message 170")));
    EXPECT_EQ(TreeFingerprint(box.Distribution()), distribution);

    // Installed elsewhere: neither the distribution nor the installation changes.
    ASSERT_EQ(box.Run({TargetAnswer(box)}).ExitCode, 0);
    const QByteArray home = TreeFingerprint(box.Home());
    const QByteArray installed = TreeFingerprint(box.Target());
    const TSetupResult elsewhere = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")});
    EXPECT_EQ(elsewhere.ExitCode, 1);
    EXPECT_TRUE(elsewhere.Shown(QStringLiteral("message 210")));
    EXPECT_EQ(TreeFingerprint(box.Distribution()), distribution);
    EXPECT_EQ(TreeFingerprint(box.Target()), installed);
    EXPECT_EQ(TreeFingerprint(box.Home()), home);

    // A copy of the installed folder is no installation either; the folder itself is.
    const QString copy = box.Root() + QStringLiteral("/copy");
    box.PlaceSetup(copy);
    WriteFile(copy + QStringLiteral("/SETUP.INI"), ReadFile(box.Target() + QStringLiteral("/SETUP.INI")));
    WriteFile(copy + QStringLiteral("/A.TXT"), "a");
    EXPECT_EQ(box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, copy).ExitCode, 1);
    EXPECT_TRUE(Exists(copy + QStringLiteral("/A.TXT")));
    const TSetupResult removed = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target());
    EXPECT_EQ(removed.ExitCode, 0) << removed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Exists(box.Target()));
    EXPECT_EQ(TreeFingerprint(box.Distribution()), distribution);
}

namespace {

// Every entry below `folder`, relative to it (hidden ones included).
QStringList EntriesBelow(const QString &folder)
{
    QStringList entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(QDir(folder).relativeFilePath(it.next()));
    entries.sort();
    return entries;
}

QByteArray RegisteringScript()
{
    return Script(
        {QStringLiteral("Title=T"), QStringLiteral("Language=2"), QStringLiteral("UserKey=Software\\Kelmar\\T"),
         QStringLiteral("UserName 1=Directory"), QStringLiteral("UserValue 1=%s"), QStringLiteral("ClassKey 1=.tst"),
         QStringLiteral("ClassValue 1:1=T.File"), QStringLiteral("ClassKey 2=T.File\\shell\\open\\command"),
         QStringLiteral("ClassValue 2:1=%s\\A.TXT \"%1\""), QStringLiteral("Group=Kelmar"),
         QStringLiteral("Program 1=%s\\A.TXT,A"), QStringLiteral("File 1=SETUP.INI"), QStringLiteral("File 2=zarn-setup"),
         QStringLiteral("File 3=A.TXT"), QStringLiteral("File 4=BIG.BIN,sub\\BIG.BIN"), QStringLiteral("File 5=C.TXT")});
}

} // namespace

TEST(SetupInstall, AnInterruptedInstallationLeavesNoPartialFileAndNoRegistration)
{
    for (const QString &signal : {QString(), QStringLiteral(":INT")}) {
        SCOPED_TRACE(signal.toStdString());
        TSetupSandbox box;
        box.Put(QStringLiteral("SETUP.INI"), RegisteringScript());
        box.Put(QStringLiteral("A.TXT"), "a");
        box.Put(QStringLiteral("BIG.BIN"), QByteArray(4 << 20, 'b'));
        box.Put(QStringLiteral("C.TXT"), "c");
        const TSetupResult result = box.Run({TargetAnswer(box), QStringLiteral("interrupt=sub\\BIG.BIN") + signal});
        EXPECT_EQ(result.ExitCode, -1) << "ended by the signal";
        EXPECT_TRUE(result.Shown(QStringLiteral("copying: sub\\BIG.BIN")));
        // The files copied before stay; the one being written does not, in
        // neither form; nothing outside the target names any of them.
        EXPECT_EQ(EntriesBelow(box.Target()).join(QLatin1Char(' ')).toStdString(), "A.TXT SETUP.INI sub zarn-setup");
        EXPECT_EQ(EntriesBelow(box.Home()).join(QLatin1Char(' ')).toStdString(), "");
    }
}

TEST(SetupInstall, PartialFilesOfEndedInstallersAreRemovedByTheNextOne)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"), RegisteringScript());
    box.Put(QStringLiteral("A.TXT"), "a");
    box.Put(QStringLiteral("BIG.BIN"), "big");
    box.Put(QStringLiteral("C.TXT"), "c");
    // One left by an installer that is gone, one of a process that still
    // runs (this one), and one that only looks alike.
    QProcess ended;
    ended.start(QStringLiteral("/bin/cat"));
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 endedPid = ended.processId();
    ended.closeWriteChannel();
    ASSERT_TRUE(ended.waitForFinished());
    const QString gone = box.Target() + QStringLiteral("/sub/.BIG.BIN.setup-") + QString::number(endedPid);
    const QString running =
        box.Target() + QStringLiteral("/sub/.BIG.BIN.setup-") + QString::number(QCoreApplication::applicationPid());
    const QString other = box.Target() + QStringLiteral("/sub/.BIG.BIN.setup-notes");
    for (const QString &file : {gone, running, other})
        ASSERT_TRUE(WriteFile(file, "partial"));
    const TSetupResult result = box.Run({TargetAnswer(box)});
    ASSERT_EQ(result.ExitCode, 0) << result.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(Exists(gone));
    EXPECT_TRUE(Exists(running));
    EXPECT_TRUE(Exists(other));
    EXPECT_EQ(ReadFile(box.Target() + QStringLiteral("/sub/BIG.BIN")), QByteArray("big"));
}

namespace {

// A script that makes everything an installation can make outside its
// folder: settings, a file type, a menu group.
QByteArray DesktopScript()
{
    return Script({QStringLiteral("Title=Zarn Test"), QStringLiteral("Language=2"),
                   QStringLiteral("UserKey=Software\\Kelmar\\ZarnTest"), QStringLiteral("UserName 1=COM"),
                   QStringLiteral("UserValue 1=COM2"), QStringLiteral("ClassKey 1=.ovx"),
                   QStringLiteral("ClassValue 1:1=Zarn.Measurement"), QStringLiteral("ClassKey 2=Zarn.Measurement"),
                   QStringLiteral("ClassValue 2:1=Zarn measurement"),
                   QStringLiteral("ClassKey 3=Zarn.Measurement\\shell\\open\\command"),
                   QStringLiteral("ClassValue 3:1=%s\\zarn \"%1\""), QStringLiteral("Group=Kelmar"),
                   QStringLiteral("Program 1=%s\\zarn,Zarn"), QStringLiteral("File 1=SETUP.INI"),
                   QStringLiteral("File 2=zarn-setup"), QStringLiteral("File 3=zarn")});
}

QByteArray MimePackage(const QString &type, const QString &glob)
{
    return QStringLiteral(
               "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
               "<mime-type type=\"%1\"><comment>x</comment><glob pattern=\"%2\"/></mime-type></mime-info>\n")
        .arg(type, glob)
        .toUtf8();
}

} // namespace

// With the desktop's tools as this machine has them, and with an
// update-desktop-database that leaves its cache in the folder of entries, as
// desktop-file-utils does.
TEST(SetupInstall, UninstallingLeavesACleanHomeAsItWas)
{
    for (const bool desktopDatabase : {false, true}) {
        TSetupSandbox box;
        box.Put(QStringLiteral("SETUP.INI"), DesktopScript());
        box.Put(QStringLiteral("zarn"), "#!/bin/sh\n");
        QMap<QString, QString> environment;
        if (desktopDatabase) {
            const QString tools = box.Root() + QStringLiteral("/tools");
            ASSERT_TRUE(QDir().mkpath(tools));
            const QString tool = tools + QStringLiteral("/update-desktop-database");
            QFile script(tool);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\necho '[MIME Cache]' > \"$1/mimeinfo.cache\"\n");
            script.close();
            ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            environment.insert(QStringLiteral("PATH"), tools + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        }
        const QByteArray before = TreeFingerprint(box.Home());
        const QString target = box.Home() + QStringLiteral("/.local/opt/Kelmar/Zarn");
        ASSERT_EQ(box.Run({QStringLiteral("target=") + target}, {}, {}, environment).ExitCode, 0);
        ASSERT_TRUE(Exists(box.Data() + QStringLiteral("/mime/packages/setup-zarn-measurement.xml")));
        ASSERT_TRUE(Exists(box.Data() + QStringLiteral("/desktop-directories/setup-kelmar.directory")));
        EXPECT_EQ(Exists(box.Data() + QStringLiteral("/applications/mimeinfo.cache")), desktopDatabase);
        const TSetupResult removed = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, target, environment);
        ASSERT_EQ(removed.ExitCode, 0) << removed.Lines.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(TreeFingerprint(box.Home()), before) << "with update-desktop-database: " << desktopDatabase;
    }
}

TEST(SetupInstall, UninstallingKeepsFoldersAndFileTypesThatWereThereBefore)
{
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"), DesktopScript());
    box.Put(QStringLiteral("zarn"), "#!/bin/sh\n");
    const QStringList folders{box.Home() + QStringLiteral("/.local/opt"),
                              box.Data() + QStringLiteral("/desktop-directories"),
                              box.Data() + QStringLiteral("/applications"),
                              box.Config() + QStringLiteral("/menus/applications-merged")};
    for (const QString &folder : folders)
        ASSERT_TRUE(QDir().mkpath(folder));
    WriteFile(box.Data() + QStringLiteral("/mime/packages/other.xml"),
              MimePackage(QStringLiteral("application/x-other"), QStringLiteral("*.oth")));
    const QString target = box.Home() + QStringLiteral("/.local/opt/Kelmar/Zarn");
    ASSERT_EQ(box.Run({QStringLiteral("target=") + target}).ExitCode, 0);
    ASSERT_EQ(box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, target).ExitCode, 0);
    for (const QString &folder : folders)
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    EXPECT_FALSE(Exists(box.Home() + QStringLiteral("/.local/opt/Kelmar")));
    EXPECT_TRUE(Exists(box.Data() + QStringLiteral("/mime/packages/other.xml")));
    // The database is made again from what is left: the other type, not Zarn's.
    const QByteArray globs = ReadFile(box.Data() + QStringLiteral("/mime/globs2"));
    EXPECT_TRUE(globs.contains("*.oth"));
    EXPECT_FALSE(globs.contains("*.ovx"));
}

TEST(SetupInstall, AFileTypeDatabaseOthersCameToUseStays)
{
    // The installation made the database, but another package joined it since.
    TSetupSandbox box;
    box.Put(QStringLiteral("SETUP.INI"), DesktopScript());
    box.Put(QStringLiteral("zarn"), "#!/bin/sh\n");
    const QString target = box.Home() + QStringLiteral("/.local/opt/Kelmar/Zarn");
    ASSERT_EQ(box.Run({QStringLiteral("target=") + target}).ExitCode, 0);
    WriteFile(box.Data() + QStringLiteral("/mime/packages/later.xml"),
              MimePackage(QStringLiteral("application/x-later"), QStringLiteral("*.lat")));
    ASSERT_EQ(box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, target).ExitCode, 0);
    EXPECT_TRUE(Exists(box.Data() + QStringLiteral("/mime/packages/later.xml")));
    const QByteArray globs = ReadFile(box.Data() + QStringLiteral("/mime/globs2"));
    EXPECT_TRUE(globs.contains("*.lat"));
    EXPECT_FALSE(globs.contains("*.ovx"));
    // The menu folders it made are empty again and go.
    EXPECT_FALSE(Exists(box.Data() + QStringLiteral("/desktop-directories")));
    EXPECT_FALSE(Exists(box.Config() + QStringLiteral("/menus")));
    EXPECT_FALSE(Exists(box.Home() + QStringLiteral("/.local/opt")));
}
