// The settings dialog's firmware update.
#include "Settings.h"

#include "FirmwareImage.h"
#include "FirmwareTransfer.h"
#include "StringRessource.h"
#include "WindowUtils.h"
#include "ZarnSerial.h"

#include <QProgressBar>
#include <QPushButton>

#include <memory>

namespace {

// What the transfer shows and asks, in the dialog.
class TDialogTransferView final : public TFirmwareTransferView
{
public:
    TDialogTransferView(QProgressBar *bar, std::function<int(int, int)> message)
        : FBar(bar), FMessage(std::move(message))
    {
    }

    bool ConfirmLoaderMode() override
    {
        return FMessage(msgHoldKeysForLoader, mbOkCancel | mbIconExclamation) == idOk;
    }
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

private:
    QProgressBar *FBar;
    std::function<int(int, int)> FMessage;
    std::unique_ptr<TBusyCursor> FBusy;
};

} // namespace

int TSettingsForm::ShowMessage(int n, int flags)
{
    if (OnShowMessage)
        return OnShowMessage(n, flags);
    TStringRessource messages;
    messages.SetStrings(MainFormMessages());
    return ShowMessageText(messages, n, QString(), flags, this);
}

void TSettingsForm::FlashButtonClick()
{
    if (FTransferRunning || ShowMessage(msgTransmitFirmware, mbYesNo | mbIconQuestion) != idYes)
        return;
    SetIdent(QStringLiteral("UPDATING"));
    // Opening and closing the port lets events through; the dialog's
    // buttons must not start or end anything meanwhile.
    FTransferRunning = true;
    const QList<QPushButton *> buttons{FlashButton, OkButton, CancelButton, SaveDefaultButton};
    for (QPushButton *button : buttons)
        button->setEnabled(false);
    bool transmitted = false;
    if (FSerial) {
        // The transfer shows the hourglass while it sends, and its messages over the normal cursor.
        TDialogTransferView view(FlashBar, [this](int n, int flags) { return ShowMessage(n, flags); });
        TFirmwareTransfer transfer(*FSerial, TFirmwareImage::Embedded(), view);
        transfer.SetReplyTimeoutMs(FFirmwareReplyTimeoutMs);
        transmitted = transfer.Run();
    }
    for (QPushButton *button : buttons)
        button->setEnabled(true);
    FTransferRunning = false;
    if (!transmitted)
        ShowMessage(msgTransmitFailed, mbOk | mbIconStop);
    SerialComboBoxChange(CommPort());
}
