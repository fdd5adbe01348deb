// The README's lesson from the command line, run as it stands: its shell
// blocks are the script, its "#>" lines what the script must print. So the
// README cannot drift from what the tools do; h and R must come out within
// 3 % of the constants the simulator was built with.
#include "SourceFolder.h"
#include "ToolPath.h"

#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cmath>

namespace {

constexpr int PatienceMs = 110000;
constexpr double Planck = 6.62607015;    // 10^-34 Js
constexpr double Rydberg = 1.0973731568; // 10^7 /m

struct TLesson
{
    QStringList Script;   // the commands, in order
    QStringList Expected; // what they print on standard output
};

// The shell blocks of the README's section on the lesson.
TLesson ReadLesson(const QString &readme)
{
    QFile file(readme);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    TLesson lesson;
    bool inSection = false, inBlock = false;
    for (const QString &line : lines) {
        if (!inBlock && (line.startsWith(QLatin1String("## ")) || line.startsWith(QLatin1String("### ")))) {
            inSection = line == QLatin1String("### The lesson from the command line");
            continue;
        }
        if (!inSection)
            continue;
        if (line.startsWith(QLatin1String("```"))) {
            inBlock = !inBlock && line == QLatin1String("```sh");
            continue;
        }
        if (!inBlock)
            continue;
        if (line.startsWith(QLatin1String("#> ")))
            lesson.Expected << line.mid(3);
        else if (!line.startsWith(QLatin1Char('#')) && !line.trimmed().isEmpty())
            lesson.Script << line;
    }
    return lesson;
}

double NumberAfter(const QString &text, const QString &pattern)
{
    const QRegularExpressionMatch match = QRegularExpression(pattern).match(text);
    return match.hasMatch() ? ParseNumber(match.captured(1)) : std::nan("");
}

} // namespace

TEST(ReadmeLesson, RunsAsWrittenAndGivesPlanckAndRydbergWithinThreePercent)
{
    const TLesson lesson = ReadLesson(SourceFolderOf(__FILE__) + QStringLiteral("/../../README.md"));
    ASSERT_GE(lesson.Script.size(), 20) << "the README's lesson was not found";
    ASSERT_FALSE(lesson.Expected.isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString scriptPath = dir.filePath(QStringLiteral("lesson.sh"));
    {
        QFile script(scriptPath);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("set -e -o pipefail\n");
        script.write(lesson.Script.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString sim = QFileInfo(ToolPath("ZARN_SIM", ZARN_SIM_PATH)).absolutePath();
    const QString cli = QFileInfo(ToolPath("ZARN_CLI", ZARN_CLI_PATH)).absolutePath();
    environment.insert(QStringLiteral("PATH"),
                       sim + QLatin1Char(':') + cli + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess bash;
    bash.setProcessEnvironment(environment);
    bash.setWorkingDirectory(dir.path());
    bash.start(QStringLiteral("bash"), {scriptPath});
    if (!bash.waitForFinished(PatienceMs)) {
        bash.kill();
        bash.waitForFinished();
        FAIL() << "the lesson did not end in time";
    }
    const QString err = QString::fromUtf8(bash.readAllStandardError());
    ASSERT_EQ(bash.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(bash.exitCode(), 0) << err.right(2000).toStdString();
    const QStringList printed =
        QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(printed, lesson.Expected) << printed.join(QLatin1Char('\n')).toStdString();

    const QString all = printed.join(QLatin1Char('\n'));
    const double h = NumberAfter(all, QStringLiteral("errors of λ_min: h = ([0-9.]+)"));
    const double sigmaH = NumberAfter(all, QStringLiteral("errors of λ_min: h = [0-9.]+, Δh = ([0-9.]+)"));
    const double r = NumberAfter(all, QStringLiteral("errors of λ_K: R = ([0-9.]+)"));
    const double sigmaR = NumberAfter(all, QStringLiteral("errors of λ_K: R = [0-9.]+, ΔR = ([0-9.]+)"));
    EXPECT_NEAR(h, Planck, 0.03 * Planck);
    EXPECT_NEAR(r, Rydberg, 0.03 * Rydberg);
    EXPECT_GT(sigmaH, 0);
    EXPECT_GT(sigmaR, 0);
    // The pictures of the four diagrams.
    for (const char *picture : {"spectra.svg", "planck.svg", "edges.svg", "moseley.svg"})
        EXPECT_GT(QFileInfo(dir.filePath(QLatin1String(picture))).size(), 1000) << picture;
}
