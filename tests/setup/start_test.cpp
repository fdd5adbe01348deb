// The distribution's start script, run for real: with every library there it
// starts zarn-setup with its arguments; with one missing it names it and the
// packages to install, in the locale's language, instead of the loader's error.
#include "support/SetupFixtures.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TStarted
{
    int ExitCode = -1;
    QString Output;
    QString Errors;
};

TStarted Start(const QString &folder, const QString &language, const QStringList &arguments = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.insert(QStringLiteral("LANG"), language);
    env.insert(QStringLiteral("HOME"), folder + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/home/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), folder + QStringLiteral("/home/data"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZARN_SETUP_ANSWERS"), QString());
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QStringLiteral("/bin/sh"), QStringList{folder + QStringLiteral("/setup.sh")} + arguments);
    TStarted started;
    if (!process.waitForFinished(60000))
        return started;
    started.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    started.Output = QString::fromUtf8(process.readAllStandardOutput());
    started.Errors = QString::fromUtf8(process.readAllStandardError());
    return started;
}

void PlaceScript(const QString &folder)
{
    QFile::copy(QStringLiteral(ZARN_START_SCRIPT_PATH), folder + QStringLiteral("/setup.sh"));
}

} // namespace

TEST(SetupStart, WithItsLibrariesZarnSetupStartsWithTheArguments)
{
    TSetupSandbox box;
    PlaceScript(box.Distribution());
    // No script in the folder: zarn-setup itself answers, in the language asked for.
    const TStarted started = Start(box.Distribution(), QStringLiteral("C.UTF-8"), {QStringLiteral("2")});
    EXPECT_EQ(started.ExitCode, 1);
    EXPECT_TRUE(started.Output.contains(QStringLiteral("message 150 language 1"))) << started.Output.toStdString();
    EXPECT_TRUE(started.Output.contains(QStringLiteral("'SETUP.IN2'"))) << started.Output.toStdString();
    EXPECT_TRUE(started.Errors.isEmpty()) << started.Errors.toStdString();
}

TEST(SetupStart, AMissingLibraryIsNamedWithThePackagesToInstall)
{
    struct TCase
    {
        QString Language;
        QString Needs;
    };
    const TCase cases[] = {
        {QStringLiteral("C.UTF-8"), QStringLiteral("Zarn needs libraries that are not installed:")},
        {QStringLiteral("de_DE.UTF-8"), QStringLiteral("Zarn braucht Bibliotheken, die nicht installiert sind:")},
        {QStringLiteral("pt_PT.UTF-8"), QStringLiteral("O Zarn precisa de bibliotecas que não estão instaladas:")},
    };
    for (const TCase &c : cases) {
        TSetupSandbox box;
        PlaceScript(box.Distribution());
        // A program of the folder whose library is not where it looks for it.
        QFile::remove(box.Distribution() + QStringLiteral("/zarn"));
        ASSERT_TRUE(
            QFile::copy(QStringLiteral(ZARN_MISSING_LIBRARY_PROGRAM), box.Distribution() + QStringLiteral("/zarn")));
        const TStarted started = Start(box.Distribution(), c.Language);
        EXPECT_EQ(started.ExitCode, 127) << c.Language.toStdString();
        EXPECT_TRUE(started.Errors.startsWith(c.Needs + QStringLiteral("\n  libzarn_test_vanished.so\n")))
            << started.Errors.toStdString();
        EXPECT_TRUE(
            started.Errors.contains(QStringLiteral("  sudo apt-get install libqt6core6 libqt6gui6 libqt6widgets6 ")))
            << started.Errors.toStdString();
        EXPECT_TRUE(
            started.Errors.contains(QStringLiteral(" fonts-dejavu-core fonts-dejavu-extra shared-mime-info\n")));
        EXPECT_FALSE(started.Errors.contains(QStringLiteral("(>=")));
        // zarn-setup was not started: it would have said that no script is there.
        EXPECT_TRUE(started.Output.isEmpty()) << started.Output.toStdString();
    }
}
