#include "control/Settings.h"

#include "control/HelpViewer.h"
#include "measurement/Measurement.h"
#include "common/NumberText.h"
#include "PseudoTerminal.h"
#include "common/SettingsStore.h"
#include "TemporarySettings.h"
#include "link/ZarnSerial.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

namespace {

const QString SettingsKey = QStringLiteral("\\Software\\Kelmar\\Zarn");

// The measurement with the angle rows a scan from 4 to 30 degrees leaves.
void FillAngles(TMeasurement &measurement)
{
    measurement.ExtendAngleAxis(30, 4);
    for (int row = 0; row <= 260; ++row)
        measurement.ThetaChannel.SetValueAt(row, 4 + row * 0.1);
}

class SettingsFormTest : public ::testing::Test
{
protected:
    SettingsFormTest() { SetSettingsPath(SettingsKey); }
    ~SettingsFormTest() override { SetSettingsPath(QString()); }

    template<class T>
    T *Child(const char *name) const
    {
        T *child = Form.findChild<T *>(QLatin1String(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QLineEdit *Edit() const { return Child<QLineEdit>("dEdit"); }
    QGroupBox *Representation() const { return Child<QGroupBox>("EnergyRadioGroup"); }
    void ChooseMode(int mode) { Child<QRadioButton>(QStringLiteral("EnergyRadio%1").arg(mode).toLatin1())->click(); }
    void Click(const char *name) { Child<QPushButton>(name)->click(); }

    // Shown as the main window shows it, then closed with OK or Cancel and
    // applied as the main window applies it.
    void Show() { Form.show(); }
    void CloseWith(const char *button)
    {
        Click(button);
        if (Form.result() == QDialog::Accepted && Form.Changed())
            Form.ApplyCrystal();
    }

    TemporarySettings Store;
    TMeasurement Measurement;
    TSettingsForm Form{nullptr, &Measurement};
};

TEST_F(SettingsFormTest, SpacingTypedWithCommaOrPointOrNoNumber)
{
    const struct
    {
        const char *Text;
        double Spacing;
        bool RepresentationEnabled;
    } cases[] = {
        // Each text differs from the one the dialog shows when it opens.
        {"564.02", 564.02, true}, {"abc", 0, false}, {"564,02", 564.02, true}, {"", 0, false},
        {"564.", 564, true},      {"-3", 0, false},  {"0", 0, false},
    };
    for (const auto &c : cases) {
        Show();
        Edit()->setText(QString::fromLatin1(c.Text));
        EXPECT_TRUE(Form.Changed()) << c.Text;
        EXPECT_EQ(Representation()->isEnabled(), c.RepresentationEnabled) << c.Text;
        CloseWith("OkButton");
        EXPECT_DOUBLE_EQ(Form.Spacing(), c.Spacing) << c.Text;
        EXPECT_DOUBLE_EQ(Measurement.Crystal.Spacing(), c.Spacing) << c.Text;
        if (c.Spacing == 0) {
            EXPECT_EQ(Form.EnergyMode(), emAngular) << c.Text;
        }
    }
}

TEST_F(SettingsFormTest, CrystalButtonsAndRepresentationGiveTheXAxis)
{
    FillAngles(Measurement);
    const struct
    {
        const char *Button;
        int Mode;
        double Spacing;
        TChannel *X;
        double EnergyMin;
    } cases[] = {
        {"NaClButton", emAngular, 564.02, &Measurement.LambdaChannel, -1},
        {"LiFButton", emAngular, 402.7, &Measurement.LambdaChannel, -1},
        {"NaClButton", emMolybdenum, 564.02, &Measurement.EnergyChannel, 10},
        {"NaClButton", emCopper, 564.02, &Measurement.EnergyChannel, 0},
        {"ClearButton", emAngular, 0, &Measurement.ThetaChannel, -1},
    };
    for (const auto &c : cases) {
        Show();
        Click(c.Button);
        if (c.Mode != emAngular)
            ChooseMode(c.Mode);
        CloseWith("OkButton");
        EXPECT_DOUBLE_EQ(Form.Spacing(), c.Spacing) << c.Button << c.Mode;
        EXPECT_EQ(Form.EnergyMode(), c.Mode) << c.Button;
        EXPECT_EQ(Measurement.XChannel(), c.X) << c.Button << c.Mode;
        if (c.EnergyMin >= 0) {
            EXPECT_DOUBLE_EQ(Measurement.EnergyChannel.Min(), c.EnergyMin) << c.Mode;
        }
    }
    // nλ at 10° with NaCl is 97.94 pm; after deleting the spacing none is left.
    EXPECT_EQ(Measurement.LambdaChannel.Count(), 0);
    EXPECT_EQ(Measurement.EnergyChannel.Count(), 0);
}

TEST_F(SettingsFormTest, AppliedSpacingDerivesTheWavelengthRows)
{
    FillAngles(Measurement);
    Show();
    Click("NaClButton");
    CloseWith("OkButton");
    const int row = Measurement.RowOfAngle(10);
    ASSERT_TRUE(Measurement.LambdaChannel.HasValueAt(row));
    EXPECT_NEAR(Measurement.LambdaChannel.ValueAt(row), 97.94, 0.005);
}

TEST_F(SettingsFormTest, CancelKeepsTheStoredCrystalAndShowsItAgain)
{
    FillAngles(Measurement);
    Show();
    Click("NaClButton");
    ChooseMode(emMolybdenum);
    CloseWith("OkButton");
    const int applied = Measurement.LambdaChannel.Count();

    const char *edits[] = {"LiFButton", "ClearButton"};
    for (const char *edit : edits) {
        Show();
        Click(edit);
        ChooseMode(emAngular);
        CloseWith("CancelButton");
        EXPECT_DOUBLE_EQ(Form.Spacing(), 564.02) << edit;
        EXPECT_EQ(Form.EnergyMode(), emMolybdenum) << edit;
        EXPECT_EQ(Measurement.LambdaChannel.Count(), applied) << edit;
        Form.ApplyCrystal();
        EXPECT_DOUBLE_EQ(Form.Spacing(), 564.02) << edit << ": nothing cancelled is applied later";
        EXPECT_EQ(Form.EnergyMode(), emMolybdenum) << edit;
        Show();
        EXPECT_EQ(Edit()->text(), FormatGeneralLocal(564.02)) << edit;
        EXPECT_TRUE(Child<QRadioButton>("EnergyRadio1")->isChecked()) << edit;
        EXPECT_FALSE(Form.Changed()) << "showing clears the changed flag";
        Form.reject();
    }
}

TEST_F(SettingsFormTest, SettersClampAndShow)
{
    Form.SetSpacing(-5);
    EXPECT_EQ(Form.Spacing(), 0);
    EXPECT_EQ(Edit()->text(), QString());
    Form.SetEnergyMode(emCopper);
    EXPECT_EQ(Form.EnergyMode(), emAngular) << "no energy without a crystal";
    Form.SetSpacing(402.7);
    Form.SetEnergyMode(emCopper);
    EXPECT_EQ(Form.EnergyMode(), emCopper);
    EXPECT_TRUE(Child<QRadioButton>("EnergyRadio2")->isChecked());
    Form.ResetCrystal();
    EXPECT_EQ(Form.Spacing(), 0);
    EXPECT_EQ(Form.EnergyMode(), emAngular);
}

TEST_F(SettingsFormTest, CrystalLineOfAFile)
{
    FillAngles(Measurement);
    int applied = 0;
    Form.OnApplyCrystal = [&] { ++applied; };
    const struct
    {
        const char *Line;
        double Spacing;
        int Mode;
    } cases[] = {
        {"564.02 1", 564.02, emMolybdenum},
        {"402.7 2", 402.7, emCopper},
        {"402.7 7", 402.7, emAngular},
        {"x 2", 0, emAngular},
        {"", 0, emAngular},
    };
    for (const auto &c : cases) {
        Form.ReadFromFile(QString::fromLatin1(c.Line));
        EXPECT_DOUBLE_EQ(Form.Spacing(), c.Spacing) << c.Line;
        EXPECT_EQ(Form.EnergyMode(), c.Mode) << c.Line;
        EXPECT_EQ(Measurement.LambdaChannel.Count() > 0, c.Spacing > 0) << c.Line;
    }
    EXPECT_EQ(applied, 5);
    Form.ReadFromFile(QStringLiteral("564.02 2"));
    EXPECT_EQ(Form.WriteToFile(), QStringLiteral("564.02 2"));
}

TEST_F(SettingsFormTest, HelpContextFollowsThePage)
{
    EXPECT_EQ(Form.HelpContext(), 15);
    Form.ShowGeneralPage();
    EXPECT_EQ(Child<QTabWidget>("CalPageControl")->currentWidget()->objectName(), QStringLiteral("MiscPage"));
    EXPECT_EQ(Form.HelpContext(), 30);
    Form.ShowCrystalPage();
    EXPECT_EQ(Form.HelpContext(), 15);
}

TEST_F(SettingsFormTest, LanguageIndexAndItsHook)
{
    QList<int> switched;
    Form.OnSetLanguage = [&](int index) {
        switched << index;
        return index;
    };
    const struct
    {
        int Index;
        int Expected;
    } cases[] = {{2, 2}, {3, 3}, {4, 4}, {6, 6}, {1, 1}, {5, 1}, {0, 1}};
    for (const auto &c : cases) {
        Form.SetLanguage(c.Index);
        EXPECT_EQ(Form.LanguageIndex(), c.Expected) << c.Index;
    }
    EXPECT_EQ(switched, (QList<int>{2, 3, 4, 6, 1, 1, 1}));
    auto *combo = Child<QComboBox>("IntlLanguagesComboBox1");
    ASSERT_EQ(combo->count(), 5);
    combo->setCurrentIndex(combo->findText(QStringLiteral("English")));
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(switched.last(), 2);
}

TEST_F(SettingsFormTest, TheListShowsTheLanguageInUseNotTheOneAskedFor)
{
    // A window that cannot switch answers with the language it goes on
    // speaking (English here): the list names that one.
    QList<int> asked;
    Form.OnSetLanguage = [&](int index) {
        asked << index;
        return 2;
    };
    auto *combo = Child<QComboBox>("IntlLanguagesComboBox1");
    for (int index : {1, 3, 5}) {
        Form.SetLanguage(index);
        EXPECT_EQ(Form.LanguageIndex(), 2) << index;
        EXPECT_EQ(combo->currentText(), QStringLiteral("English")) << index;
        EXPECT_EQ(HelpLanguage(), 2) << "the help speaks the window's language";
    }
    EXPECT_EQ(asked, (QList<int>{1, 3, 1}));
    // The user picks Deutsch: the list goes back to what the windows speak.
    combo->setCurrentIndex(combo->findText(QStringLiteral("Deutsch")));
    emit combo->activated(combo->currentIndex());
    EXPECT_EQ(asked.last(), 1);
    EXPECT_EQ(combo->currentText(), QStringLiteral("English"));
}

TEST_F(SettingsFormTest, PortSettingValues)
{
    const struct
    {
        const char *Port;
        const char *Value;
    } cases[] = {
        {"COM3", "3"},
        {"COM9", "9"},
        {"/dev/ttyUSB0", "/dev/ttyUSB0"},
        {"/dev/pts/7", "/dev/pts/7"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TSettingsForm::PortSettingValue(QLatin1String(c.Port)), QLatin1String(c.Value));
        EXPECT_EQ(TSettingsForm::PortFromSettingValue(QLatin1String(c.Value)), QLatin1String(c.Port));
    }
    const QStringList ports = TSettingsForm::AvailablePorts();
    ASSERT_GE(ports.size(), 9);
    EXPECT_EQ(ports.first(), QStringLiteral("COM1"));
    EXPECT_EQ(ports.at(8), QStringLiteral("COM9"));
}

// --- With a serial port ---

class SettingsPortTest : public ::testing::Test
{
protected:
    SettingsPortTest() { SetSettingsPath(SettingsKey); }
    ~SettingsPortTest() override { SetSettingsPath(QString()); }

    // The apparatus keeps sending its status line, as it does.
    void StartApparatus(const char *version)
    {
        const QByteArray line = QByteArray("Zarn") + version + "\r\n";
        QObject::connect(&Sender, &QTimer::timeout, [this, line] {
            if (Pty.IsOpen())
                Pty.Write(line);
        });
        Sender.start(50);
    }

    TemporarySettings Store;
    TPseudoTerminal Pty;
    TZarnSerial Serial;
    TMeasurement Measurement;
    QTimer Sender;
};

TEST_F(SettingsPortTest, CreationOpensThePortOfTheSettings)
{
    WriteStringSetting(QStringLiteral("COM"), Pty.SlavePath());
    TSettingsForm form(&Serial, &Measurement);
    EXPECT_EQ(Serial.CommPort(), Pty.SlavePath());
    EXPECT_TRUE(Serial.IsOpen());
    EXPECT_EQ(form.CommPort(), Pty.SlavePath());
    EXPECT_EQ(form.Ident(), QString());
}

TEST_F(SettingsPortTest, CreationSurvivesAPortThatCannotBeOpened)
{
    WriteStringSetting(QStringLiteral("COM"), QStringLiteral("/dev/zarn-no-such-port"));
    TSettingsForm form(&Serial, &Measurement);
    EXPECT_FALSE(Serial.IsOpen());
    EXPECT_EQ(form.CommPort(), QStringLiteral("/dev/zarn-no-such-port"));
}

TEST_F(SettingsPortTest, ChosenPortIsReopenedIdentifiedAndChecked)
{
    WriteStringSetting(QStringLiteral("COM"), QStringLiteral("/dev/zarn-no-such-port"));
    TSettingsForm form(&Serial, &Measurement);
    StartApparatus("2.0 0 S=T U=35.0");
    struct
    {
        bool Called = false;
        bool Open = false;
        QString Ident;
    } check;
    form.OnCheckApparatus = [&] {
        check.Called = true;
        check.Open = Serial.IsOpen();
        check.Ident = form.Ident();
    };
    form.show();
    auto *combo = form.findChild<QComboBox *>(QStringLiteral("SerialComboBox"));
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->currentText(), QStringLiteral("/dev/zarn-no-such-port"));

    form.SerialComboBoxChange(Pty.SlavePath());
    EXPECT_TRUE(check.Called);
    EXPECT_TRUE(check.Open);
    EXPECT_TRUE(check.Ident.startsWith(QStringLiteral("Zarn2.0"))) << check.Ident.toStdString();
    EXPECT_EQ(form.CommPort(), Pty.SlavePath());
    EXPECT_EQ(combo->currentText(), Pty.SlavePath());
    EXPECT_EQ(form.findChild<QLabel *>(QStringLiteral("IDString"))->text(), form.Ident());

    // A port that does not exist: the check runs with the port closed.
    check = {};
    const int missing = combo->findText(QStringLiteral("/dev/zarn-no-such-port"));
    ASSERT_GE(missing, 0);
    combo->setCurrentIndex(missing);
    emit combo->activated(missing);
    EXPECT_TRUE(check.Called);
    EXPECT_FALSE(check.Open);
    EXPECT_EQ(check.Ident, QStringLiteral("ERROR"));
    EXPECT_EQ(combo->currentText(), QStringLiteral("/dev/zarn-no-such-port"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is restored";
}

TEST_F(SettingsPortTest, PortTheWindowChoseAfterwardsIsTheOneShownAndSaved)
{
    WriteStringSetting(QStringLiteral("COM"), QStringLiteral("/dev/zarn-no-such-port"));
    TSettingsForm form(&Serial, &Measurement);
    Serial.SetCommPort(Pty.SlavePath());
    Serial.Open();
    form.show();
    EXPECT_EQ(form.findChild<QComboBox *>(QStringLiteral("SerialComboBox"))->currentText(), Pty.SlavePath());
    form.SaveDefaultButtonClick();
    EXPECT_EQ(ReadStringSetting(QStringLiteral("COM")), Pty.SlavePath());
}

TEST_F(SettingsPortTest, SaveNewParametersWritesPortLanguageAndDisplay)
{
    const struct
    {
        const char *Port;
        int Language;
        const char *Com;
        const char *LanguageValue;
    } cases[] = {
        {"COM3", 2, "3", "2"},
        {"/dev/zarn-no-such-port", 6, "/dev/zarn-no-such-port", "6"},
    };
    for (const auto &c : cases) {
        TSettingsForm form(nullptr, &Measurement);
        form.GetDisplayFlags = [] { return 0x4620; };
        form.SerialComboBoxChange(QLatin1String(c.Port));
        form.SetLanguage(c.Language);
        form.findChild<QPushButton *>(QStringLiteral("SaveDefaultButton"))->click();
        EXPECT_EQ(ReadStringSetting(QStringLiteral("COM")), QLatin1String(c.Com));
        EXPECT_EQ(ReadStringSetting(QStringLiteral("Language")), QLatin1String(c.LanguageValue));
        EXPECT_EQ(ReadIntegerSetting(QStringLiteral("Display")), 0x4620);
        // The next start opens the saved port.
        TSettingsForm next(&Serial, &Measurement);
        EXPECT_EQ(Serial.CommPort(), QLatin1String(c.Port));
    }
}

} // namespace
