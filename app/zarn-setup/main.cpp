// zarn-setup: installs the package its script describes from the folder it
// lies in, or, started with "u" from the installed folder, uninstalls it.
// With ZARN_SETUP_ANSWERS set, the answers come from that variable instead of
// the dialogs (tests, unattended installations); such a run shows no window
// and so needs no display: it runs without a GUI application object.
#include "setup/ScriptedSetupUi.h"
#include "setup/SetupDialogs.h"
#include "setup/SetupRun.h"

#include <QApplication>
#include <QFileInfo>

#include <memory>

int main(int argc, char *argv[])
{
    const bool scripted = qEnvironmentVariableIsSet("ZARN_SETUP_ANSWERS");
    std::unique_ptr<QCoreApplication> application;
    if (scripted) {
        application = std::make_unique<QCoreApplication>(argc, argv);
    } else {
        application = std::make_unique<QApplication>(argc, argv);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Setup"));

    std::unique_ptr<TSetupUi> ui;
    if (scripted)
        ui = std::make_unique<TScriptedSetupUi>(qEnvironmentVariable("ZARN_SETUP_ANSWERS"));
    else
        ui = std::make_unique<TSetupDialogs>();

    const QStringList arguments = QCoreApplication::arguments();
    const QFileInfo self(QCoreApplication::applicationFilePath());
    TSetupRun run(*ui, self.absolutePath(), self.fileName());
    return run.Run(arguments.value(1));
}
