// Zarn's own SETUP.INI, installed from a distribution folder of the built
// programs and uninstalled again: the programs land in the folder, the menu
// and the .ovx type point at them, and uninstalling leaves nothing behind.
#include "support/SetupFixtures.h"

#include "ToolPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <gtest/gtest.h>

TEST(ZarnScript, InstallsAndUninstallsZarn)
{
    TSetupSandbox box;
    const QString source = QStringLiteral(QT_TESTCASE_SOURCEDIR) + QStringLiteral("/../..");
    ASSERT_TRUE(QFile::copy(source + QStringLiteral("/resources/setup/SETUP.INI"), box.Distribution() + QStringLiteral("/SETUP.INI")));
    const QMap<QString, QString> programs = {{QStringLiteral("zarn"), ToolPath("ZARN", ZARN_PATH)},
                                             {QStringLiteral("zarn-sim"), ToolPath("ZARN_SIM", ZARN_SIM_PATH)},
                                             {QStringLiteral("zarn-cli"), ToolPath("ZARN_CLI", ZARN_CLI_PATH)}};
    for (auto it = programs.cbegin(); it != programs.cend(); ++it) {
        ASSERT_TRUE(QFile::copy(it.value(), box.Distribution() + QLatin1Char('/') + it.key())) << it.key().toStdString();
    }
    for (const char *help : {"/HELP/zarn.html", "/HILFE/zarn.html"})
        box.Put(QString::fromLatin1(help).mid(1), ReadFile(source + QStringLiteral("/resources/help") + QString::fromLatin1(help)));

    const TSetupResult installed = box.Run({QStringLiteral("target=") + box.Target()});
    ASSERT_EQ(installed.ExitCode, 0) << installed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(installed.Shown(QStringLiteral("background: Zarn")));
    EXPECT_TRUE(installed.Lines.value(1).endsWith(QStringLiteral("/Kelmar/Zarn"))) << installed.Lines.value(1).toStdString();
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

    const TSetupResult removed = box.Run({QStringLiteral("answer=yes")}, {QStringLiteral("u")}, box.Target());
    EXPECT_EQ(removed.ExitCode, 0) << removed.Lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(QFileInfo::exists(box.Target()));
    EXPECT_FALSE(QFileInfo::exists(box.Config() + QStringLiteral("/Kelmar")));
    const QStringList left = QDir(box.Data() + QStringLiteral("/applications")).entryList({QStringLiteral("setup-*")});
    EXPECT_TRUE(left.isEmpty()) << left.join(QLatin1Char(' ')).toStdString();
}
