// Zarn's own SETUP.INI, installed from a distribution folder of the built
// programs and uninstalled again: every file lands in the folder, every
// program runs from there, the menu and the .ovx type point at them, and
// uninstalling leaves nothing behind.
#include "support/SetupFixtures.h"

#include "ToolPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>

#include <gtest/gtest.h>

namespace {

struct TProgramRun
{
    int ExitCode = -1;
    QByteArray Output;
};

// Runs an installed program from its folder with a home of its own.
TProgramRun RunInstalled(const TSetupSandbox &box, const QString &program, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), box.Home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), box.Config());
    env.insert(QStringLiteral("XDG_DATA_HOME"), box.Data());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZARN_INSTANCE_GROUP"),
               QStringLiteral("zarn-script-%1").arg(QCoreApplication::applicationPid()));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(box.Root());
    process.start(box.Target() + QLatin1Char('/') + program, arguments);
    TProgramRun run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Output = process.readAll();
    return run;
}

QStringList FilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace

TEST(ZarnScript, InstallsAndUninstallsZarn)
{
    TSetupSandbox box;
    const QString source = QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/../..");
    ASSERT_TRUE(QFile::copy(source + QStringLiteral("/resources/setup/SETUP.INI"),
                            box.Distribution() + QStringLiteral("/SETUP.INI")));
    // The programs of the distribution folder (target zarn-distribution).
    const QMap<QString, QString> programs = {{QStringLiteral("zarn"), ToolPath("ZARN", ZARN_PATH)},
                                             {QStringLiteral("zarn-sim"), ToolPath("ZARN_SIM", ZARN_SIM_PATH)},
                                             {QStringLiteral("zarn-cli"), ToolPath("ZARN_CLI", ZARN_CLI_PATH)},
                                             {QStringLiteral("zarn-cli-picture"),
                                              ToolPath("ZARN_CLI_PICTURE", ZARN_CLI_PICTURE_PATH)}};
    for (auto it = programs.cbegin(); it != programs.cend(); ++it) {
        ASSERT_TRUE(QFile::copy(it.value(), box.Distribution() + QLatin1Char('/') + it.key())) << it.key().toStdString();
    }
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZARN_START_SCRIPT_PATH), box.Distribution() + QStringLiteral("/setup.sh")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZARN_DISTRIBUTION_ICON), box.Distribution() + QStringLiteral("/zarn.png")));
    for (const char *help : {"/HELP/zarn.html", "/HILFE/zarn.html"})
        box.Put(QString::fromLatin1(help).mid(1),
                ReadFile(source + QStringLiteral("/resources/help") + QString::fromLatin1(help)));

    const TSetupResult installed = box.Run({QStringLiteral("target=") + box.Target()});
    ASSERT_EQ(installed.ExitCode, 0) << installed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(installed.Shown(QStringLiteral("background: Zarn")));
    EXPECT_TRUE(installed.Lines.value(1).endsWith(QStringLiteral("/Kelmar/Zarn")))
        << installed.Lines.value(1).toStdString();
    EXPECT_TRUE(installed.Shown(QStringLiteral("help: ") + box.Target() + QStringLiteral("/HELP/zarn.html")));
    for (const char *name : {"zarn", "zarn-sim", "zarn-cli", "zarn-setup"})
        EXPECT_TRUE(QFileInfo(box.Target() + QLatin1Char('/') + QString::fromLatin1(name)).isExecutable()) << name;
    EXPECT_TRUE(QFileInfo::exists(box.Target() + QStringLiteral("/HILFE/zarn.html")));
    EXPECT_TRUE(QFileInfo::exists(box.Target() + QStringLiteral("/SETUP.INI")));
    const QSettings settings(box.Config() + QStringLiteral("/Kelmar/Zarn.conf"), QSettings::IniFormat);
    EXPECT_EQ(settings.value(QStringLiteral("Directory")).toString(), box.Target());
    const QByteArray opener = ReadFile(box.Data() + QStringLiteral("/applications/setup-zarn-measurement.desktop"));
    EXPECT_TRUE(opener.contains("Exec=\"" + box.Target().toUtf8() + "/zarn\" %f")) << opener.toStdString();
    const QByteArray menu = ReadFile(box.Data() + QStringLiteral("/applications/setup-kelmar-2-zarn-simulator.desktop"));
    EXPECT_TRUE(menu.contains("Exec=\"" + box.Target().toUtf8() + "/zarn\" \"--simulate\"")) << menu.toStdString();
    // Both menu entries show the program's icon, installed with it.
    for (const char *entry :
         {"/applications/setup-kelmar-1-zarn.desktop", "/applications/setup-kelmar-2-zarn-simulator.desktop"}) {
        const QByteArray text = ReadFile(box.Data() + QString::fromLatin1(entry));
        EXPECT_TRUE(text.contains("\nIcon=" + box.Target().toUtf8() + "/zarn.png\n")) << entry << ":\n"
                                                                                      << text.toStdString();
    }
    EXPECT_TRUE(ReadFile(box.Target() + QStringLiteral("/zarn.png")).startsWith("\x89PNG"));

    // Every file of the distribution is installed, and every program runs
    // from the installed folder, each with what it needs beside it.
    EXPECT_EQ(FilesBelow(box.Target()).join(QLatin1Char(' ')).toStdString(),
              FilesBelow(box.Distribution()).join(QLatin1Char(' ')).toStdString());
    const QString picture = box.Root() + QStringLiteral("/diagram.png");
    const struct
    {
        const char *Program;
        QStringList Arguments;
    } runs[] = {
        {"zarn-sim", {QStringLiteral("--help")}},
        {"zarn-cli", {QStringLiteral("--help")}},
        {"zarn-cli",
         {QStringLiteral("export"), source + QStringLiteral("/tests/evaluation/files/every-kind.ovx"),
          QStringLiteral("--picture"), picture}},
        {"zarn", {QStringLiteral("--simulate"), QStringLiteral("--quit-after"), QStringLiteral("1500")}},
    };
    for (const auto &run : runs) {
        const TProgramRun result = RunInstalled(box, QString::fromLatin1(run.Program), run.Arguments);
        EXPECT_EQ(result.ExitCode, 0) << run.Program << " " << run.Arguments.join(QLatin1Char(' ')).toStdString() << ":\n"
                                      << result.Output.toStdString();
    }
    EXPECT_TRUE(ReadFile(picture).startsWith("\x89PNG")) << "no picture drawn";

    const TSetupResult removed = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target());
    EXPECT_EQ(removed.ExitCode, 0) << removed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(box.Target()));
    EXPECT_FALSE(QFileInfo::exists(box.Config() + QStringLiteral("/Kelmar")));
    const QStringList left = QDir(box.Data() + QStringLiteral("/applications")).entryList({QStringLiteral("setup-*")});
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}
