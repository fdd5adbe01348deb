// Start-up of the main window: binding the link, the splash box while the
// apparatus is identified, the firmware check, the open command of other
// programs, and closing.
#include "control/ZarnMain.h"

#include "control/About.h"
#include "control/DiagramCommands.h"
#include "control/MainStatusBar.h"
#include "measurement/OpenCommand.h"
#include "control/PortHint.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "components/Tabulars.h"
#include "common/VersionInfo.h"
#include "link/ZarnSerial.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {

// The firmware this program was written for.
const QLatin1String RequiredFirmware("2.0");

} // namespace

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!FShownOnce) {
        FShownOnce = true;
        FormShow();
    }
}

void TMainForm::FormShow()
{
    FSession.Bind();

    FSession.SetDirectory(QCoreApplication::applicationDirPath());
    bool ok = false;
    const int language = StringSettingOr(QStringLiteral("Language"), QString()).toInt(&ok);
    FSettingsForm->SetLanguage(ok ? language : 1);
    const QString directory = StringSettingOr(QStringLiteral("Directory"), QString());
    if (!directory.isEmpty())
        FSession.SetDirectory(directory);

    SetModified(false);
    FileNewButtonClick();
    ZarnControlChange();
    FStatusBar->SetPanelText(1, VersionString(QStringLiteral("LegalCopyright")) + QStringLiteral("       "));
    FStartState = ssShown;
    BindStartupIdle();
}

void TMainForm::BindStartupIdle()
{
    FIdleBound = true;
    // The identification loop notices the binding and ends; the start-up then
    // runs again from the event loop.
    if (!FInIdentification)
        FIdleTimer.start();
}

void TMainForm::StartupIdle()
{
    if (FInIdentification || FClosing)
        return;
    FStarted = true;
    FIdleBound = false;
    FDiagram->OnStatusChange = [this](TDiagram *) { DiagramStatusChange(); };

    if (!FOpenFileName.isEmpty()) {
        // A file was asked for: it is loaded instead of identifying the apparatus.
        if (FAboutBox->isVisible())
            FAboutBox->hide();
        FTabular->SetEditorMode(false);
        const QString fileName = FOpenFileName;
        const bool byUser = FOpenByUser;
        FOpenFileName.clear();
        FOpenByUser = false;
        LoadMeasurement(fileName, !byUser);
        FStartState = ssReady;
        return;
    }

    const TSettingsStore store(SettingsPath());
    if (store.HasStore() && store.ValueExists(QStringLiteral("Display"))) {
        try {
            FCommands->SetDisplayFlags(store.ReadInteger(QStringLiteral("Display")));
            SetModified(false);
        } catch (const EZarnError &) {
            // Not a number: the window keeps its own display.
        }
    }

    // Kept work comes first: the user gets back what a crash or a logout
    // left before anything is said about the apparatus or its port. A file
    // asked for meanwhile waits (as during the identification) and is
    // loaded next.
    FInIdentification = true;
    OfferRecovery();
    FInIdentification = false;
    if (FClosing)
        return;
    if (FIdleBound) {
        FIdleTimer.start();
        return;
    }

    FStartState = ssIdentifying;
    FAboutTimer.start();
    // The box says what it waits for, and how to go on without it.
    FAboutBox->SetWaitingText(TPortHint::Waiting(FSession.Serial().CommPort(), FSession.Serial().IsOpen()));
    FAboutBox->show();
    FInIdentification = true;
    do {
        QCoreApplication::processEvents();
        const QString ident = FSession.Serial().WaitForIdentification();
        FSettingsForm->SetIdent(ident);
        if (!FSession.Serial().IsOpen()) {
            // Nothing to wait for on a closed port; keep the splash box
            // responsive without spinning.
            QEventLoop pause;
            QTimer::singleShot(100, &pause, &QEventLoop::quit);
            pause.exec();
        }
    } while (FAboutBox->isVisible() && !FIdleBound && !FClosing);
    FInIdentification = false;
    FAboutTimer.stop();
    FAboutBox->SetWaitingText(QString());
    if (FClosing)
        return;
    if (FIdleBound) {
        FIdleTimer.start();
        return;
    }
    FStartState = ssReady;
    CheckApparatus();
}

void TMainForm::AboutTimerTimer()
{
    FAboutTimer.stop();
    if (!FAboutBox->isVisible())
        return;
    if (FSettingsForm->Ident().startsWith(QLatin1String("Zarn")))
        FAboutBox->hide();
    else
        FAboutTimer.start();
}

void TMainForm::CheckApparatus()
{
    bool openSettings = false;
    if (!FSession.Serial().IsOpen()) {
        // The text as it always read, then the device and what to do about it.
        ::MessageBox(this,
                     MessageText(FMessages, msgPortNotAvailable, QString()) + QStringLiteral("\n\n")
                         + TPortHint::ForClosedPort(FSession.Serial().CommPort()),
                     mbOk | mbIconStop, tr("Zarn Apparatus"));
        openSettings = true;
    } else {
        const QString ident = FSettingsForm->Ident();
        if (!ident.startsWith(QLatin1String("Zarn"))) {
            ShowMessageText(msgApparatusNotFound, QString(), mbOk | mbIconStop);
        } else {
            // Compared as text, character by character, as the apparatus
            // writes its version ("2.0").
            const int order = QString::compare(ident.mid(4, 3), RequiredFirmware, Qt::CaseSensitive);
            if (order < 0) {
                ShowMessageText(msgFirmwareOlder, QString(), mbOk | mbIconExclamation);
                openSettings = true;
            } else if (order > 0) {
                ShowMessageText(msgFirmwareNewer, QString(), mbOk | mbIconExclamation);
            }
        }
    }
    if (openSettings && !FSettingsForm->isVisible()) {
        FSettingsForm->ShowGeneralPage();
        ToolButtonClick();
    }
}

void TMainForm::OpenFileAtStart(const QString &fileName)
{
    if (FStarted || fileName.isEmpty())
        return;
    FOpenFileName = fileName;
    FOpenByUser = true;
}

void TMainForm::ZarnExecuteMacro(const QString &command)
{
    const std::optional<QString> fileName = ParseOpenCommand(command);
    if (!fileName)
        return;
    FOpenFileName = *fileName;
    FOpenByUser = false;
    if (FStarted && !FOpenFileName.isEmpty()) {
        if (!RefusedWhileScanning() && ClearMeasurement())
            BindStartupIdle();
        else
            FOpenFileName.clear(); // the user kept the present work: nothing waits to be loaded
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    // FormCloseQuery: nothing unsaved is lost without the user's word.
    FTabular->SetEditorMode(false);
    if (!ClearMeasurement(true)) {
        event->ignore();
        return;
    }
    FClosing = true;
    FSession.SetEnding(true);
    FAboutBox->hide();
    event->accept();
    QMainWindow::closeEvent(event);
}

void TMainForm::Shutdown()
{
    // From here on no scan starts again (the apparatus reports the one it
    // goes on with as a new start) and the journal is left as it is.
    FClosing = true;
    FSession.SetEnding(true);
    const bool unsaved = IsModified();
    // The copy replaces the journal; without a copy the journal stays.
    const QString recovered = SaveRecoveryCopy();
    if (!recovered.isEmpty())
        std::fprintf(stderr, "zarn: the unsaved measurement was kept in %s\n", qPrintable(recovered));
    if (!unsaved)
        FSession.DropJournal();
    FAboutTimer.stop();
    FIdleTimer.stop();
    if (QWidget *modal = QApplication::activeModalWidget())
        modal->close();
    FAboutBox->hide();
    hide();
    QCoreApplication::quit();
}
