// The folder the installer works in is the one chosen, for the whole run:
// when its path is made to name another folder between two files (the
// folder moved away and a link or a new folder put in its place), nothing
// goes into that other folder, and the installation ends as a failure.
// Uninstalling deletes in the folder it started in, never in one put in its
// place. The run is driven in this process, so that the folder is swapped
// at a known moment: when the progress shows the second file, the first one
// has been copied.
#include "setup/SetupIni.h"
#include "setup/SetupRegistry.h"
#include "setup/SetupRun.h"
#include "setup/SetupTexts.h"
#include "setup/SetupUi.h"
#include "TemporarySettings.h"
#include "support/SetupFixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers like a user who accepts everything, and calls `OnFile` before
// each file is copied and `OnQuestion` when asked.
class THookedUi : public TSetupUi
{
public:
    QString Target;
    std::function<void(int file)> OnFile;
    std::function<void()> OnQuestion;
    QList<int> Messages;
    bool Finished = false;

    void ShowBackground(const QString &, int) override {}
    TLanguageChoice ChooseLanguage(const QList<int> &available) override { return {true, available.first()}; }
    std::optional<QString> AskTargetDirectory(int, const QString &) override { return Target; }
    bool Message(TMessageBox box, int number, int, const QString &, const QString &) override
    {
        Messages.append(number);
        if (box == TMessageBox::Question && OnQuestion)
            OnQuestion();
        return true;
    }
    void ShowProgress(int) override {}
    void SetProgressFile(const QString &) override
    {
        if (OnFile)
            OnFile(++FFiles);
    }
    void CloseProgress() override {}
    void ShowFinished(int) override { Finished = true; }
    void OpenHelp(const QString &) override {}

private:
    int FFiles = 0;
};

// Moves `folder` away to `movedTo` and puts a link to `other` in its place,
// or, without `other`, an empty folder of its own.
bool Swap(const QString &folder, const QString &movedTo, const QString &other)
{
    if (!QDir().rename(folder, movedTo))
        return false;
    return other.isEmpty() ? QDir().mkdir(folder) : QFile::link(other, folder);
}

// The record zarn-setup leaves of an installation of the script in `folder`.
void RecordInstallation(const QString &folder)
{
    TSetupIni script;
    ASSERT_TRUE(script.Load(folder + QStringLiteral("/SETUP.INI")));
    ASSERT_TRUE(TSetupRegistry(script, folder).WriteUninstallEntry(QStringLiteral("zarn-setup")));
}

const QStringList InstalledFiles{QStringLiteral("zarn"), QStringLiteral("zarn-cli"), QStringLiteral("HELP/zarn.html")};

} // namespace

TEST(SetupHeldFolder, FilesNeverGoWhereTheTargetPathPointsAfterASwap)
{
    struct TCase
    {
        const char *Name;
        int SwapBeforeFile; // 0: never
        bool ToLink;
    };
    const TCase cases[] = {
        {"no swap", 0, false},
        {"replaced by a link after the first file", 2, true},
        {"replaced by a link after the second file", 3, true},
        {"replaced by another folder after the first file", 2, false},
    };
    for (const TCase &c : cases) {
        const TemporarySettings settings;
        TSetupSandbox box;
        const QString outside = box.Root() + QStringLiteral("/outside");
        const QString moved = box.Root() + QStringLiteral("/target.moved");
        ASSERT_TRUE(QDir().mkpath(outside));
        WriteFile(outside + QStringLiteral("/keep.txt"), "keep");
        box.Put(QStringLiteral("SETUP.IN2"), Script({QStringLiteral("File 1=zarn"), QStringLiteral("File 2=zarn-cli"),
                                                     QStringLiteral("File 3=HELP\\zarn.html")}));
        box.Put(QStringLiteral("zarn"), "program");
        box.Put(QStringLiteral("zarn-cli"), "tool");
        box.Put(QStringLiteral("HELP/zarn.html"), "<html>help</html>");
        const QByteArray outsideBefore = TreeFingerprint(outside);

        THookedUi ui;
        ui.Target = box.Target();
        bool swapped = false;
        ui.OnFile = [&](int file) {
            if (file == c.SwapBeforeFile)
                swapped = Swap(box.Target(), moved, c.ToLink ? outside : QString());
        };
        TSetupRun run(ui, box.Distribution(), QStringLiteral("zarn-setup"));
        const int exitCode = run.Run(QString());

        if (c.SwapBeforeFile == 0) {
            EXPECT_EQ(exitCode, 0) << c.Name;
            EXPECT_TRUE(ui.Finished) << c.Name;
            for (const QString &file : InstalledFiles)
                EXPECT_TRUE(QFileInfo(box.Target() + QLatin1Char('/') + file).isFile())
                    << c.Name << " " << file.toStdString();
            continue;
        }
        ASSERT_TRUE(swapped) << c.Name;
        EXPECT_EQ(exitCode, 1) << c.Name;
        EXPECT_FALSE(ui.Finished) << c.Name;
        EXPECT_TRUE(ui.Messages.contains(MsgCannotWrite)) << c.Name;
        EXPECT_TRUE(ui.Messages.contains(MsgCancelled)) << c.Name;
        // Nothing reached the folder the path names now.
        EXPECT_EQ(TreeFingerprint(outside).toStdString(), outsideBefore.toStdString()) << c.Name;
        if (!c.ToLink) {
            EXPECT_TRUE(QDir(box.Target()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) << c.Name;
        }
        // What was copied lies complete in the folder chosen, wherever it is now.
        EXPECT_EQ(ReadFile(moved + QStringLiteral("/zarn")), QByteArray("program")) << c.Name;
    }
}

TEST(SetupHeldFolder, UninstallDeletesOnlyInTheFolderItStartedIn)
{
    const TemporarySettings settings;
    TSetupSandbox box;
    const QString installed = box.Target();
    const QString moved = box.Root() + QStringLiteral("/target.moved");
    const QString outside = box.Root() + QStringLiteral("/outside");
    const QByteArray script =
        Script({QStringLiteral("Language=2"), QStringLiteral("Title=Zarn"), QStringLiteral("File 1=zarn"),
                QStringLiteral("File 2=zarn-cli"), QStringLiteral("File 3=HELP\\zarn.html")});
    // The folder the link leads to holds files of the same names.
    for (const QString &folder : {installed, outside}) {
        for (const QString &file : InstalledFiles)
            ASSERT_TRUE(WriteFile(folder + QLatin1Char('/') + file, file.toUtf8()));
        ASSERT_TRUE(WriteFile(folder + QStringLiteral("/SETUP.INI"), script));
    }
    RecordInstallation(installed);
    const QByteArray outsideBefore = TreeFingerprint(outside);

    THookedUi ui;
    bool swapped = false;
    ui.OnQuestion = [&] { swapped = Swap(installed, moved, outside); };
    TSetupRun run(ui, installed, QStringLiteral("zarn-setup"));
    const int exitCode = run.Run(QStringLiteral("u"));

    ASSERT_TRUE(swapped);
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(TreeFingerprint(outside).toStdString(), outsideBefore.toStdString());
    // The folder it started in was emptied; its name no longer leads to it,
    // so it stays, empty.
    EXPECT_TRUE(QFileInfo(moved).isDir());
    EXPECT_TRUE(QDir(moved).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QFileInfo(installed).isSymLink());
}

TEST(SetupHeldFolder, UninstallRemovesTheEmptiedFolderWhenNothingMoved)
{
    const TemporarySettings settings;
    TSetupSandbox box;
    const QString installed = box.Target();
    ASSERT_TRUE(WriteFile(installed + QStringLiteral("/zarn"), "program"));
    ASSERT_TRUE(WriteFile(installed + QStringLiteral("/HELP/zarn.html"), "help"));
    ASSERT_TRUE(WriteFile(installed + QStringLiteral("/SETUP.INI"),
                          Script({QStringLiteral("Language=2"), QStringLiteral("Title=Zarn"),
                                  QStringLiteral("File 1=zarn"), QStringLiteral("File 2=HELP\\zarn.html")})));
    RecordInstallation(installed);
    THookedUi ui;
    TSetupRun run(ui, installed, QStringLiteral("zarn-setup"));
    EXPECT_EQ(run.Run(QStringLiteral("u")), 0);
    EXPECT_FALSE(QFileInfo::exists(installed));
    EXPECT_TRUE(QFileInfo(box.Root()).isDir());
}
