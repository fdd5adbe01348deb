// zarn-setup: installs the package its script describes from the folder it
// lies in, or, started with "u" from the installed folder, uninstalls it.
// With ZARN_SETUP_ANSWERS set, the answers come from that variable instead of
// the dialogs (tests, unattended installations).
#include "ScriptedSetupUi.h"
#include "SetupDialogs.h"
#include "SetupRun.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Setup"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<TSetupUi> ui;
    if (qEnvironmentVariableIsSet("ZARN_SETUP_ANSWERS"))
        ui = std::make_unique<TScriptedSetupUi>(qEnvironmentVariable("ZARN_SETUP_ANSWERS"));
    else
        ui = std::make_unique<TSetupDialogs>();

    const QStringList arguments = QApplication::arguments();
    const QFileInfo self(QApplication::applicationFilePath());
    TSetupRun run(*ui, self.absolutePath(), self.fileName());
    return run.Run(arguments.value(1));
}
