#include "control/StringRessource.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(MainFormMessages, ThirteenTextsInTheirOrder)
{
    const QStringList texts = MainFormMessages();
    ASSERT_EQ(texts.size(), 13);
    EXPECT_EQ(texts.at(msgPortNotAvailable),
              QStringLiteral("COM port does not exist or is being used by another program."));
    EXPECT_EQ(texts.at(msgHoldKeysForLoader),
              QStringLiteral("Hold down the keys  'REPLAY' and 'SCAN' on the Zarn apparatus, press 'RESET' "
                             "simultaneously, and then start transmission by clicking 'OK'."));
    EXPECT_EQ(texts.at(msgDeleteColumn), QStringLiteral("Are you sure you want to delete table column '#'?"));
    // The download hint names where to look, in parentheses, and ends the sentence.
    EXPECT_TRUE(texts.at(msgFirmwareNewer)
                    .startsWith(QStringLiteral(
                        "ATTENTION: The firmware in Zarn apparatus is newer than the software. You can download a new "
                        "sofware version from our website (")));
    EXPECT_TRUE(texts.at(msgFirmwareNewer).endsWith(QStringLiteral(").")));
    EXPECT_GT(texts.at(msgFirmwareNewer).size(), 130);
}

TEST(StringRessource, LinesOfTheListOrNothing)
{
    TStringRessource list;
    list.SetStrings({QStringLiteral("zero"), QStringLiteral("one")});
    EXPECT_EQ(list.Text(1), QStringLiteral("one"));
    EXPECT_EQ(list.Text(2), QString());
    EXPECT_EQ(list.Text(-1), QString());
}

TEST(StringRessource, ResourcesAreCutToOneHundredCharacters)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString longText(150, QLatin1Char('x'));
    const struct
    {
        int Number;
        QByteArray Content;
        QString Expected;
    } cases[] = {
        {4, "Short text\n", QStringLiteral("Short text")},
        {7, longText.toUtf8(), longText.left(100)},
        {8, QByteArray("\xC3\xA4rger\r\n"), QStringLiteral("\u00E4rger")},
    };
    for (const auto &c : cases) {
        QFile file(QDir(folder.path()).filePath(QString::number(c.Number)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.Content);
    }
    TStringRessource list;
    list.SetStrings({QStringLiteral("not used")});
    list.SetLoadFromRessource(true);
    list.SetRessourcePrefix(folder.path() + QLatin1Char('/'));
    for (const auto &c : cases)
        EXPECT_EQ(list.Text(c.Number), c.Expected) << c.Number;
    EXPECT_EQ(list.Text(0), QString()) << "no such resource";
}

class ShowMessageTextTest : public ::testing::Test
{
protected:
    void SetUp() override { Messages.SetStrings(MainFormMessages()); }
    TStringRessource Messages;
};

TEST_F(ShowMessageTextTest, ArgumentReplacesTheFirstHash)
{
    TStringRessource list;
    list.SetStrings({QStringLiteral("a # b #"), QStringLiteral("no mark")});
    const struct
    {
        int N;
        const char *Argument;
        const char *Expected;
    } cases[] = {
        {0, "x", "a x b #"}, {0, "", "a  b #"}, {1, "x", "no mark"}, {100, "x", ""}, {-1, "x", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageText(list, c.N, QString::fromUtf8(c.Argument)), QString::fromUtf8(c.Expected)) << c.N;
    EXPECT_EQ(MessageText(Messages, msgCannotOpenFile, QStringLiteral("/tmp/a.ovx")),
              QStringLiteral("Unable to open file '/tmp/a.ovx'."));
}

TEST_F(ShowMessageTextTest, HandlerSeesTextFlagsAndCaptionAndAnswers)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zarn Apparatus"));
    TScopedMessageBoxAnswer answer(idNo);
    EXPECT_EQ(ShowMessageText(Messages, msgDeleteColumn, QStringLiteral("R_1"), mbYesNo | mbIconQuestion), idNo);
    EXPECT_EQ(ShowMessageText(Messages, msgCannotSaveFile, QStringLiteral("f"), mbIconStop, nullptr,
                              QStringLiteral("Own caption")),
              idNo);
    ASSERT_EQ(answer.Requests().size(), 2);
    EXPECT_EQ(answer.Requests().at(0).Text, QStringLiteral("Are you sure you want to delete table column 'R_1'?"));
    EXPECT_EQ(answer.Requests().at(0).Flags, 36);
    EXPECT_EQ(answer.Requests().at(0).Caption, QStringLiteral("Zarn Apparatus"));
    EXPECT_EQ(answer.Requests().at(1).Caption, QStringLiteral("Own caption"));
}

TEST(MessageBoxHandler, ScopedAnswersNestAndRestore)
{
    TScopedMessageBoxAnswer outer(idYes);
    {
        TScopedMessageBoxAnswer inner(idCancel);
        EXPECT_EQ(MessageBox(nullptr, QStringLiteral("?"), mbYesNoCancel), idCancel);
        EXPECT_TRUE(outer.Requests().isEmpty());
    }
    EXPECT_EQ(MessageBox(nullptr, QStringLiteral("?"), mbYesNoCancel), idYes);
    EXPECT_EQ(outer.Requests().size(), 1);
}

// The real message box: each button set of the flag word, the button pressed
// and the code that comes back.
TEST(MessageBoxHandler, QMessageBoxButtonsAndCodes)
{
    const struct
    {
        int Flags;
        QMessageBox::StandardButton Press;
        int Code;
        QMessageBox::Icon Icon;
        int Buttons;
    } cases[] = {
        {mbOk | mbIconStop, QMessageBox::Ok, idOk, QMessageBox::Critical, 1},
        {mbOk | mbIconExclamation, QMessageBox::Ok, idOk, QMessageBox::Warning, 1},
        {mbYesNo | mbIconQuestion, QMessageBox::Yes, idYes, QMessageBox::Question, 2},
        {mbYesNo | mbIconQuestion, QMessageBox::No, idNo, QMessageBox::Question, 2},
        {mbYesNoCancel | mbIconQuestion, QMessageBox::Cancel, idCancel, QMessageBox::Question, 3},
        {mbYesNoCancel | mbIconQuestion, QMessageBox::No, idNo, QMessageBox::Question, 3},
        {mbOkCancel, QMessageBox::Cancel, idCancel, QMessageBox::NoIcon, 2},
        {mbAbortRetryIgnore, QMessageBox::Retry, idRetry, QMessageBox::NoIcon, 3},
    };
    for (const auto &c : cases) {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttons = -1;
        bool pressed = false;
        // The box runs its own event loop; press the button from inside it.
        std::function<void()> press = [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, press);
                return;
            }
            icon = box->icon();
            buttons = int(box->buttons().size());
            pressed = true;
            box->button(c.Press)->click();
        };
        QTimer::singleShot(0, press);
        EXPECT_EQ(MessageBox(nullptr, QStringLiteral("text"), c.Flags), c.Code) << c.Flags;
        EXPECT_TRUE(pressed);
        EXPECT_EQ(icon, c.Icon) << c.Flags;
        EXPECT_EQ(buttons, c.Buttons) << c.Flags;
    }
}
