#pragma once
// One run of the installer, from the command line to the exit code:
// installation from the distribution folder, or with "u" uninstallation of
// the folder the installer was started from.
#include "setup/SetupIni.h"
#include "setup/SetupPaths.h"

#include <QString>

class TSetupUi;

class TSetupRun
{
public:
    // `folder` is the folder of the running installer, `program` its file name.
    TSetupRun(TSetupUi &ui, const QString &folder, const QString &program);
    // 0 after success, 1 after any cancellation or failure.
    int Run(const QString &firstArgument);

private:
    int Install(int presetLanguage);
    int Uninstall();
    bool ChooseScript(int presetLanguage);
    bool ChooseTarget();
    bool CheckFileEntries();
    bool CopyFiles();
    void LaunchAndHelp();
    // Shows message `number` of the present language with the run's caption,
    // and the sentence `reason` (a MsgReason... text) below it when given.
    bool Show(int number, const QString &argument = QString(), int reason = 0);
    int Cancel();

    TSetupUi &FUi;
    QString FFolder;
    QString FProgram;
    TSetupIni FScript;
    int FLanguage = 0;
    int FCaption = 100;
    QString FTarget;
    // The folders this installation made, for its uninstall entry.
    QStringList FCreatedFolders;
    // The target, held open from the moment it is chosen: every file goes
    // into this folder, even when its path comes to name another one.
    TSetupFolder FTargetFolder;
    // The distribution folder the files come from.
    TSetupFolder FSourceFolder;
    // The folder being uninstalled, held open from the start.
    TSetupFolder FInstalledFolder;
};
