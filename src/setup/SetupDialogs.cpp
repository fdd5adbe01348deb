#include "setup/SetupDialogs.h"

#include "setup/BackgroundWindow.h"
#include "setup/SetupTexts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

void CentreOnScreen(QWidget *window)
{
    window->adjustSize();
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

TSetupDialogs::TSetupDialogs() : FBackground(new TBackgroundWindow) {}

QWidget *TSetupDialogs::Owner() const
{
    // Over the full-screen background, dialogs must belong to it, or a window
    // manager may keep them behind it.
    return FBackground->isVisible() ? FBackground : nullptr;
}

TSetupDialogs::~TSetupDialogs()
{
    delete FProgress;
    delete FBackground;
}


void TSetupDialogs::ShowBackground(const QString &title, int language)
{
    FBackground->SetTitle(title);
    FBackground->SetLine(SetupDialogTexts(language).BackgroundLine);
    FBackground->showFullScreen();
}

TLanguageChoice TSetupDialogs::ChooseLanguage(const QList<int> &available)
{
    QDialog dialog(Owner());
    dialog.setObjectName(QStringLiteral("LanguageDialog"));
    dialog.setWindowTitle(QStringLiteral("Setup"));
    auto *layout = new QVBoxLayout(&dialog);
    QStringList prompts;
    for (int n = 1; n <= SetupLanguageCount; ++n) {
        if (!prompts.contains(SetupDialogTexts(n).LanguagePrompt))
            prompts.append(SetupDialogTexts(n).LanguagePrompt);
    }
    layout->addWidget(new QLabel(prompts.join(QLatin1Char('\n'))));
    QButtonGroup buttons;
    for (int n = 1; n <= SetupLanguageCount; ++n) {
        auto *button = new QRadioButton(SetupDialogTexts(n).LanguageName);
        button->setObjectName(QStringLiteral("Language%1").arg(100 + n));
        button->setEnabled(available.contains(n));
        button->setChecked(!available.isEmpty() && n == available.first());
        buttons.addButton(button, n);
        layout->addWidget(button);
    }
    auto *box = new QDialogButtonBox;
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("Exit"), QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    CentreOnScreen(&dialog);
    const bool ok = dialog.exec() == QDialog::Accepted;
    return {ok, buttons.checkedId() > 0 ? buttons.checkedId() : available.value(0)};
}

std::optional<QString> TSetupDialogs::AskTargetDirectory(int language, const QString &proposal)
{
    const TSetupDialogTexts &texts = SetupDialogTexts(language);
    QDialog dialog(Owner());
    dialog.setObjectName(QStringLiteral("TargetDialog"));
    dialog.setWindowTitle(QStringLiteral("Setup"));
    auto *layout = new QVBoxLayout(&dialog);
    auto *intro = new QLabel(texts.TargetIntro);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *form = new QFormLayout;
    auto *edit = new QLineEdit(proposal.left(130));
    edit->setObjectName(QStringLiteral("Target"));
    edit->setMaxLength(130);
    edit->setMinimumWidth(360);
    form->addRow(texts.TargetLabel, edit);
    layout->addLayout(form);
    auto *box = new QDialogButtonBox;
    box->addButton(texts.Ok, QDialogButtonBox::AcceptRole)->setDefault(true);
    box->addButton(texts.Cancel, QDialogButtonBox::RejectRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(box);
    CentreOnScreen(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return edit->text();
}

bool TSetupDialogs::Message(TMessageBox box, int, int language, const QString &caption, const QString &text)
{
    const TSetupDialogTexts &texts = SetupDialogTexts(language);
    QMessageBox message(Owner());
    message.setWindowTitle(caption);
    message.setText(text);
    switch (box) {
    case TMessageBox::Warning: message.setIcon(QMessageBox::Warning); break;
    case TMessageBox::Error: message.setIcon(QMessageBox::Critical); break;
    case TMessageBox::Question: message.setIcon(QMessageBox::Warning); break;
    case TMessageBox::StopQuestion: message.setIcon(QMessageBox::Critical); break;
    }
    if (box == TMessageBox::Question || box == TMessageBox::StopQuestion) {
        QPushButton *yes = message.addButton(texts.Yes, QMessageBox::YesRole);
        QPushButton *no = message.addButton(texts.No, QMessageBox::NoRole);
        message.setDefaultButton(box == TMessageBox::StopQuestion ? no : yes);
        message.setEscapeButton(no);
        CentreOnScreen(&message);
        message.exec();
        return message.clickedButton() == yes;
    }
    message.addButton(texts.Ok, QMessageBox::AcceptRole);
    CentreOnScreen(&message);
    message.exec();
    return false;
}

void TSetupDialogs::ShowProgress(int language)
{
    const TSetupDialogTexts &texts = SetupDialogTexts(language);
    delete FProgress;
    FProgress = new QDialog(Owner());
    FProgress->setObjectName(QStringLiteral("ProgressDialog"));
    FProgress->setWindowTitle(QStringLiteral("Setup"));
    FProgress->setModal(false);
    auto *layout = new QVBoxLayout(FProgress);
    auto *intro = new QLabel(texts.CopyingIntro);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto *row = new QFormLayout;
    FProgressFile = new QLabel;
    FProgressFile->setMinimumWidth(300);
    row->addRow(texts.CopyingLabel, FProgressFile);
    layout->addLayout(row);
    layout->addWidget(new QLabel(texts.CopyingWebLine));
    CentreOnScreen(FProgress);
    FProgress->show();
    QApplication::processEvents();
}

void TSetupDialogs::SetProgressFile(const QString &name)
{
    if (FProgressFile)
        FProgressFile->setText(name);
    // The copy runs on this thread: the dialog is painted between files.
    QApplication::processEvents();
}

void TSetupDialogs::CloseProgress()
{
    delete FProgress;
}

void TSetupDialogs::ShowFinished(int language)
{
    const TSetupDialogTexts &texts = SetupDialogTexts(language);
    FBackground->raise();
    FBackground->activateWindow();
    QDialog dialog(Owner());
    dialog.setObjectName(QStringLiteral("FinishedDialog"));
    dialog.setWindowTitle(QStringLiteral("Setup"));
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(texts.FinishedText));
    auto *hint = new QLabel(texts.FinishedHint);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto *box = new QDialogButtonBox;
    box->addButton(texts.Ok, QDialogButtonBox::AcceptRole);
    QObject::connect(box, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    layout->addWidget(box);
    CentreOnScreen(&dialog);
    dialog.exec();
}

void TSetupDialogs::OpenHelp(const QString &fileName)
{
    QUrl url = QUrl::fromLocalFile(fileName);
    url.setFragment(QStringLiteral("1"));
    QDesktopServices::openUrl(url);
}
