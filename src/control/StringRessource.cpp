#include "control/StringRessource.h"

#include "intl/Intl.h"
#include "ZarnWebsite.h"

#include <QFile>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>

QString TStringRessource::Text(int n) const
{
    if (n < 0)
        return QString();
    if (!FLoadFromRessource)
        return n < FStrings.size() ? FStrings.at(n) : QString();
    QFile file(FRessourcePrefix + QString::number(n));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.readAll());
    // A resource file ends with a line break that is no part of the text.
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text.left(MaxRessourceLength);
}

namespace {

// Where to download a newer version: the maker's address when the build names
// one, otherwise the place in the program that shows how to reach the maker.
QString DownloadReference()
{
    const QString website = QString::fromUtf8(ZARN_WEBSITE);
    if (!website.isEmpty())
        return website;
    return QCoreApplication::translate("TMainForm", "see \"About...\"");
}

} // namespace

QStringList MainFormMessages()
{
    return {
        QCoreApplication::translate("TMainForm", "COM port does not exist or is being used by another program."),
        QCoreApplication::translate("TMainForm", "Zarn apparatus not found. Check your Zarn apparatus or select a "
                                                 "different interface (press F5 for general settings)."),
        QCoreApplication::translate(
            "TMainForm",
            "The firmware in the Zarn apparatus is older than the software. You should update the Zarn apparatus now."),
        QCoreApplication::translate("TMainForm", "ATTENTION: The firmware in Zarn apparatus is newer than the "
                                                 "software. You can download a new sofware version from our website")
            + QStringLiteral(" (") + DownloadReference() + QStringLiteral(")."),
        QCoreApplication::translate("TMainForm", "Do you want to transmit the firmware to the Zarn apparatus?"),
        QCoreApplication::translate("TMainForm",
                                    "Hold down the keys  'REPLAY' and 'SCAN' on the Zarn apparatus, press 'RESET' "
                                    "simultaneously, and then start transmission by clicking 'OK'."),
        QCoreApplication::translate("TMainForm", "Now, please press the key 'RESET' on the Zarn apparatus."),
        QCoreApplication::translate("TMainForm",
                                    "Could not transmit firmware. The connected hardware is not compatible."),
        QCoreApplication::translate("TMainForm", "Do you want to save your work before clearing?"),
        QCoreApplication::translate("TMainForm", "Unable to open file '#'."),
        QCoreApplication::translate("TMainForm", "Unable to save file '#'."),
        QCoreApplication::translate("TMainForm",
                                    "Do you want to open the new measurement series in addition to the existing one?"),
        QCoreApplication::translate("TMainForm", "Are you sure you want to delete table column '#'?"),
    };
}

namespace {

struct TButtonCode
{
    QMessageBox::StandardButton Button;
    int Code;
};

constexpr TButtonCode ButtonCodes[] = {
    {QMessageBox::Ok, idOk},       {QMessageBox::Cancel, idCancel}, {QMessageBox::Abort, idAbort},
    {QMessageBox::Retry, idRetry}, {QMessageBox::Ignore, idIgnore}, {QMessageBox::Yes, idYes},
    {QMessageBox::No, idNo},
};

QList<QMessageBox::StandardButton> ButtonsOf(int flags)
{
    switch (flags & 0x0F) {
    case mbOkCancel: return {QMessageBox::Ok, QMessageBox::Cancel};
    case mbAbortRetryIgnore: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case mbYesNoCancel: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case mbYesNo: return {QMessageBox::Yes, QMessageBox::No};
    case mbRetryCancel: return {QMessageBox::Retry, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

QMessageBox::Icon IconOf(int flags)
{
    switch (flags & 0xF0) {
    case mbIconStop: return QMessageBox::Critical;
    case mbIconQuestion: return QMessageBox::Question;
    case mbIconExclamation: return QMessageBox::Warning;
    case mbIconInformation: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

int QMessageBoxHandler(const TMessageBoxRequest &request)
{
    QMessageBox box(IconOf(request.Flags), request.Caption, request.Text, QMessageBox::NoButton, request.Parent);
    const QList<QMessageBox::StandardButton> buttons = ButtonsOf(request.Flags);
    for (QMessageBox::StandardButton button : buttons)
        box.addButton(button);
    // The buttons speak the language of the windows, not the system's.
    const TIntlMessageTexts &texts = CurrentMessageTexts();
    const struct
    {
        QMessageBox::StandardButton Button;
        const QString &Text;
    } labels[] = {
        {QMessageBox::Ok, texts.OK},       {QMessageBox::Cancel, texts.Cancel}, {QMessageBox::Abort, texts.Abort},
        {QMessageBox::Retry, texts.Retry}, {QMessageBox::Ignore, texts.Ignore}, {QMessageBox::Yes, texts.Yes},
        {QMessageBox::No, texts.No},
    };
    for (const auto &label : labels) {
        if (QAbstractButton *button = box.button(label.Button); button && !label.Text.isEmpty())
            button->setText(label.Text);
    }
    const int defaultIndex = (request.Flags >> 8) & 0x03;
    box.setDefaultButton(buttons.at(defaultIndex < buttons.size() ? defaultIndex : 0));
    // A box without Cancel closes with its last button (No, or the only OK),
    // as Esc and the close box of the classic message box do.
    if (!buttons.contains(QMessageBox::Cancel))
        box.setEscapeButton(buttons.last());
    box.exec();
    const QAbstractButton *clicked = box.clickedButton();
    for (const TButtonCode &entry : ButtonCodes)
        if (clicked && clicked == box.button(entry.Button))
            return entry.Code;
    return buttons.contains(QMessageBox::Cancel) ? idCancel : idOk;
}

TMessageBoxHandler &InstalledHandler()
{
    static TMessageBoxHandler handler;
    return handler;
}

} // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    TMessageBoxHandler former = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return former;
}

int MessageBox(QWidget *parent, const QString &text, int flags, const QString &caption)
{
    const TMessageBoxRequest request{parent, caption.isEmpty() ? QGuiApplication::applicationDisplayName() : caption,
                                     text, flags};
    if (InstalledHandler())
        return InstalledHandler()(request);
    return QMessageBoxHandler(request);
}

QString MessageText(const TStringRessource &messages, int n, const QString &argument)
{
    if (n < 0 || n > 99)
        return QString();
    QString text = messages.Text(n);
    const qsizetype hash = text.indexOf(QLatin1Char('#'));
    if (hash >= 0)
        text.replace(hash, 1, argument);
    return text;
}

QString JoinedMessage(const QString &text, const QString &detail)
{
    if (text.isEmpty() || detail.isEmpty())
        return text + detail;
    return text + QStringLiteral("\n\n") + detail;
}

int ShowMessageText(const TStringRessource &messages, int n, const QString &argument, int flags, QWidget *parent,
                    const QString &caption)
{
    return MessageBox(parent, MessageText(messages, n, argument), flags, caption);
}

TScopedMessageBoxAnswer::TScopedMessageBoxAnswer(int answer) : TScopedMessageBoxAnswer(TMessageBoxHandler())
{
    SetAnswer(answer);
}

TScopedMessageBoxAnswer::TScopedMessageBoxAnswer(TMessageBoxHandler handler) : FAnswer(std::move(handler))
{
    FFormer = SetMessageBoxHandler([this](const TMessageBoxRequest &request) {
        FRequests.append(request);
        return FAnswer ? FAnswer(request) : idOk;
    });
}

TScopedMessageBoxAnswer::~TScopedMessageBoxAnswer()
{
    SetMessageBoxHandler(std::move(FFormer));
}

void TScopedMessageBoxAnswer::SetAnswer(int answer)
{
    FAnswer = [answer](const TMessageBoxRequest &) { return answer; };
}
