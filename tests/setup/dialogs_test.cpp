// The installer's windows: the background's bands and title, the language
// dialog with only the languages whose scripts exist, and the target dialog
// handing back what was typed.
#include "setup/BackgroundWindow.h"
#include "setup/SetupDialogs.h"
#include "setup/SetupTexts.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `action` on the modal dialog once it is open.
void WhenModal(const std::function<void(QWidget *)> &action)
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start(20);
}

QPushButton *ButtonWithText(QWidget *dialog, const QString &text)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

} // namespace

TEST(SetupDialogs, BackgroundFadesFromBlueToBlackWithTheTitle)
{
    TBackgroundWindow window;
    window.SetTitle(QStringLiteral("Zarn"));
    window.resize(660, 330);
    const QImage image = window.grab().toImage();
    EXPECT_EQ(image.pixelColor(600, 2), TBackgroundWindow::BandColour(32));
    EXPECT_EQ(image.pixelColor(600, 2), QColor(0, 0, 160));
    EXPECT_EQ(image.pixelColor(600, 160), TBackgroundWindow::BandColour(16));
    EXPECT_EQ(image.pixelColor(600, 327), QColor(0, 0, 0));
    // The title is drawn in white near (24, 24), its black shadow 4 pixels lower right.
    bool white = false;
    for (int y = 24; y < 56 && !white; ++y) {
        for (int x = 24; x < 90 && !white; ++x)
            white = image.pixelColor(x, y) == QColor(Qt::white);
    }
    EXPECT_TRUE(white);
}

TEST(SetupDialogs, LanguageDialogEnablesOnlyExistingScripts)
{
    TSetupDialogs dialogs;
    bool checked = false;
    WhenModal([&checked](QWidget *dialog) {
        const auto *german = dialog->findChild<QRadioButton *>(QStringLiteral("Language101"));
        auto *french = dialog->findChild<QRadioButton *>(QStringLiteral("Language103"));
        const auto *polish = dialog->findChild<QRadioButton *>(QStringLiteral("Language107"));
        ASSERT_TRUE(german && french && polish);
        EXPECT_FALSE(german->isEnabled());
        EXPECT_TRUE(french->isEnabled());
        EXPECT_TRUE(french->isChecked());
        EXPECT_EQ(french->text(), QStringLiteral("Français"));
        const_cast<QRadioButton *>(polish)->click();
        checked = true;
        ButtonWithText(dialog, QStringLiteral("Exit"))->click();
    });
    const TLanguageChoice choice = dialogs.ChooseLanguage({3, 7});
    EXPECT_TRUE(checked);
    EXPECT_FALSE(choice.Ok);
    EXPECT_EQ(choice.Language, 7);
}

TEST(SetupDialogs, TargetDialogReturnsTheEditedDirectory)
{
    TSetupDialogs dialogs;
    WhenModal([](QWidget *dialog) {
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("Target"));
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->text(), QStringLiteral("/opt/Kelmar"));
        EXPECT_EQ(edit->maxLength(), 130);
        edit->setText(QStringLiteral("/srv/Zarn"));
        ButtonWithText(dialog, SetupDialogTexts(4).Ok)->click();
    });
    EXPECT_EQ(dialogs.AskTargetDirectory(4, QStringLiteral("/opt/Kelmar")).value_or(QString()),
              QStringLiteral("/srv/Zarn"));

    WhenModal([](QWidget *dialog) { ButtonWithText(dialog, SetupDialogTexts(4).Cancel)->click(); });
    EXPECT_FALSE(dialogs.AskTargetDirectory(4, QStringLiteral("/opt/Kelmar")).has_value());
}

TEST(SetupDialogs, OlderVersionQuestionDefaultsToNo)
{
    TSetupDialogs dialogs;
    WhenModal([](QWidget *dialog) {
        auto *no = ButtonWithText(dialog, QStringLiteral("Nein"));
        ASSERT_TRUE(no);
        EXPECT_TRUE(no->isDefault());
        no->click();
    });
    EXPECT_FALSE(dialogs.Message(TMessageBox::StopQuestion, MsgOlderVersion, 1, SetupString(101),
                                 SetupString(191, QStringLiteral("A.EXE"))));
    WhenModal([](QWidget *dialog) { ButtonWithText(dialog, QStringLiteral("Ja"))->click(); });
    EXPECT_TRUE(dialogs.Message(TMessageBox::StopQuestion, MsgOlderVersion, 1, SetupString(101),
                                SetupString(191, QStringLiteral("A.EXE"))));
}
