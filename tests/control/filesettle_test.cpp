// What the window loads it saves the same way on every further round: the
// second save equals the first byte for byte, also for damaged files that
// load (headers whose derived ranges move after loading, evaluation records
// that the diagram reads in its own way).
#include "WindowWithoutApparatus.h"
#include "SourceFolder.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "control/ZarnMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

QString TestsFolder()
{
    return SourceFolderOf(__FILE__) + QStringLiteral("/..");
}

QByteArray ReadAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first line in which two files differ, with both versions; empty when
// they are the same.
std::string FirstDifference(const QByteArray &a, const QByteArray &b)
{
    const QList<QByteArray> x = a.split('\n'), y = b.split('\n');
    for (qsizetype i = 0; i < std::max(x.size(), y.size()); ++i)
        if (x.value(i) != y.value(i))
            return "line " + std::to_string(i) + ": " + x.value(i).trimmed().toStdString() + " -> "
                   + y.value(i).trimmed().toStdString();
    return {};
}

// `file` with its first line that begins with `start` replaced by `record`.
QByteArray Replaced(const QByteArray &file, const QByteArray &start, const QByteArray &record)
{
    QList<QByteArray> lines = file.split('\n');
    for (QByteArray &line : lines)
        if (line.startsWith(start)) {
            line = line.endsWith('\r') ? record + '\r' : record;
            break;
        }
    return lines.join('\n');
}

class WindowFiles : public TWindowWithoutApparatus
{
protected:
    // Clears the window, opens `path` and saves it; the bytes saved.
    QByteArray LoadAndSave(const QString &path, int round)
    {
        Window->SetModified(false);
        if (!Window->ClearMeasurement())
            return {};
        Window->LoadMeasurement(path, false);
        const QString saved = Dir.filePath(QStringLiteral("round%1.ovx").arg(round));
        Window->OnAskSaveFileName = [&](const QString &) { return saved; };
        return Window->SaveMeasurement() ? ReadAll(saved) : QByteArray();
    }
};

} // namespace

TEST_F(WindowFiles, EveryFileThatLoadsSettlesAfterOneSave)
{
    std::vector<std::pair<std::string, QByteArray>> cases;
    const QString golden = TestsFolder() + QStringLiteral("/measurement/files");
    for (const QString &name : QDir(golden).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (!QFileInfo::exists(golden + QLatin1Char('/') + name + QStringLiteral("/error.txt")))
            cases.emplace_back(name.toStdString(),
                               ReadAll(golden + QLatin1Char('/') + name + QStringLiteral("/input.ovx")));
    cases.emplace_back("every evaluation kind",
                       ReadAll(TestsFolder() + QStringLiteral("/evaluation/files/every-kind.ovx")));

    const QByteArray good = ReadAll(golden + QStringLiteral("/two-scans/input.ovx"));
    ASSERT_FALSE(good.isEmpty());
    const struct
    {
        const char *start; // the line replaced
        const char *record;
    } damaged[] = {
        {"4 4.6 0.1 ", "2 9 1 0 100   1 0 0 0 0"},
        {"4 4.6 0.1 ", "4 1000 0.1 0 1 1 9 1"},
        {"0.1 0.5 0 0.75", "2 -1 0 1"},
        {"0.1 0.5 0 0.75", "0.5 0.2 1E8 -1E8"},
        {"91712 ", "-1 status"},
        {"13 0 C2 0 3 4.25 141", "13 0 C2 0 3 NAN 141"},
        {"13 0 C2 0 3 4.25 141", "13 5 C2 0 3 4.25 141"},
        {"13 0 C2 0 3 4.25 141", "13 0 C2 7 3 4.25 141"},
        {"13 0 C2 0 3 4.25 141", "13 0 C9 0 3 4.25 141"},
        {"13 0 C2 0 3 4.25 141", "13 0 4 3 4.25 141"},
        {"13 0 C2 0 3 4.25 141", "99 0 C1 0 3"},
        {"13 0 C2 0 3 4.25 141", "46 0 C1 0 3 1 2 3 4 x^2"},
        {"13 0 C2 0 3 4.25 141", "x"},
        {"50 1 C1 0 3 2 4", "50 1 C1 0 3 9 2"},
        {"50 1 C1 0 3 2 4", "50 1 C1 0 3 -5 100000"},
    };
    for (const auto &d : damaged) {
        const QByteArray bytes = Replaced(good, d.start, d.record);
        ASSERT_NE(bytes, good) << d.start;
        cases.emplace_back(d.record, bytes);
    }

    for (const auto &[name, input] : cases) {
        SCOPED_TRACE(name);
        const QString path = Dir.filePath(QStringLiteral("input.ovx"));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(input);
        }
        const int asked = int(Answers.Requests().size());
        const QByteArray first = LoadAndSave(path, 0);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_EQ(int(Answers.Requests().size()), asked) << "the file was refused";
        const QByteArray second = LoadAndSave(Dir.filePath(QStringLiteral("round0.ovx")), 1);
        EXPECT_EQ(FirstDifference(first, second), "");
        EXPECT_EQ(FirstDifference(first, LoadAndSave(Dir.filePath(QStringLiteral("round1.ovx")), 2)), "");
    }
}
