// "Update Zarn apparatus" in the settings dialog, through the main window
// offscreen, against zarn-sim --loader; every message box is answered by
// the scoped automatic answer.
#include "FirmwareImage.h"
#include "LoaderSimulator.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StringRessource.h"
#include "TemporarySettings.h"
#include "ZarnMain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}

// The message numbers asked since request `from`.
QList<int> MessagesSince(const TScopedMessageBoxAnswer &answers, qsizetype from)
{
    const QStringList texts = MainFormMessages();
    QList<int> numbers;
    for (qsizetype k = from; k < answers.Requests().size(); ++k)
        numbers << static_cast<int>(texts.indexOf(answers.Requests().at(k).Text));
    return numbers;
}

class FirmwareButtonTest : public ::testing::Test
{
protected:
    // Starts the apparatus with firmware 1.5, older than the program's: the
    // window says so (message 2) and opens the settings dialog at its
    // general page, modally. `inDialog` runs there; then the dialog is closed.
    void Run(const QStringList &args, int answerToMessage4, const std::function<void()> &inDialog)
    {
        FAnswer4 = answerToMessage4;
        Simulator = std::make_unique<TLoaderSimulator>(
            QStringList{QStringLiteral("--unpaced"), QStringLiteral("--firmware"), QStringLiteral("1.5")} + args);
        ASSERT_FALSE(Simulator->Port.isEmpty());
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), TSettingsForm::PortSettingValue(Simulator->Port));
        // The tests read the dialog's English texts.
        WriteStringSetting(QStringLiteral("Language"), QStringLiteral("2"));
        Window = std::make_unique<TMainForm>();
        Window->AboutTimer().setInterval(20);
        bool ran = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (ran || !Form()->isVisible())
                return;
            ran = true;
            watch.stop();
            EXPECT_EQ(MessagesSince(Answers, 0), QList<int>{msgFirmwareOlder});
            Asked = Answers.Requests().size();
            inDialog();
            Form()->reject();
        });
        watch.start();
        Window->show();
        ASSERT_TRUE(WaitFor([&] { return ran && Window->StartState() == TMainForm::ssReady; }, 120000));
    }

    TSettingsForm *Form() const { return Window->SettingsForm(); }
    QPushButton *UpdateButton() const { return Form()->findChild<QPushButton *>(QStringLiteral("FlashButton")); }

    TemporarySettings Settings;
    int FAnswer4 = idYes;
    TScopedMessageBoxAnswer Answers{[this](const TMessageBoxRequest &request) {
        return request.Text == MainFormMessages().at(msgTransmitFirmware) ? FAnswer4 : int(idOk);
    }};
    std::unique_ptr<TLoaderSimulator> Simulator;
    std::unique_ptr<TMainForm> Window;
    qsizetype Asked = 0;
};

TEST_F(FirmwareButtonTest, UpdateTransmitsReopensAndIdentifiesTheNewFirmware)
{
    QList<int> asked;
    bool barHiddenBefore = false, barHiddenAfter = false, enabledAfter = false;
    int barMaximum = 0, barValue = 0;
    QString ident, shown;
    Run({}, idYes, [&] {
        auto *bar = Form()->findChild<QProgressBar *>(QStringLiteral("FlashBar"));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(UpdateButton(), nullptr);
        EXPECT_EQ(UpdateButton()->text(), QStringLiteral("Update Zarn apparatus"));
        barHiddenBefore = bar->isHidden();
        UpdateButton()->click();
        asked = MessagesSince(Answers, Asked);
        barHiddenAfter = bar->isHidden();
        barMaximum = bar->maximum();
        barValue = bar->value();
        ident = Form()->Ident();
        shown = Form()->findChild<QLabel *>(QStringLiteral("IDString"))->text();
        enabledAfter = UpdateButton()->isEnabled();
    });
    EXPECT_EQ(asked, (QList<int>{msgTransmitFirmware, msgHoldKeysForLoader, msgPressReset}));
    EXPECT_TRUE(barHiddenBefore);
    EXPECT_TRUE(barHiddenAfter);
    EXPECT_EQ(barMaximum, 1210);
    EXPECT_EQ(barValue, 1210);
    // Reopened, identified, and checked: 2.0 is the program's own version, no message.
    EXPECT_EQ(ident, QStringLiteral("Zarn2.0"));
    EXPECT_EQ(shown, QStringLiteral("Zarn2.0"));
    EXPECT_TRUE(enabledAfter);
    EXPECT_EQ(Simulator->Memory().size(), std::size_t(17974 + 6));
}

class FirmwareButtonFaultTest : public FirmwareButtonTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(FirmwareButtonFaultTest, FailureShowsMessage7AndReopensThePort)
{
    QList<int> asked;
    QString ident;
    Run({QStringLiteral("--loader-fault"), QString::fromLatin1(GetParam())}, idYes, [&] {
        Form()->SetFirmwareReplyTimeoutMs(300);
        UpdateButton()->click();
        asked = MessagesSince(Answers, Asked);
        ident = Form()->Ident();
    });
    // The apparatus stays in its loader: no identification, so the check
    // reports it missing.
    EXPECT_EQ(asked, (QList<int>{msgTransmitFirmware, msgHoldKeysForLoader, msgTransmitFailed, msgApparatusNotFound}));
    EXPECT_EQ(ident, QStringLiteral("ERROR"));
    EXPECT_FALSE(Simulator->ImageWritten());
}

INSTANTIATE_TEST_SUITE_P(Faults, FirmwareButtonFaultTest, ::testing::Values("flash:5", "eeprom:8", "silence:20"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             std::string name = info.param;
                             return name.substr(0, name.find(':'));
                         });

TEST_F(FirmwareButtonTest, NoAtMessage4DoesNothing)
{
    QList<int> asked;
    QString ident;
    Run({}, idNo, [&] {
        UpdateButton()->click();
        asked = MessagesSince(Answers, Asked);
        ident = Form()->Ident();
    });
    EXPECT_EQ(asked, QList<int>{msgTransmitFirmware});
    EXPECT_EQ(ident, QStringLiteral("Zarn1.5"));
    EXPECT_FALSE(Simulator->ImageWritten());
}

} // namespace
