#include "setup/SetupRun.h"

#include "setup/FileVersion.h"
#include "setup/ProgramGroups.h"
#include "setup/SetupDesktop.h"
#include "setup/SetupPaths.h"
#include "setup/SetupRegistry.h"
#include "setup/SetupScript.h"
#include "setup/SetupTexts.h"
#include "setup/SetupUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

const QString IniName = QStringLiteral("SETUP.INI");

QString LanguageScriptName(int language)
{
    return QStringLiteral("SETUP.IN") + QString::number(language);
}

TMessageBox BoxOf(int number)
{
    switch (number) {
    case MsgCannotCreateDirectory:
    case MsgCannotDelete: return TMessageBox::Warning;
    case MsgReallyUninstall: return TMessageBox::Question;
    case MsgOlderVersion: return TMessageBox::StopQuestion;
    default: return TMessageBox::Error;
    }
}

bool IsProgram(const QString &name)
{
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

} // namespace

TSetupRun::TSetupRun(TSetupUi &ui, const QString &folder, const QString &program)
    : FUi(ui), FFolder(folder), FProgram(program)
{}

int TSetupRun::Run(const QString &firstArgument)
{
    const QChar mode = firstArgument.isEmpty() ? QChar() : firstArgument.front();
    if (mode == QLatin1Char('u'))
        return Uninstall();
    const int preset = mode >= QLatin1Char('1') && mode <= QLatin1Char('8') ? mode.digitValue() : 0;
    return Install(preset);
}

bool TSetupRun::Show(int number, const QString &argument, int reason)
{
    const int language = IsSetupLanguage(FLanguage) ? FLanguage : SetupGerman;
    QString text = SetupString(number + language, argument);
    if (reason)
        text += QLatin1Char('\n') + SetupString(reason + language);
    return FUi.Message(BoxOf(number), number, language, SetupString(FCaption + language), text);
}

int TSetupRun::Cancel()
{
    Show(MsgCancelled);
    return 1;
}

bool TSetupRun::ChooseScript(int presetLanguage)
{
    bool fromIni = false;
    if (IsSetupLanguage(presetLanguage)) {
        FLanguage = presetLanguage;
    } else {
        TSetupIni ini;
        if (ini.Load(FFolder + QLatin1Char('/') + IniName)) {
            const int language = ini.ReadInteger(SetupSection, QStringLiteral("Language"), 0);
            if (IsSetupLanguage(language)) {
                FLanguage = language;
                fromIni = true;
                FScript = ini;
            }
        }
    }
    if (!FLanguage) {
        QList<int> available;
        for (int n = 1; n <= SetupLanguageCount; ++n) {
            if (QFileInfo(FFolder + QLatin1Char('/') + LanguageScriptName(n)).isFile())
                available.append(n);
        }
        if (available.size() >= 2) {
            const TLanguageChoice choice = FUi.ChooseLanguage(available);
            FLanguage = choice.Language;
            if (!choice.Ok) {
                Cancel();
                return false;
            }
        } else if (available.size() == 1) {
            FLanguage = available.first();
        }
    }
    if (fromIni)
        return true;
    const QString name = FLanguage ? LanguageScriptName(FLanguage) : IniName;
    if (!FLanguage || !FScript.Load(FFolder + QLatin1Char('/') + name)) {
        // The script's language is unknown: the message is in German.
        FLanguage = SetupGerman;
        Show(MsgNotFound, name);
        return false;
    }
    return true;
}

bool TSetupRun::ChooseTarget()
{
    const TSetupRegistry registry(FScript, QString());
    QString proposal = registry.PreviousTarget();
    if (proposal.isEmpty()) {
        QString outputDir = FScript.ReadString(SetupSection, QStringLiteral("Output Dir"), QStringLiteral("%s"));
        outputDir.replace(QLatin1Char('\\'), QLatin1Char('/'));
        proposal = FormatWithTarget(outputDir, ProgramFilesFolder());
    }
    for (;;) {
        const std::optional<QString> answer = FUi.AskTargetDirectory(FLanguage, proposal);
        if (!answer) {
            Cancel();
            return false;
        }
        const std::optional<QString> target = CheckedTargetDirectory(*answer);
        const QStringList missing = target ? MissingFolders(*target) : QStringList();
        if (target && CreateDirectoryLevels(*target) && FTargetFolder.Open(*target)) {
            FTarget = *target;
            FCreatedFolders += missing;
            return true;
        }
        Show(MsgCannotCreateDirectory, *answer);
        proposal = *answer;
    }
}

bool TSetupRun::CheckFileEntries()
{
    // Every entry is checked before anything changes, so that a script that
    // reaches outside the folders is refused as a whole. Entries ignored now
    // are checked too: uninstallation deletes what they name.
    // A source is a file of the distribution folder itself: a symbolic link
    // is refused there as in the target, whatever it points at.
    for (const TFileEntry &entry : FileEntries(FScript)) {
        if (!entry.Delete && !entry.Ignored) {
            const auto source = ScriptPathLevels(entry.Source);
            if (!source) {
                Show(MsgCannotRead, entry.Source, MsgReasonLeavesFolder);
                return false;
            }
            if (FSourceFolder.PassesLink(*source)) {
                Show(MsgCannotRead, entry.Source, MsgReasonLink);
                return false;
            }
        }
        const auto levels = ScriptPathLevels(entry.Destination);
        if (!levels) {
            Show(MsgCannotWrite, entry.Destination, MsgReasonLeavesFolder);
            return false;
        }
        if (!FTargetFolder.LevelsStayInside(*levels)) {
            Show(MsgCannotWrite, entry.Destination, FTargetFolder.PassesLink(*levels) ? MsgReasonLink : 0);
            return false;
        }
    }
    return true;
}

bool TSetupRun::CopyFiles()
{
    bool askOlder = true;
    for (const TFileEntry &entry : FileEntries(FScript)) {
        if (entry.Ignored)
            continue;
        FUi.SetProgressFile(entry.Destination);
        const QStringList levels = ScriptPathLevels(entry.Destination).value_or(QStringList());
        if (levels.isEmpty()) {
            Show(MsgCannotWrite, entry.Destination);
            return false;
        }
        const QString destination = FTarget + QLatin1Char('/') + levels.join(QLatin1Char('/'));
        if (entry.Delete) {
            FTargetFolder.DeleteFile(levels);
        } else {
            const QStringList sourceLevels = ScriptPathLevels(entry.Source).value_or(QStringList());
            const QString source = FFolder + QLatin1Char('/') + sourceLevels.join(QLatin1Char('/'));
            // Opened without following a link, so the file checked is the file copied.
            const TFileDescriptor input = FSourceFolder.OpenFile(sourceLevels);
            if (!input.Valid()) {
                Show(MsgCannotRead, source, FSourceFolder.PassesLink(sourceLevels) ? MsgReasonLink : 0);
                return false;
            }
            if (askOlder && IsProgram(entry.Source) && IsProgram(entry.Destination)) {
                const TFileDescriptor installed = FTargetFolder.OpenFile(levels);
                if (installed.Valid() && IsOlderVersion(ReadFileVersion(input.Get()), ReadFileVersion(installed.Get()))) {
                    if (!Show(MsgOlderVersion, destination))
                        return false;
                    askOlder = false;
                }
            }
            bool readFailed = false;
            if (!FTargetFolder.InstallFile(input.Get(), levels, &readFailed, [this] { FUi.CopyBegun(); })) {
                if (readFailed)
                    Show(MsgCannotRead, source);
                else
                    Show(MsgCannotWrite, destination);
                return false;
            }
        }
        // The files went into the folder chosen; when its path names another
        // one now (moved away, a link put in its place), the installation
        // is not where it was asked to be and must not be reported done.
        if (!FTargetFolder.StillAtPath()) {
            Show(MsgCannotWrite, destination);
            return false;
        }
    }
    return true;
}

void TSetupRun::LaunchAndHelp()
{
    const QString launch = FScript.ReadString(SetupSection, QStringLiteral("Launch"), QString(), 256);
    const QStringList command = CommandWithTarget(launch, FTarget);
    if (!command.isEmpty()) {
        // Started directly, never through a shell: the target is data.
        QProcess::startDetached(command.first(), command.mid(1), FTarget);
        QThread::sleep(1);
    }
    QString help = FScript.ReadString(SetupSection, QStringLiteral("Help"), QString(), 256);
    if (!help.isEmpty()) {
        help.replace(QLatin1Char('\\'), QLatin1Char('/'));
        FUi.OpenHelp(FormatWithTarget(help, FTarget));
        QThread::sleep(1);
    }
}

int TSetupRun::Install(int presetLanguage)
{
    FCaption = MsgSetupCaption;
    if (!ChooseScript(presetLanguage))
        return 1;
    FUi.ShowBackground(FScript.ReadString(SetupSection, QStringLiteral("Title")).left(80), FLanguage);
    // A script whose user keys would write outside the settings folder is
    // refused before anything is made, the target directory included.
    if (!TSetupRegistry(FScript, QString()).UnusableUserKey().isEmpty()) {
        Show(MsgRegistryError);
        return 1;
    }
    // What the desktop's folders lack now is made by this installation.
    FCreatedFolders.clear();
    for (const QString &folder : TSetupRegistry(FScript, QString()).DesktopFolders())
        FCreatedFolders += MissingFolders(folder);
    if (!ChooseTarget())
        return 1;
    if (!FSourceFolder.Open(FFolder)) {
        Show(MsgCannotRead, FFolder);
        return 1;
    }
    if (!CheckFileEntries())
        return Cancel();

    // Settings, file types, the uninstall record and the menu name the
    // installed files: they are written once every file is in place, so that
    // an installation cut short leaves none that point at missing files. Where
    // they cannot be written is found before anything is copied.
    TSetupRegistry registry(FScript, FTarget);
    if (!registry.StoresWritable()) {
        Show(MsgRegistryError);
        return 1;
    }

    FUi.ShowProgress(FLanguage);
    const bool copied = CopyFiles();
    FUi.CloseProgress();
    if (!copied)
        return Cancel();

    registry.WriteUserKeys();
    if (!registry.WriteClassKeys() || !registry.WriteUninstallEntry(FProgram, FCreatedFolders)) {
        Show(MsgRegistryError);
        return 1;
    }
    CreateProgramGroups(FScript, FTarget);
    FUi.ShowFinished(FLanguage);
    LaunchAndHelp();
    return 0;
}

int TSetupRun::Uninstall()
{
    FCaption = MsgUninstallCaption;
    const QString scriptFile = FFolder + QLatin1Char('/') + IniName;
    // Held from here on: what is deleted is deleted in this folder, even
    // when its path comes to name another one.
    FInstalledFolder.Open(FFolder);
    const bool loaded = FScript.Load(scriptFile);
    FLanguage = loaded ? FScript.ReadInteger(SetupSection, QStringLiteral("Language"), 0) : 0;
    if (!IsSetupLanguage(FLanguage)) {
        FLanguage = SetupGerman;
        Show(MsgNotFound, scriptFile);
        return 1;
    }
    // A folder is uninstalled only when it is the one an installation's
    // record names: a distribution folder, or any other that merely holds a
    // script, is no installation, and nothing in it is touched.
    const TSetupRegistry record(FScript, FFolder);
    if (!FInstalledFolder.IsAt(record.PreviousTarget())) {
        Show(MsgNothingInstalled, FFolder);
        return 1;
    }
    if (!Show(MsgReallyUninstall, FScript.ReadString(SetupSection, QStringLiteral("Title"))))
        return 1;
    const QStringList created = record.CreatedFolders();

    // Only what lies inside the installed folder is deleted; a script that
    // names anything else is refused before anything is removed.
    const QList<TFileEntry> entries = FileEntries(FScript);
    for (const TFileEntry &entry : entries) {
        const QString part = InstalledPart(entry.Text);
        const auto levels = ScriptPathLevels(part);
        if (!levels || !FInstalledFolder.LevelsStayInside(*levels)) {
            Show(MsgCannotWrite, part);
            return 1;
        }
    }

    TSetupRegistry registry(FScript, FFolder);
    if (!registry.UnusableUserKey().isEmpty()) {
        Show(MsgRegistryError);
        return 1;
    }
    registry.RemoveUserKeys();
    if (!registry.RemoveClassKeys()) {
        Show(MsgRegistryError);
        return 1;
    }
    registry.RemoveUninstallEntry();

    for (const TFileEntry &entry : entries) {
        const QStringList levels = ScriptPathLevels(InstalledPart(entry.Text)).value_or(QStringList());
        if (levels.size() == 1 && levels.first().compare(IniName, Qt::CaseInsensitive) == 0)
            continue;
        if (FInstalledFolder.DeleteFile(levels) == TDeleteResult::Failed)
            Show(MsgCannotDelete, FFolder + QLatin1Char('/') + levels.join(QLatin1Char('/')));
        FInstalledFolder.RemoveEmptyLevels(levels);
    }
    DeleteProgramGroups(FScript);
    // The script goes before the folder, so that an emptied folder goes too.
    FInstalledFolder.DeleteFile({IniName});
    // Parents go only as far as the installer's own program folder below
    // ~/.local/opt or /opt, never those folders themselves.
    FInstalledFolder.RemoveWithParents(ProgramFilesBase());
    // A file type database this installation began is removed once no
    // package is left to make it from; then the folders it made, where
    // nothing else has come into them.
    const QString mime = QDir::cleanPath(QFileInfo(DesktopDataFolder() + QStringLiteral("/mime")).absoluteFilePath());
    if (created.contains(mime))
        RemoveUnusedMimeDatabase(mime);
    // Likewise the cache of the desktop entries, once no entry is left.
    const QString applications =
        QDir::cleanPath(QFileInfo(DesktopDataFolder() + QStringLiteral("/applications")).absoluteFilePath());
    if (created.contains(applications))
        RemoveUnusedDesktopDatabase(applications);
    RemoveEmptyFolders(created);
    return 0;
}
