// The settings dialog's firmware update.
#include "control/Settings.h"

#include "link/FirmwareImage.h"
#include "link/FirmwareTransfer.h"
#include "control/StringRessource.h"
#include "control/WindowUtils.h"
#include "link/ZarnSerial.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {

// What the transfer shows and asks, in the dialog. While the transfer runs
// the dialog's events are processed here, so that it keeps painting and its
// Cancel button is heard.
class TDialogTransferView final : public TFirmwareTransferView
{
public:
    TDialogTransferView(QProgressBar *bar, std::function<int(int, int)> message, std::function<bool()> cancelled)
        : FBar(bar), FMessage(std::move(message)), FCancelled(std::move(cancelled))
    {
        FSinceEvents.start();
    }

    bool ConfirmLoaderMode() override { return FMessage(msgHoldKeysForLoader, mbOkCancel | mbIconExclamation) == idOk; }
    void AskForReset() override { FMessage(msgPressReset, mbOk | mbIconExclamation); }
    void SetProgressRange(int minimum, int maximum) override { FBar->setRange(minimum, maximum); }
    void SetProgressPosition(int position) override { FBar->setValue(position); }
    void SetProgressVisible(bool visible) override { FBar->setVisible(visible); }
    void SetBusy(bool busy) override
    {
        if (busy)
            FBusy = std::make_unique<TBusyCursor>();
        else
            FBusy.reset();
    }
    bool CancelRequested() override
    {
        // A few times a second is enough for painting and the buttons, and
        // costs the transfer nothing noticeable.
        constexpr qint64 EventsEveryMs = 30;
        if (FSinceEvents.elapsed() >= EventsEveryMs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            FSinceEvents.restart();
        }
        return FCancelled();
    }

private:
    QProgressBar *FBar;
    std::function<int(int, int)> FMessage;
    std::function<bool()> FCancelled;
    std::unique_ptr<TBusyCursor> FBusy;
    QElapsedTimer FSinceEvents;
};

} // namespace

int TSettingsForm::ShowMessage(int n, int flags, const QString &detail)
{
    if (OnShowMessage)
        return OnShowMessage(n, flags, detail);
    TStringRessource messages;
    messages.SetStrings(MainFormMessages());
    return MessageBox(this, JoinedMessage(MessageText(messages, n, QString()), detail), flags);
}

void TSettingsForm::FlashButtonClick()
{
    if (FTransferRunning || ShowMessage(msgTransmitFirmware, mbYesNo | mbIconQuestion) != idYes)
        return;
    SetIdent(QStringLiteral("UPDATING"));
    // The dialog processes its events while the transfer runs: nothing in it
    // may start anything else or change the port meanwhile, and what cannot
    // work then (the help window, which the dialog's event loop does not
    // serve) is off. Cancel stays, and stops the transfer.
    FTransferRunning = true;
    FCancelRequested = false;
    const QList<QWidget *> controls{FlashButton, OkButton, SaveDefaultButton, SerialComboBox, IntlLanguagesComboBox1,
                                    HelpButton};
    for (QWidget *control : controls)
        control->setEnabled(false);
    bool transmitted = false;
    QString failure;
    bool cancelled = false;
    if (FSerial) {
        // The transfer shows the hourglass while it sends, and its messages over the normal cursor.
        TDialogTransferView view(
            FlashBar, [this](int n, int flags) { return ShowMessage(n, flags); }, [this] { return FCancelRequested; });
        TFirmwareTransfer transfer(*FSerial, TFirmwareImage::Embedded(), view);
        transfer.SetReplyTimeoutMs(FFirmwareReplyTimeoutMs);
        transmitted = transfer.Run();
        failure = transfer.FailureText();
        cancelled = transfer.Cancelled();
    }
    for (QWidget *control : controls)
        control->setEnabled(true);
    FTransferRunning = false;
    FCancelRequested = false;
    if (cancelled)
        ShowMessage(-1, mbOk | mbIconExclamation, failure);
    else if (!transmitted)
        ShowMessage(msgTransmitFailed, mbOk | mbIconStop, failure);
    SerialComboBoxChange(CommPort());
}
