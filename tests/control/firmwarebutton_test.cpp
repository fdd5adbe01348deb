// "Update Zarn apparatus" in the settings dialog, through the main window
// offscreen, against zarn-sim --loader; every message box is answered by
// the scoped automatic answer.
#include "link/FirmwareImage.h"
#include "LoaderSimulator.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "TemporarySettings.h"
#include "Watchdog.h"
#include "control/ZarnMain.h"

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
#include <signal.h>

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

// The message numbers asked since request `from`: a message followed by a
// blank line and more counts as its number; one that is none of the list's -1.
QList<int> MessagesSince(const TScopedMessageBoxAnswer &answers, qsizetype from)
{
    const QStringList texts = MainFormMessages();
    QList<int> numbers;
    for (qsizetype k = from; k < answers.Requests().size(); ++k) {
        const QString &text = answers.Requests().at(k).Text;
        qsizetype number = texts.indexOf(text);
        for (qsizetype n = 0; number < 0 && n < texts.size(); ++n)
            if (text.startsWith(texts.at(n) + QStringLiteral("\n\n")))
                number = n;
        numbers << static_cast<int>(number);
    }
    return numbers;
}

// The text of the last message asked.
QString LastMessage(const TScopedMessageBoxAnswer &answers, int back = 0)
{
    const qsizetype k = answers.Requests().size() - 1 - back;
    return k >= 0 ? answers.Requests().at(k).Text : QString();
}

class FirmwareButtonTest : public ::testing::Test
{
protected:
    // Starts the apparatus with firmware 1.5, older than the program's: the
    // window says so (message 2) and opens the settings dialog at its
    // general page, modally. `inDialog` runs there; then the dialog is closed.
    void Run(const QStringList &args, int answerToMessage4, const std::function<void()> &inDialog,
             TLoaderSimulator::TMode mode = TLoaderSimulator::TMode::Loader)
    {
        FAnswer4 = answerToMessage4;
        const QStringList pace =
            mode == TLoaderSimulator::TMode::Loader ? QStringList{QStringLiteral("--unpaced")} : QStringList();
        Simulator =
            std::make_unique<TLoaderSimulator>(pace + QStringList{QStringLiteral("--firmware"), QStringLiteral("1.5")}
                                                   + args,
                                               mode);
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
{};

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
                         [](const ::testing::TestParamInfo<const char *> &tested) {
                             std::string name = tested.param;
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

// The keys were not held at RESET: the apparatus keeps sending its status
// lines. The transfer ends at once, message 7 says why, and the dialog is
// usable again (before, it stayed at "UPDATING" for as long as the
// apparatus talked). Should it hang, the simulator is killed after a while.
TEST_F(FirmwareButtonTest, ApparatusNotInLoaderModeFailsAtOnceWithTheReason)
{
    QList<int> asked;
    QString failure, ident;
    bool enabledAfter = false;
    Run(
        {}, idYes,
        [&] {
            const qint64 pid = Simulator->ProcessId();
            TWatchdog watchdog(TLoaderSimulator::PatienceMs, [pid] { ::kill(static_cast<pid_t>(pid), SIGKILL); });
            UpdateButton()->click();
            watchdog.Disarm();
            EXPECT_FALSE(watchdog.Fired) << "the transfer did not end by itself";
            asked = MessagesSince(Answers, Asked);
            failure = Answers.Requests().size() >= 2 ? LastMessage(Answers, 1) : QString();
            ident = Form()->Ident();
            enabledAfter = UpdateButton()->isEnabled()
                           && Form()->findChild<QPushButton *>(QStringLiteral("OkButton"))->isEnabled();
        },
        TLoaderSimulator::TMode::Apparatus);
    // Reopened, the apparatus identifies itself with its old firmware: message 2 again.
    EXPECT_EQ(asked, (QList<int>{msgTransmitFirmware, msgHoldKeysForLoader, msgTransmitFailed, msgFirmwareOlder}));
    EXPECT_TRUE(failure.contains(QLatin1String("not in its loader mode"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QLatin1String("'REPLAY'"))) << failure.toStdString();
    EXPECT_TRUE(failure.contains(QLatin1String("as it was"))) << failure.toStdString();
    EXPECT_EQ(ident, QStringLiteral("Zarn1.5"));
    EXPECT_TRUE(enabledAfter);
}

// Cancel while the firmware is programmed: the dialog kept painting, the
// transfer stops, and the message says what state the apparatus is in.
TEST_F(FirmwareButtonTest, CancelDuringTheTransferStopsItAndTellsTheState)
{
    QList<int> asked;
    QString told;
    int paintsWhileProgramming = 0;
    bool cancelEnabled = false, stillOpen = false, helpEnabled = true, helpAfter = false;
    Run({}, idYes, [&] {
        auto *bar = Form()->findChild<QProgressBar *>(QStringLiteral("FlashBar"));
        auto *cancel = Form()->findChild<QPushButton *>(QStringLiteral("CancelButton"));
        auto *help = Form()->findChild<QPushButton *>(QStringLiteral("HelpButton"));
        ASSERT_NE(bar, nullptr);
        ASSERT_NE(cancel, nullptr);
        ASSERT_NE(help, nullptr);
        // Counts the bar's paints while the firmware run is being programmed.
        struct TPaintCounter : QObject
        {
            std::function<void()> OnPaint;
            bool eventFilter(QObject *, QEvent *event) override
            {
                if (event->type() == QEvent::Paint)
                    OnPaint();
                return false;
            }
        } counter;
        counter.OnPaint = [&] {
            if (Form()->TransferRunning() && bar->value() > 100)
                ++paintsWhileProgramming;
        };
        bar->installEventFilter(&counter);
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            if (Form()->TransferRunning() && bar->value() > 300 && paintsWhileProgramming > 0) {
                user.stop();
                cancelEnabled = cancel->isEnabled();
                helpEnabled = help->isEnabled();
                cancel->click();
            }
        });
        user.start();
        UpdateButton()->click();
        user.stop();
        bar->removeEventFilter(&counter);
        asked = MessagesSince(Answers, Asked);
        told = Answers.Requests().size() >= 2 ? LastMessage(Answers, 1) : QString();
        stillOpen = Form()->isVisible();
        helpAfter = help->isEnabled();
    });
    // The loader was left in its command stage: no identification afterwards.
    EXPECT_EQ(asked, (QList<int>{msgTransmitFirmware, msgHoldKeysForLoader, -1, msgApparatusNotFound}));
    EXPECT_TRUE(cancelEnabled);
    EXPECT_FALSE(helpEnabled) << "the help cannot open during the transfer";
    EXPECT_TRUE(helpAfter);
    EXPECT_GT(paintsWhileProgramming, 0);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(told.contains(QLatin1String("cancelled"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("incomplete"))) << told.toStdString();
    EXPECT_FALSE(Simulator->ImageWritten());
    // The calibration is where it was.
    const auto memory = Simulator->Dump();
    const unsigned char calibration[] = {0x01, 0x40, 0x02, 0x60, 0x03, 0xA0};
    for (unsigned k = 0; k < 6; ++k) {
        ASSERT_EQ(memory.count(0xFE00 + k), 1u);
        EXPECT_EQ(memory.at(0xFE00 + k), calibration[k]) << k;
    }
}

} // namespace
