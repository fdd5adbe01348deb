// The main window driven as a user and the apparatus would: the simulated
// apparatus on a pseudo-terminal, every message box answered by the hook.
#include "SourceFolder.h"
#include "About.h"
#include "DemoApparatus.h"
#include "Evaluations.h"
#include "HelpViewer.h"
#include "MathText.h"
#include "MainStatusBar.h"
#include "MeasurementFile.h"
#include "OpenCommand.h"
#include "Properties.h"
#include "PseudoTerminal.h"
#include "Status.h"
#include "Settings.h"
#include "SettingsStore.h"
#include "StringRessource.h"
#include "Tabulars.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "ZarnMain.h"
#include "ZarnSerial.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/stat.h>

namespace {

QString SimPath() { return ToolPath("ZARN_SIM", ZARN_SIM_PATH); }

// Runs the event loop until `done` holds; generous, so a loaded machine passes.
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

QList<int> MessageNumbers(const TScopedMessageBoxAnswer &answers)
{
    const QStringList texts = MainFormMessages();
    QList<int> numbers;
    for (const TMessageBoxRequest &request : answers.Requests()) {
        int found = -1;
        for (int n = 0; n < texts.size() && found < 0; ++n) {
            // "#" stands for the argument.
            const QString &text = texts.at(n);
            const qsizetype hash = text.indexOf(QLatin1Char('#'));
            // A message may carry further lines below its text.
            if (hash < 0 ? request.Text == text || request.Text.startsWith(text + QLatin1String("\n\n"))
                         : request.Text.startsWith(text.left(hash)) && request.Text.endsWith(text.mid(hash + 1)))
                found = n;
        }
        numbers << found;
    }
    return numbers;
}

// A scan as zarn-sim takes it.
QString Scan(const char *scanOption)
{
    return QString::fromLatin1(scanOption);
}

class MainFormTest : public ::testing::Test
{
protected:
    // Starts the simulated apparatus with scans that wait for the SCAN key,
    // points the stored port at it and creates the window.
    void StartWith(const QString &firmware, const QStringList &scans)
    {
        QStringList arguments{QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("7"),
                              QStringLiteral("--idle"), QStringLiteral("100000"), QStringLiteral("--firmware"),
                              firmware};
        for (const QString &scan : scans)
            arguments << QStringLiteral("--scan") << scan;
        ASSERT_TRUE(Apparatus.Start(SimPath(), arguments)) << Apparatus.ErrorText().toStdString();
        CreateWindow(Apparatus.PortPath());
    }

    void CreateWindow(const QString &port)
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), TSettingsForm::PortSettingValue(port));
        if (!Language.isEmpty())
            WriteStringSetting(QStringLiteral("Language"), Language);
        Window = std::make_unique<TMainForm>();
        Window->AboutTimer().setInterval(20);
    }

    // Shows the window and waits until the apparatus was checked.
    void ShowAndWaitReady()
    {
        Window->show();
        ASSERT_TRUE(WaitFor([this] { return Window->StartState() == TMainForm::ssReady; }));
    }

    // Presses SCAN on the apparatus and waits for the scan's end.
    void RunScan()
    {
        ASSERT_FALSE(Window->Measurement().Recording());
        Apparatus.Write("s");
        ASSERT_TRUE(WaitFor([this] { return Window->Measurement().Recording(); }));
        ASSERT_TRUE(WaitFor([this] { return !Window->Measurement().Recording(); }, 60000));
    }

    TChannel *Rate(int i) { return Window->Measurement().FRateChannels.Channel(i); }

    void TearDown() override
    {
        Window.reset();
        Apparatus.Stop();
    }

    TemporarySettings Settings;
    // The stored language of the windows: English, whose texts these tests
    // read; empty leaves the store alone.
    QString Language = QStringLiteral("2");
    TScopedMessageBoxAnswer Answers{idOk};
    TDemoApparatus Apparatus;
    std::unique_ptr<TMainForm> Window;
};

// --- Identification and firmware ---

struct TFirmwareCase
{
    const char *Firmware;
    QList<int> Messages;
    bool SettingsShown;
};

class FirmwareTest : public MainFormTest, public ::testing::WithParamInterface<TFirmwareCase>
{
};

TEST_P(FirmwareTest, MessagesAndSettingsDialog)
{
    const TFirmwareCase &c = GetParam();
    StartWith(QString::fromLatin1(c.Firmware), {});
    // The settings dialog is modal: note what it shows, then close it.
    bool settingsShown = false;
    int page = -1;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (Window->SettingsForm()->isVisible()) {
            settingsShown = true;
            page = Window->SettingsForm()->HelpContext();
            Window->SettingsForm()->reject();
        }
    });
    closer.start(10);
    ShowAndWaitReady();
    EXPECT_EQ(MessageNumbers(Answers), c.Messages);
    EXPECT_EQ(settingsShown, c.SettingsShown);
    if (c.SettingsShown) {
        EXPECT_EQ(page, TSettingsForm::GeneralHelpContext);
    }
    EXPECT_TRUE(Window->SettingsForm()->Ident().startsWith(QLatin1String("Zarn") + QLatin1String(c.Firmware)));
    EXPECT_FALSE(Window->AboutBox()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Versions, FirmwareTest,
                         ::testing::Values(TFirmwareCase{"2.0", {}, false},
                                           TFirmwareCase{"1.9", {msgFirmwareOlder}, true},
                                           TFirmwareCase{"2.1", {msgFirmwareNewer}, false}));

TEST_F(MainFormTest, ClosedPortKeepsTheSplashBoxThenSaysSoAndOpensTheGeneralPage)
{
    QTemporaryDir dir;
    const QString port = dir.filePath(QStringLiteral("no-such-port"));
    CreateWindow(port);
    EXPECT_FALSE(Window->Serial()->IsOpen());
    int page = -1;
    QString waiting;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        // Nothing identifies itself: the user reads the splash box and closes it.
        if (Window->AboutBox()->isVisible() && Window->StartState() == TMainForm::ssIdentifying) {
            waiting = Window->AboutBox()->WaitingText();
            Window->AboutBox()->hide();
        }
        if (Window->SettingsForm()->isVisible()) {
            page = Window->SettingsForm()->HelpContext();
            Window->SettingsForm()->reject();
        }
    });
    user.start(10);
    ShowAndWaitReady();
    EXPECT_EQ(MessageNumbers(Answers), QList<int>{msgPortNotAvailable});
    EXPECT_EQ(page, TSettingsForm::GeneralHelpContext);
    // The splash box said for what it waited, and message 0 names the device
    // and what to do about it.
    EXPECT_TRUE(waiting.contains(port)) << waiting.toStdString();
    EXPECT_TRUE(Window->AboutBox()->WaitingText().isEmpty());
    ASSERT_EQ(Answers.Requests().size(), 1);
    const QString text = Answers.Requests().first().Text;
    EXPECT_TRUE(text.startsWith(MainFormMessages().at(msgPortNotAvailable))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Port: ") + port)) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("There is no device"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("zarn --simulate"))) << text.toStdString();
}

TEST_F(MainFormTest, StartsInGermanAndComesBackInTheSavedLanguage)
{
    // Nothing stored: the program starts in German, and the settings dialog
    // names the language the windows speak.
    Language.clear();
    StartWith(QStringLiteral("2.0"), {});
    ShowAndWaitReady();
    auto *languages = Window->SettingsForm()->findChild<QComboBox *>(QStringLiteral("IntlLanguagesComboBox1"));
    ASSERT_TRUE(languages);
    EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("Zarngerät"));
    EXPECT_EQ(languages->currentText().toStdString(), "Deutsch");
    const struct
    {
        int Index;
        const char *Name, *Title;
    } cases[] = {{2, "English", "Zarn Apparatus"}, {3, "Français", "Appareil Zarn"}, {6, "Español", "Aparato Zarn"},
                 {4, "Italiano", "Apparecchio Zarn"}};
    for (const auto &c : cases) {
        Window->SettingsForm()->SetLanguage(c.Index);
        EXPECT_EQ(Window->SettingsForm()->LanguageIndex(), c.Index);
        EXPECT_EQ(languages->currentText(), QString::fromUtf8(c.Name));
        EXPECT_EQ(Window->windowTitle(), QString::fromUtf8(c.Title));
        EXPECT_EQ(HelpLanguage(), c.Index) << "the help speaks the window's language";
    }
    Window->SettingsForm()->SaveDefaultButtonClick();
    EXPECT_EQ(ReadStringSetting(QStringLiteral("Language")), QStringLiteral("4"));

    // The next start comes back in Italian.
    Window.reset();
    CreateWindow(Apparatus.PortPath());
    ShowAndWaitReady();
    EXPECT_EQ(Window->SettingsForm()->LanguageIndex(), 4);
    EXPECT_EQ(Window->windowTitle(), QString::fromUtf8("Apparecchio Zarn"));
}

// --- The measurement run ---

TEST_F(MainFormTest, ScansFillColumnsShiftRowsAndBuildTheCurveList)
{
    StartWith(QStringLiteral("2.0"),
              {Scan("b1=4,b2=30"), Scan("b1=2.5,b2=6"), Scan("b1=2.5,b2=4,db=0.2")});
    ShowAndWaitReady();
    TMeasurement &m = Window->Measurement();

    RunScan();
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 4.0);
    EXPECT_EQ(Rate(0)->Count(), 261);
    for (int row : {0, 130, 260})
        EXPECT_TRUE(Rate(0)->HasValueAt(row)) << row;
    EXPECT_TRUE(Window->IsModified());
    // The table shows the angle and R_0, the diagram draws R_0 against β.
    ASSERT_EQ(Window->Tabular()->Channels().Count(), 2);
    EXPECT_EQ(Window->Tabular()->Channels().Channel(1), Rate(0));
    const double first = Rate(0)->ValueAt(0);
    const double last = Rate(0)->ValueAt(260);

    RunScan();
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    ASSERT_EQ(m.FTransChannels.Count(), 1);
    EXPECT_EQ(Rate(1)->Symbol(), QStringLiteral("R_1"));
    EXPECT_EQ(m.FTransChannels.Channel(0)->Symbol(), QStringLiteral("T_1"));
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 2.5);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(15), 4.0);
    EXPECT_FALSE(Rate(0)->HasValueAt(14));
    EXPECT_DOUBLE_EQ(Rate(0)->ValueAt(15), first);
    EXPECT_DOUBLE_EQ(Rate(0)->ValueAt(275), last);
    EXPECT_TRUE(Rate(1)->HasValueAt(0));

    RunScan();
    ASSERT_EQ(m.FRateChannels.Count(), 3);
    ASSERT_EQ(m.FTransChannels.Count(), 2);
    // A step of 0.2° leaves every other row empty.
    EXPECT_TRUE(Rate(2)->HasValueAt(0));
    EXPECT_FALSE(Rate(2)->HasValueAt(1));

    TCurves &curves = Window->Diagram()->Curves();
    ASSERT_EQ(curves.Count(), 10);
    auto visible = [&] {
        QList<int> shown;
        for (int i = 0; i < curves.Count(); ++i)
            if (curves.Curve(i)->Visible())
                shown << i;
        return shown;
    };
    EXPECT_EQ(visible(), (QList<int>{0, 1, 2}));
    Window->SelectTab(etTransmission);
    EXPECT_EQ(visible(), (QList<int>{7, 8}));
    EXPECT_EQ(curves.Curve(7)->YAxis(), m.FTransChannels.Channel(0));
    EXPECT_EQ(curves.Curve(8)->YAxis(), m.FTransChannels.Channel(1));
    Window->SelectTab(etPlanck);
    EXPECT_EQ(visible(), QList<int>{6});
    Window->SelectTab(etMoseley);
    EXPECT_EQ(visible(), QList<int>{9});
    EXPECT_EQ(curves.Curve(9)->YAxis(), &m.LambdaK1Channel);
    EXPECT_TRUE(Window->IsModified());
}

TEST_F(MainFormTest, StatusDisplayFollowsTheApparatusAlsoWithoutARecording)
{
    StartWith(QStringLiteral("2.0"), {});
    ShowAndWaitReady();
    ASSERT_TRUE(WaitFor([this] { return Window->StatusDisplay()->State().U > 0; }));
    EXPECT_DOUBLE_EQ(Window->StatusDisplay()->State().U, 35.0);
    EXPECT_EQ(Window->Measurement().FRateChannels.Count(), 0);
}

TEST_F(MainFormTest, RateColumnsFromTheApparatusShowTheirScanProperties)
{
    StartWith(QStringLiteral("2.0"), {Scan("U=30,I=0.8,b1=4,b2=5,dt=2")});
    ShowAndWaitReady();
    RunScan();
    EXPECT_FALSE(Window->CanShowColumnProperties(0)); // the angle column
    EXPECT_TRUE(Window->CanShowColumnProperties(1));
    EXPECT_FALSE(Window->CanShowColumnProperties(2));
    // Two-second gates: rates with no decimals.
    EXPECT_EQ(Rate(0)->Dec(), 0);
    QTimer closer;
    QString voltage;
    QPoint shownAt;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (Window->BraggProperties()->isVisible()) {
            voltage = Window->BraggProperties()->VoltageText();
            shownAt = Window->BraggProperties()->pos();
            Window->BraggProperties()->accept();
        }
    });
    closer.start(10);
    Window->PropertyColumnClick(1);
    EXPECT_TRUE(voltage.contains(QLatin1String("30"))) << voltage.toStdString();
    EXPECT_EQ(shownAt, Window->mapToGlobal(QPoint(100, 100)));

    // A right click into a column opens the menu with the column's items.
    QMenu *menu = Window->DiagramPopupMenu();
    QAction *properties = menu->findChild<QAction *>(QStringLiteral("PropertyColumn"));
    QList<bool> enabled;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (menu->isVisible()) {
            enabled << properties->isEnabled();
            menu->close();
        }
    });
    user.start(10);
    TTabular *table = Window->Tabular();
    for (int col : {0, 1}) {
        const QRect cell = table->CellRect(col, 0);
        QTest::mouseClick(table->viewport(), Qt::RightButton, Qt::NoModifier, cell.center());
    }
    EXPECT_EQ(enabled, (QList<bool>{false, true}));
    Window->SelectTab(etTransmission);
    EXPECT_FALSE(Window->CanShowColumnProperties(1));
}

TEST_F(MainFormTest, MenuShortcutsWorkFromTheWholeWindowAndNeverTypeIntoTheTable)
{
    StartWith(QStringLiteral("2.0"), {Scan("b1=20,b2=23")});
    ShowAndWaitReady();
    RunScan();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    TDiagram *diagram = Window->Diagram();
    TTabular *table = Window->Tabular();
    QMenu *menu = Window->DiagramPopupMenu();
    // The menu was open once while the diagram showed everything (Zoom Off
    // greyed); the user zoomed in since.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (menu->isVisible())
            menu->close();
    });
    closer.start(10);
    menu->exec(Window->mapToGlobal(QPoint(300, 300)));
    closer.stop();
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    diagram->SetZoom(0.25, 0.5, 0, 1);

    const int row = 22;  // 22.2°
    const double rate = Rate(0)->ValueAt(row);
    auto key = [](int k) { QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), Qt::AltModifier); };
    struct TFocus
    {
        const char *Name;
        std::function<void()> Give;
    };
    const TFocus places[] = {
        // Clicking a point of the curve selects its cell in the table.
        {"table", [&] { Window->DiagramCurveClick(diagram->Curves().Curve(0), row); }},
        {"diagram", [&] { diagram->setFocus(); }},
    };
    for (const TFocus &place : places) {
        SCOPED_TRACE(place.Name);
        place.Give();
        ASSERT_TRUE(WaitFor([] { return QApplication::focusWidget() != nullptr; }));
        if (std::string(place.Name) == "table") {
            ASSERT_EQ(QApplication::focusWidget(), table);
            ASSERT_EQ(table->Row(), row + 1);
        }

        const bool coordinates = diagram->Coordinates();
        key(Qt::Key_C);
        EXPECT_NE(diagram->Coordinates(), coordinates) << "Alt+C";

        key(Qt::Key_O);
        EXPECT_DOUBLE_EQ(diagram->Zoom().XMin, Window->DefaultView().XMin) << "Alt+O";
        EXPECT_DOUBLE_EQ(diagram->Zoom().XMax, Window->DefaultView().XMax) << "Alt+O";
        key(Qt::Key_O);  // nothing left to undo: does nothing at all

        key(Qt::Key_Z);
        EXPECT_TRUE(diagram->ModeActive()) << "Alt+Z";
        diagram->CancelMode();
        diagram->SetZoom(0.25, 0.5, 0, 1);
    }
    EXPECT_FALSE(table->EditorMode());
    ASSERT_TRUE(Rate(0)->HasValueAt(row)) << "a shortcut erased a measured value";
    EXPECT_DOUBLE_EQ(Rate(0)->ValueAt(row), rate);
}

// A status line as the apparatus sends it: the scan state digit, the angle of
// the reading and, during a scan, the counts of its gate.
QByteArray StatusLine(char state, double beta, int counts = -1)
{
    QByteArray line = "Zarn2.0 ";
    line += state;
    line += " S=C U=35.0kV I=1.00mA \xDF" "1=4.0\xB0 \xDF" "2=30.0\xB0 d\xDF=0.1\xB0 dt=1s \xDFT=";
    line += QByteArray::number(beta, 'f', 1).rightJustified(6) + "\xB0 \xDFS=";
    line += QByteArray::number(2 * beta, 'f', 1).rightJustified(6) + "\xB0 R=     0/s";
    if (counts >= 0)
        line += " |N(dt)=" + QByteArray::number(counts);
    return line + "\r\n";
}

TEST_F(MainFormTest, LiveCurveFollowsItsRangeAlsoWhenTheLinkStartedWithAPieceOfALine)
{
    TPseudoTerminal line;
    CreateWindow(line.PortPath());
    // The port was opened in the middle of a line: its rest reads as a line
    // whose state digit is '1' (the "1" of "ß1="), then idle lines follow.
    // This is what the first read after opening the port gets when the
    // apparatus is half-way through a line.
    const QByteArray idle = StatusLine('0', 0);
    line.Write(idle.mid(idle.indexOf("1.00mA")));
    // The receive thread now waits until the window takes what it read.
    ASSERT_TRUE(line.WaitUntilRead());
    QTimer talk;
    QObject::connect(&talk, &QTimer::timeout, [&] { line.Write(idle); });
    talk.start(20);
    ShowAndWaitReady();
    talk.stop();

    // A scan: driving, then readings far above the empty column's range.
    line.Write(StatusLine('2', 2));
    for (int k = 0; k <= 20; ++k)
        line.Write(StatusLine('1', 4 + k * 0.1, 100 + 120 * k));
    ASSERT_TRUE(WaitFor([this] { return Window->Measurement().FRateChannels.Count() > 0 && Rate(0)->Count() == 21; }));
    ASSERT_EQ(Window->Measurement().FRateChannels.Count(), 1);
    EXPECT_DOUBLE_EQ(Rate(0)->ValueAt(20), 2500);
    // The column, the y axis and the drawn curve all cover 0 .. 2500/s.
    EXPECT_GE(Rate(0)->Max(), 2500);
    EXPECT_EQ(Window->YScale()->Channel(), &Window->Measurement().RateTemplateChannel);
    EXPECT_GE(Window->YScale()->Channel()->Max(), 2500) << "the y axis stayed at its empty range";
    TCurve *curve = Window->Diagram()->Curves().Curve(0);
    ASSERT_EQ(curve->YAxis(), Rate(0));
    const QPoint top = curve->PointToPixel(Window->Measurement().ThetaChannel.ValueAt(20), Rate(0)->ValueAt(20));
    EXPECT_TRUE(Window->Diagram()->viewport()->rect().contains(top)) << top.x() << "," << top.y();
}

TEST_F(MainFormTest, VanishedApparatusIsShownNotAStaleState)
{
    StartWith(QStringLiteral("2.0"), {});
    ShowAndWaitReady();
    EXPECT_FALSE(Window->LinkLost());
    Apparatus.Stop();
    ASSERT_TRUE(WaitFor([this] { return Window->LinkLost(); }));
    EXPECT_TRUE(Window->MainStatusBar()->Warning());
    EXPECT_EQ(Window->MainStatusBar()->PanelText(1).trimmed(), QStringLiteral("Connection to the apparatus lost"));
    EXPECT_EQ(Window->StatusDisplay()->windowTitle(), QStringLiteral("Connection to the apparatus lost"));
}

TEST_F(MainFormTest, DeviceThatComesBackClearsTheWarning)
{
    QTemporaryDir dir;
    TPseudoTerminal line;
    line.CreateLink(dir.filePath(QStringLiteral("ttyZarn")));
    CreateWindow(line.PortPath());
    // The apparatus talks: identification and an idle status.
    QTimer talk;
    QObject::connect(&talk, &QTimer::timeout, [&] {
        if (line.IsOpen())
            line.Write("Zarn2.0 0 S=C U=35.0kV I=1.00mA \xDF" "1=4.0\xB0 \xDF" "2=30.0\xB0 d\xDF=0.1\xB0 dt=1s "
                       "\xDFT=   0.0\xB0 \xDFS=   0.0\xB0 R=     0/s\r\n");
    });
    talk.start(20);
    ShowAndWaitReady();
    EXPECT_TRUE(Answers.Requests().isEmpty());
    line.Close();
    ASSERT_TRUE(WaitFor([this] { return Window->LinkLost(); }));
    line.Reopen();
    ASSERT_TRUE(WaitFor([this] { return !Window->LinkLost(); }));
    EXPECT_FALSE(Window->MainStatusBar()->Warning());
    EXPECT_TRUE(Window->MainStatusBar()->PanelText(1).startsWith(QLatin1String("Copyright")));
}

TEST_F(MainFormTest, OpenCommandWhileTheSplashBoxWaitsLoadsInsteadOfCheckingTheApparatus)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("waiting.ovx"));
    {
        TMeasurement m;
        m.UChannel.SetValueAt(0, 25);
        m.LambdaMinChannel.SetValueAt(0, 50);
        SaveMeasurementFile(file, m, TMeasurementView{});
    }
    CreateWindow(dir.filePath(QStringLiteral("no-such-port")));
    QTimer sender;
    sender.setSingleShot(true);
    QObject::connect(&sender, &QTimer::timeout, [&] {
        ASSERT_EQ(Window->StartState(), TMainForm::ssIdentifying);
        ASSERT_TRUE(Window->AboutBox()->isVisible());
        Window->ZarnExecuteMacro(OpenCommand(file));
    });
    QObject::connect(&Window->AboutTimer(), &QTimer::timeout, &sender, [&] {
        if (!sender.isActive() && Window->OpenFileName().isEmpty() && Window->Measurement().UChannel.Count() == 0)
            sender.start(0);
    });
    ShowAndWaitReady();
    EXPECT_FALSE(Window->AboutBox()->isVisible());
    EXPECT_EQ(Window->Measurement().UChannel.Count(), 1);
    // No firmware check, so not a word about the closed port.
    EXPECT_TRUE(Answers.Requests().isEmpty());
}

// --- Tabs and keys ---

class WindowTest : public ::testing::Test
{
protected:
    WindowTest()
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        // These tests read the windows' English texts, also once shown.
        WriteStringSetting(QStringLiteral("Language"), QStringLiteral("2"));
        Window = std::make_unique<TMainForm>();
        Window->SettingsForm()->SetLanguage(2);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(Window->Tabular(), Qt::Key(key), modifiers);
    }
    int Tab() const { return Window->ZarnControl()->currentIndex(); }
    // A file of recorded scans of 11 rows each.
    QString RecordedScans(int scans)
    {
        const QString file = Dir.filePath(QStringLiteral("scans-%1.ovx").arg(scans));
        TMeasurement m;
        for (int s = 0; s < scans; ++s) {
            m.SetRecording(true);
            TBragg bragg;
            bragg.U = 35, bragg.I = 1, bragg.dt = 1, bragg.Beta1 = 4, bragg.Beta2 = 5, bragg.dBeta = 0.1;
            for (int k = 0; k <= 10; ++k) {
                bragg.Beta = 4 + k * 0.1;
                bragg.N = 100 + k + 10 * s;
                m.ReceiveBragg(bragg);
            }
            m.SetRecording(false);
        }
        SaveMeasurementFile(file, m, TMeasurementView{});
        return file;
    }
    // Shows the window on a file of recorded scans, opened as another
    // program asks for it, so that no apparatus is looked for.
    void ShowOnScans(int scans)
    {
        Window->ZarnExecuteMacro(OpenCommand(RecordedScans(scans)));
        Window->resize(900, 600);
        Window->show();
        ASSERT_TRUE(WaitFor([this] { return Window->StartState() == TMainForm::ssReady; }));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Window.get()));
        ASSERT_EQ(Window->Measurement().FRateChannels.Count(), scans);
    }
    void ShowOnOneScan() { ShowOnScans(1); }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idOk};
    std::unique_ptr<TMainForm> Window;
};

TEST_F(WindowTest, CtrlTabAndCtrlShiftTabWrapAround)
{
    struct TCase
    {
        int From;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        int To;
    };
    const TCase cases[] = {
        {0, Qt::Key_Tab, Qt::ControlModifier, 1},
        {3, Qt::Key_Tab, Qt::ControlModifier, 0},
        {0, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 3},
        {2, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1},
        {0, Qt::Key_Tab, Qt::NoModifier, 0},
    };
    for (const TCase &c : cases) {
        Window->SelectTab(c.From);
        Key(c.Key, c.Modifiers);
        EXPECT_EQ(Tab(), c.To) << "from " << c.From;
    }
}

TEST_F(WindowTest, StartsWithoutReadingsKeepOneColumn)
{
    for (int i = 0; i < 3; ++i) {
        Window->SerialStartStop(true);
        Window->SerialStartStop(false);
    }
    EXPECT_EQ(Window->Measurement().FRateChannels.Count(), 1);
    EXPECT_EQ(Window->Tabular()->Channels().Count(), 2);
    EXPECT_EQ(Window->Diagram()->Curves().Count(), 2 + 1 + 1);
    Window->SerialStartStop(true);
    Window->StopMeasurement();
    EXPECT_FALSE(Window->Measurement().Recording());
}

TEST_F(WindowTest, TabSwitchLeavesTheModifiedStateAlone)
{
    TMeasurement &m = Window->Measurement();
    for (const bool modified : {false, true}) {
        m.UChannel.SetValueAt(0, 25);
        Window->SetModified(modified);
        for (int tab : {etPlanck, etTransmission, etMoseley, etBragg}) {
            Window->SelectTab(tab);
            EXPECT_EQ(Window->IsModified(), modified) << tab;
        }
    }
}

TEST_F(WindowTest, TableKeepsItsRowsAcrossRebuilds)
{
    TBragg bragg;
    bragg.U = 35, bragg.I = 1, bragg.dt = 1, bragg.Beta1 = 4, bragg.Beta2 = 34, bragg.dBeta = 0.1;
    for (int scan = 0; scan < 2; ++scan) {
        Window->SerialStartStop(true);
        for (int k = 0; k <= 300; ++k) {
            bragg.Beta = 4 + k * 0.1;
            bragg.N = 100 + k;
            Window->SerialReceiveBragg(bragg);
        }
        Window->SerialStartStop(false);
    }
    TTabular *table = Window->Tabular();
    table->SetTopRow(120);
    ASSERT_EQ(table->TopRow(), 120);
    Window->SelectTab(etTransmission);
    EXPECT_EQ(table->TopRow(), 120);
    Window->SettingsForm()->findChild<QPushButton *>(QStringLiteral("NaClButton"))->click();
    Window->SettingsForm()->ApplyCrystal();
    EXPECT_EQ(table->TopRow(), 120);
}

TEST_F(WindowTest, TableColumnsAndScalesFollowTabAndCrystal)
{
    TMeasurement &m = Window->Measurement();
    struct TCase
    {
        int Tab;
        double Spacing;
        int Mode;
        TChannel *FirstColumn;
        TChannel *X;
        TChannel *Y;
    };
    const TCase cases[] = {
        {etBragg, 0, 0, &m.ThetaChannel, &m.ThetaChannel, &m.RateTemplateChannel},
        {etBragg, 564.02, 0, &m.LambdaChannel, &m.LambdaChannel, &m.RateTemplateChannel},
        {etTransmission, 564.02, 1, &m.EnergyChannel, &m.EnergyChannel, &m.TransTemplateChannel},
        {etPlanck, 564.02, 0, &m.UChannel, &m.U1Channel, &m.LambdaMinChannel},
        {etMoseley, 0, 0, &m.ZChannel, &m.Z1Channel, &m.LambdaK1Channel},
    };
    for (const TCase &c : cases) {
        m.ApplyCrystal(c.Spacing, c.Mode);
        Window->SelectTab(c.Tab);
        EXPECT_EQ(Window->Tabular()->Channels().Channel(0), c.FirstColumn) << c.Tab;
        EXPECT_EQ(Window->XScale()->Channel(), c.X) << c.Tab;
        EXPECT_EQ(Window->YScale()->Channel(), c.Y) << c.Tab;
    }
}

TEST_F(WindowTest, KeptZoomWindowPerTab)
{
    Window->SelectTab(etBragg);
    Window->Diagram()->SetZoom(0.25, 0.5, 0, 1);
    Window->SelectTab(etPlanck);
    EXPECT_DOUBLE_EQ(Window->Diagram()->Zoom().XMin, 0);
    Window->SelectTab(etBragg);
    EXPECT_DOUBLE_EQ(Window->Diagram()->Zoom().XMin, 0.25);
    EXPECT_DOUBLE_EQ(Window->Diagram()->Zoom().XMax, 0.5);

    // Another crystal gives 'Bragg' another x quantity: its zoom starts over,
    // the other tabs keep theirs.
    Window->SelectTab(etPlanck);
    Window->Diagram()->SetZoom(0.1, 0.2, 0, 1);
    Window->SelectTab(etBragg);
    Window->SettingsForm()->findChild<QPushButton *>(QStringLiteral("NaClButton"))->click();
    Window->SettingsForm()->ApplyCrystal();
    EXPECT_EQ(Window->Tabular()->Channels().Channel(0), &Window->Measurement().LambdaChannel);
    EXPECT_DOUBLE_EQ(Window->Diagram()->Zoom().XMin, Window->DefaultView().XMin);
    EXPECT_DOUBLE_EQ(Window->Diagram()->Zoom().XMax, Window->DefaultView().XMax);
    Window->SelectTab(etPlanck);
    EXPECT_DOUBLE_EQ(Window->Diagram()->Zoom().XMin, 0.1);
}

TEST_F(WindowTest, FunctionKeysDoNothingWhileAModalDialogIsOpen)
{
    auto *statusButton = Window->findChild<QToolButton *>(QStringLiteral("StatusButton"));
    ASSERT_TRUE(statusButton);
    {
        QDialog modal(Window.get());
        modal.setModal(true);
        modal.show();
        ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
        EXPECT_FALSE(Window->KeysEnabled());
        Key(Qt::Key_F7);
        EXPECT_FALSE(statusButton->isChecked());
        EXPECT_FALSE(Window->StatusDisplay()->isVisible());
    }
    ASSERT_TRUE(WaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    Key(Qt::Key_F7);
    EXPECT_TRUE(statusButton->isChecked());
    EXPECT_TRUE(Window->StatusDisplay()->isVisible());
    Window->StatusDisplay()->hide();
    EXPECT_FALSE(statusButton->isChecked());
}

TEST_F(WindowTest, ToolWindowsGoAndComeWithTheMinimisedWindow)
{
    Key(Qt::Key_F7);
    ASSERT_TRUE(Window->StatusDisplay()->isVisible());
    Window->setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(Window->StatusDisplay()->isVisible());
    Window->setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(Window->StatusDisplay()->isVisible());
}

TEST_F(WindowTest, FirstF4ClearsTheDataSecondAlsoTheCrystal)
{
    TMeasurement &m = Window->Measurement();
    m.ApplyCrystal(564.02, 1);
    m.UChannel.SetValueAt(0, 25);
    Window->SelectTab(etPlanck);
    Answers.SetAnswer(idNo);
    Key(Qt::Key_F4);
    EXPECT_EQ(m.UChannel.Count(), 0);
    EXPECT_DOUBLE_EQ(m.Crystal.Spacing(), 564.02);
    Key(Qt::Key_F4);
    EXPECT_DOUBLE_EQ(m.Crystal.Spacing(), 0);
    EXPECT_EQ(m.Crystal.EnergyMode(), 0);
    EXPECT_EQ(Tab(), etBragg);
    EXPECT_FALSE(Window->IsModified());
}

TEST_F(WindowTest, StatusBarValuesUnderTheMouse)
{
    TMainStatusBar *bar = Window->MainStatusBar();
    bar->resize(600, 19);
    bar->SetPanelText(0, QStringLiteral("&l = 71.1 pm"));
    const QFont font = bar->font();
    double value = 0;
    QString text;
    bool found = false;
    // Somewhere over the number the value is found; over the symbol it is not.
    for (int x = TMainStatusBar::TextIndent; x < 200 && !found; ++x)
        found = bar->ValueAt(QPoint(x, 9), &value, &text);
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(value, 71.1);
    EXPECT_EQ(text, QStringLiteral("71.1 pm"));
    EXPECT_FALSE(bar->ValueAt(QPoint(TMainStatusBar::TextIndent + 1, 9)));
}

TEST_F(WindowTest, HelpOnAHighlightedMenuItemOpensItsPage)
{
    QMenu *menu = Window->DiagramPopupMenu();
    QAction *grid = menu->findChild<QAction *>(QStringLiteral("ShowGrid"));
    ASSERT_TRUE(grid);
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (menu->isVisible()) {
            menu->setActiveAction(grid);
            QTest::keyClick(menu, Qt::Key_F1);
        }
    });
    user.start(10);
    menu->exec(QPoint(10, 10));
    auto *viewer = Window->findChild<THelpViewer *>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->Context(), 116);
    EXPECT_TRUE(grid->isChecked()) << "the item was not run";
}

TEST_F(WindowTest, DisplayFlagsRoundTrip)
{
    const int words[] = {
        dfThinLines | dfLines | dfRulersBottomLeft | dfGrid | dfTableSmall,
        dfCoordinates | dfMediumLines | dfValues | dfRulersOff | dfTableMedium,
        dfThickLines | dfValues | dfLines | dfRulersTopLeft | dfGrid | dfLogarithmic | dfTableLarge,
    };
    for (int w : words) {
        Window->SetDisplayFlags(w);
        EXPECT_EQ(Window->GetDisplayFlags(), w) << std::hex << w;
    }
    // Neither values nor lines: values stay on.
    Window->SetDisplayFlags(dfThinLines | dfRulersBottomLeft | dfTableSmall);
    EXPECT_TRUE(Window->GetDisplayFlags() & dfValues);
    EXPECT_EQ(Window->Diagram()->LineWidth(), 1);
    EXPECT_EQ(Window->Diagram()->Rulers(), TDiagram::rulBottomLeft);
}

TEST_F(WindowTest, ClicksInTableAndDiagramPointAtEachOther)
{
    TMeasurement &m = Window->Measurement();
    m.ZChannel.SetValueAt(0, 40);
    m.LambdaKChannel.SetValueAt(0, 100);
    Window->SelectTab(etMoseley);
    Window->TabularChannelClick(&m.LambdaKChannel, 0);
    ASSERT_TRUE(Window->Diagram()->SelectedCurve());
    EXPECT_EQ(Window->Diagram()->SelectedCurve()->YAxis(), &m.LambdaK1Channel);
    Window->DiagramCurveClick(Window->Diagram()->Curves().Curve(Window->Diagram()->Curves().Count() - 1), 0);
    EXPECT_EQ(Window->Tabular()->Col(), 1);
    EXPECT_EQ(Window->Tabular()->Row(), 1);
}

// A right click as the window system delivers it, through the window: the
// press, then the context-menu request for the widget under the mouse (which
// climbs to the parents while nobody takes it), then the release.
TEST_F(WindowTest, OneRightClickOpensOneMenuAnywhere)
{
    ASSERT_NO_FATAL_FAILURE(ShowOnOneScan());

    QMenu *menu = Window->DiagramPopupMenu();
    QAction *deleteColumn = menu->findChild<QAction *>(QStringLiteral("DeleteColumn"));
    ASSERT_TRUE(deleteColumn);
    // Each menu that opens: whether it offers to delete a column. The user
    // closes it at once.
    QList<bool> menus;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (menu->isVisible()) {
            menus << deleteColumn->isEnabled();
            menu->close();
        }
    });
    user.start(10);

    TTabular *table = Window->Tabular();
    struct TPlace
    {
        const char *Name;
        QWidget *Widget;
        QPoint Pos;
        bool Delete; // the menu offers to delete the column under the mouse
    };
    const TPlace places[] = {
        {"table, rate column", table->viewport(), table->CellRect(1, 3).center(), true},
        {"table, angle column", table->viewport(), table->CellRect(0, 3).center(), false},
        {"table, header of the rate column", table->viewport(), table->CellRect(1, 0).center(), true},
        {"diagram", Window->Diagram()->viewport(), Window->Diagram()->viewport()->rect().center(), false},
        {"x scale", Window->XScale(), Window->XScale()->rect().center(), false},
        {"y scale", Window->YScale(), Window->YScale()->rect().center(), false},
    };
    for (const TPlace &place : places) {
        SCOPED_TRACE(place.Name);
        ASSERT_TRUE(place.Widget->rect().contains(place.Pos));
        ASSERT_EQ(Window->childAt(place.Widget->mapTo(Window.get(), place.Pos)), place.Widget);
        menus.clear();
        const QPoint at = place.Widget->mapTo(Window.get(), place.Pos);
        QTest::mousePress(Window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(Window->windowHandle(), Qt::RightButton, Qt::NoModifier, at);
        QTest::qWait(30);
        EXPECT_EQ(menus, QList<bool>{place.Delete});
    }
    // The menu is done with the click: a later one knows no column.
    ASSERT_TRUE(WaitFor([&] { return !menu->isVisible(); }));
    menus.clear();
    menu->exec(Window->mapToGlobal(QPoint(10, 10)));
    EXPECT_EQ(menus, QList<bool>{false});
}

TEST_F(WindowTest, ShortcutsOfTheLanguageWorkFromTableAndDiagram)
{
    ASSERT_NO_FATAL_FAILURE(ShowOnOneScan());
    Window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    TDiagram *diagram = Window->Diagram();
    TTabular *table = Window->Tabular();
    QStringList run; // the menu items the keys ran
    // The text mark asks for its text first: the user cancels.
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            dialog->reject();
    });
    user.start(10);
    for (QAction *action : Window->DiagramPopupMenu()->findChildren<QAction *>())
        QObject::connect(action, &QAction::triggered, [&run, action] { run << action->objectName(); });
    struct TKey
    {
        Qt::Key Key;
        const char *German, *English; // the item each language runs, if any
    };
    const TKey keys[] = {
        {Qt::Key_K, "ShowCoordinates", nullptr}, {Qt::Key_C, nullptr, "ShowCoordinates"},
        {Qt::Key_A, "ZoomOff", nullptr},         {Qt::Key_O, nullptr, "ZoomOff"},
        {Qt::Key_S, "VertMark", nullptr},        {Qt::Key_V, nullptr, "VertMark"},
        {Qt::Key_W, "HorzMark", nullptr},        {Qt::Key_H, nullptr, "HorzMark"},
        {Qt::Key_Z, "Zoom", "Zoom"},             {Qt::Key_T, "TextMark", "TextMark"},
        {Qt::Key_D, "DistMark", "DistMark"},
    };
    const struct
    {
        const char *Name;
        QWidget *Focus;
    } places[] = {{"table", table}, {"diagram", diagram}};
    const struct
    {
        const char *Name;
        int Index;
    } languages[] = {{"de", 1}, {"en", 2}, {"de", 1}};
    for (const auto &language : languages) {
        Window->SettingsForm()->SetLanguage(language.Index);
        QApplication::processEvents();
        const bool german = std::string(language.Name) == "de";
        for (const auto &place : places) {
            for (const TKey &k : keys) {
                SCOPED_TRACE(std::string(language.Name) + ", " + place.Name + ", Alt+" + char(k.Key));
                diagram->CancelMode();
                diagram->SetZoom(0.25, 0.5, 0, 1);
                // A dialog that was open took the activation with it.
                Window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
                place.Focus->setFocus();
                ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == place.Focus; }));
                run.clear();
                QTest::keyClick(place.Focus, k.Key, Qt::AltModifier);
                const char *expected = german ? k.German : k.English;
                EXPECT_EQ(run.join(QLatin1Char(' ')).toStdString(), std::string(expected ? expected : ""));
                EXPECT_FALSE(table->EditorMode());
            }
        }
    }
    diagram->CancelMode();
}

// The table's columns after a load are as wide as fitting its channels once
// from scratch makes them: also after the language was switched and the file
// loaded again, and after a header text changed.
TEST_F(WindowTest, ColumnsAfterALoadAreAsWideAsFittedOnceFromScratch)
{
    ASSERT_NO_FATAL_FAILURE(ShowOnScans(30));
    TTabular *table = Window->Tabular();
    auto expectFitted = [&](const char *when) {
        SCOPED_TRACE(when);
        QCoreApplication::processEvents();
        ASSERT_EQ(table->ColCount(), table->Channels().Count());
        for (int c = 0; c < table->ColCount(); ++c) {
            const int fitted = std::max(table->DefaultColWidth(),
                                        MathTextWidth(table->font(), table->Channels().Channel(c)->SymbolUnit()) +
                                            table->DefaultColWidth() / 10);
            EXPECT_EQ(table->ColWidth(c), fitted) << "column " << c;
        }
    };
    ASSERT_EQ(table->ColCount(), 31);
    expectFitted("loaded");
    const QString file = RecordedScans(40);
    for (int language : {1, 2}) {
        Window->SettingsForm()->SetLanguage(language);
        Window->SetModified(false);
        Window->ClearMeasurement();
        Window->LoadMeasurement(file, false);
        ASSERT_EQ(table->ColCount(), 41);
        expectFitted(language == 1 ? "German, loaded again" : "English, loaded again");
    }
    Window->Measurement().FRateChannels.Channel(7)->SetUnits(QStringLiteral("counts in the gate per second"));
    expectFitted("a header text changed");
    Window->SetModified(false);
}

// --- Files, caption, closing ---

TEST_F(WindowTest, CaptionAfterSaveAndClear)
{
    Window->Measurement().UChannel.SetValueAt(0, 25);
    const QString file = Dir.filePath(QStringLiteral("scan1.ovx"));
    Window->OnAskSaveFileName = [&](const QString &) { return file; };
    ASSERT_TRUE(Window->SaveMeasurement());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - scan1"));
    EXPECT_FALSE(Window->IsModified());
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(StringSettingOr(QStringLiteral("Directory"), QString()), Dir.path());
    ASSERT_TRUE(Window->ClearMeasurement());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus"));
}

TEST_F(WindowTest, FailedSaveSaysSoAndKeepsTheWorkModified)
{
    Window->Measurement().UChannel.SetValueAt(0, 25);
    Window->OnAskSaveFileName = [&](const QString &) { return Dir.filePath(QStringLiteral("missing/scan.ovx")); };
    EXPECT_FALSE(Window->SaveMeasurement());
    EXPECT_EQ(MessageNumbers(Answers), QList<int>{msgCannotSaveFile});
    EXPECT_TRUE(Window->IsModified());
}

TEST_F(WindowTest, CloseAsksBeforeUnsavedWorkIsLost)
{
    struct TCase
    {
        int Answer;
        bool SaveChosen;
        bool Closed;
    };
    const TCase cases[] = {
        {idCancel, false, false},
        {idYes, false, false}, // Yes, then Cancel in the save dialog
        {idNo, false, true},
    };
    for (const TCase &c : cases) {
        Window->Measurement().UChannel.SetValueAt(0, 25);
        Window->OnAskSaveFileName = [](const QString &) { return QString(); };
        Answers.SetAnswer(c.Answer);
        const int asked = int(Answers.Requests().size());
        EXPECT_EQ(Window->close(), c.Closed) << c.Answer;
        ASSERT_EQ(int(Answers.Requests().size()), asked + 1);
        // The question speaks of closing, not of clearing.
        EXPECT_EQ(Answers.Requests().last().Text,
                  QCoreApplication::translate("TMainForm", "Do you want to save your work before closing?"));
        EXPECT_NE(MessageNumbers(Answers).last(), int(msgSaveBeforeClearing));
        EXPECT_EQ(Window->Measurement().UChannel.Count() > 0, !c.Closed) << c.Answer;
    }
}

TEST_F(WindowTest, FileOpenedInAdditionKeepsUnsavedScansModified)
{
    const QString file = Dir.filePath(QStringLiteral("other.ovx"));
    TBragg bragg;
    bragg.U = 35, bragg.I = 1, bragg.dt = 1, bragg.Beta1 = 4, bragg.Beta2 = 5, bragg.dBeta = 0.1;
    auto scan = [&bragg](auto &&receive) {
        for (int k = 0; k <= 10; ++k) {
            bragg.Beta = 4 + k * 0.1;
            bragg.N = 100 + k;
            receive(bragg);
        }
    };
    {
        TMeasurement m;
        m.SetRecording(true);
        scan([&m](TBragg &b) { m.ReceiveBragg(b); });
        m.SetRecording(false);
        SaveMeasurementFile(file, m, TMeasurementView{});
    }
    struct TCase
    {
        bool SavedBefore;
        bool ModifiedAfter;
    };
    for (const TCase c : {TCase{false, true}, TCase{true, false}}) {
        Answers.SetAnswer(idNo);
        ASSERT_TRUE(Window->ClearMeasurement());
        Window->SerialStartStop(true);
        scan([this](TBragg &b) { Window->SerialReceiveBragg(b); });
        Window->SerialStartStop(false);
        if (c.SavedBefore) {
            Window->OnAskSaveFileName = [this](const QString &) { return Dir.filePath(QStringLiteral("mine.ovx")); };
            ASSERT_TRUE(Window->SaveMeasurement());
        }
        Answers.SetAnswer(idYes);  // in addition
        Window->OnAskOpenFileName = [&](const QString &) { return file; };
        Window->FileOpenButtonClick();
        ASSERT_EQ(Window->Measurement().FRateChannels.Count(), 2) << c.SavedBefore;
        EXPECT_EQ(Window->IsModified(), c.ModifiedAfter) << c.SavedBefore;
    }
}

// A scan of 1° from `start` straight into the measurement, as the
// apparatus would record it.
void RecordScan(TMeasurement &m, double start, double counts)
{
    m.SetRecording(true);
    TBragg bragg;
    bragg.U = 35, bragg.I = 1, bragg.dt = 1, bragg.Beta1 = start, bragg.Beta2 = start + 1, bragg.dBeta = 0.1;
    for (int k = 0; k <= 10; ++k) {
        bragg.Beta = start + k * 0.1;
        bragg.N = counts;
        m.ReceiveBragg(bragg);
    }
    m.SetRecording(false);
}

TEST_F(WindowTest, OpenInAdditionKeepsTheWindowAndAFailedOneKeepsTheSeries)
{
    const QString good = Dir.filePath(QStringLiteral("other.ovx"));
    const QString bad = Dir.filePath(QStringLiteral("broken.ovx"));
    {
        TMeasurement other;
        RecordScan(other, 2.0, 7);
        SaveMeasurementFile(good, other, TMeasurementView{});
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("OV02\r\n");
    }
    const struct {
        const char *File;
        bool ModifiedBefore;
        QList<int> Messages;
        int Columns;
    } cases[] = {
        {"other.ovx", true, {msgOpenInAddition}, 2},
        {"broken.ovx", true, {msgOpenInAddition, msgCannotOpenFile}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.File) + (c.ModifiedBefore ? " onto unsaved work" : " onto saved work"));
        Answers.SetAnswer(idNo);
        ASSERT_TRUE(Window->ClearMeasurement());
        TMeasurement &m = Window->Measurement();
        RecordScan(m, 4.0, 14);
        m.ApplyCrystal(564.02, 1);
        Window->SelectTab(etTransmission);
        Window->Diagram()->SetStatusLine(QStringLiteral("kept"));
        Window->SetModified(c.ModifiedBefore);
        const QString title = Window->windowTitle();

        Answers.SetAnswer(idYes);
        const int asked = int(Answers.Requests().size());
        Window->OnAskOpenFileName = [&](const QString &) { return Dir.filePath(QString::fromLatin1(c.File)); };
        Window->FileOpenButtonClick();
        EXPECT_EQ(MessageNumbers(Answers).mid(asked), c.Messages);
        ASSERT_EQ(m.FRateChannels.Count(), c.Columns);
        EXPECT_EQ(m.FRateChannels.Channel(0)->ValueAt(c.Columns == 2 ? 20 : 0), 14);
        EXPECT_EQ(Window->IsModified(), c.ModifiedBefore) << "unsaved work still asks before it goes";
        EXPECT_EQ(Tab(), etTransmission);
        EXPECT_EQ(Window->Diagram()->StatusLine(), QStringLiteral("kept"));
        EXPECT_DOUBLE_EQ(m.Crystal.Spacing(), 564.02);
        if (c.Columns == 1) {
            EXPECT_EQ(Window->windowTitle(), title);
        } else {
            // Unsaved work: the caption carries the desktop's mark for it.
            EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - other[*]"));
            EXPECT_TRUE(Window->isWindowModified());
        }
    }
}

int ValuesIn(const TChannel &channel)
{
    int n = 0;
    for (int row = 0; row < channel.Count(); ++row)
        n += channel.HasValueAt(row);
    return n;
}

bool RefusedForARunningScan(const TMessageBoxRequest &request)
{
    return request.Text.startsWith(QLatin1String("A scan is running."));
}

TEST_F(WindowTest, OpenAsksForTheFileFirstAndClearsOnlyOnceOneWasChosen)
{
    const QString file = Dir.filePath(QStringLiteral("two.ovx"));
    {
        TMeasurement other;
        RecordScan(other, 2.0, 7);
        RecordScan(other, 2.0, 9);
        SaveMeasurementFile(file, other, TMeasurementView{});
    }
    TMeasurement &m = Window->Measurement();
    RecordScan(m, 4.0, 14);
    Window->SetModified(true);
    Answers.SetAnswer(idNo);  // not in addition, not saved
    int keptWhenAsked = -1;
    QString chosen;
    Window->OnAskOpenFileName = [&](const QString &) {
        keptWhenAsked = ValuesIn(*m.FRateChannels.Channel(0));
        return chosen;
    };

    // Cancelled: nothing was cleared, nothing asked about saving.
    Window->FileOpenButtonClick();
    EXPECT_EQ(MessageNumbers(Answers), QList<int>{msgOpenInAddition});
    EXPECT_EQ(keptWhenAsked, 11);
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_EQ(ValuesIn(*m.FRateChannels.Channel(0)), 11);
    EXPECT_TRUE(Window->IsModified());

    // Chosen: now the work may go, and the file's scans are R_0 and R_1.
    chosen = file;
    Window->FileOpenButtonClick();
    EXPECT_EQ(MessageNumbers(Answers), (QList<int>{msgOpenInAddition, msgOpenInAddition, msgSaveBeforeClearing}));
    EXPECT_EQ(keptWhenAsked, 11) << "the measurement was cleared before the file was chosen";
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_DOUBLE_EQ(m.FRateChannels.Channel(0)->ValueAt(0), 7);
    EXPECT_DOUBLE_EQ(m.FRateChannels.Channel(1)->ValueAt(0), 9);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 2.0);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - two"));
}

TEST_F(MainFormTest, FileCommandsDuringAScanLeaveItInOneColumn)
{
    StartWith(QStringLiteral("2.0"), {Scan("b1=4,b2=10"), Scan("b1=4,b2=10")});
    ShowAndWaitReady();
    QTemporaryDir dir;
    const QString other = dir.filePath(QStringLiteral("other.ovx"));
    const QString partial = dir.filePath(QStringLiteral("partial.ovx"));
    {
        TMeasurement m;
        RecordScan(m, 2.0, 7);
        SaveMeasurementFile(other, m, TMeasurementView{});
    }
    TMeasurement &m = Window->Measurement();
    int asked = 0;
    Window->OnAskOpenFileName = [&](const QString &) {
        ++asked;
        return other;
    };
    Window->OnAskSaveFileName = [&](const QString &) { return partial; };
    auto refusals = [this] {
        int n = 0;
        for (const TMessageBoxRequest &request : Answers.Requests())
            n += RefusedForARunningScan(request);
        return n;
    };

    Apparatus.Write("s");
    ASSERT_TRUE(WaitFor([&] { return m.Recording() && ValuesIn(*Rate(0)) >= 5; }));
    // Open, clear (F4, and the other programs' open command) are refused
    // with a word; saving keeps what was recorded so far.
    Window->FileOpenButtonClick();
    Window->FileNewButtonClick();
    Window->ZarnExecuteMacro(OpenCommand(other));
    EXPECT_EQ(refusals(), 3);
    EXPECT_EQ(asked, 0) << "no file is asked for while a scan runs";
    EXPECT_TRUE(Window->OpenFileName().isEmpty());
    ASSERT_TRUE(Window->SaveMeasurement());
    const int savedValues = ValuesIn(*Rate(0));
    EXPECT_TRUE(m.Recording()) << "saving goes on recording";
    ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }, 60000));
    ASSERT_EQ(m.FRateChannels.Count(), 1) << "the scan was cut in two";
    EXPECT_EQ(ValuesIn(*Rate(0)), 61);
    {
        TMeasurement saved;
        TMeasurementView view;
        LoadMeasurementFile(partial, saved, view);
        ASSERT_EQ(saved.FRateChannels.Count(), 1);
        EXPECT_EQ(ValuesIn(*saved.FRateChannels.Channel(0)), savedValues);
    }

    // A scan that begins while the open dialog is shown: the file is not
    // loaded into it, nor the measurement cleared under it.
    Window->OnAskOpenFileName = [&](const QString &) {
        ++asked;
        Apparatus.Write("s");
        EXPECT_TRUE(WaitFor([&] { return m.Recording() && m.FRateChannels.Count() == 2 && ValuesIn(*Rate(1)) >= 3; }));
        return other;
    };
    Answers.SetAnswer(idNo);
    Window->FileOpenButtonClick();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(refusals(), 4);
    ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }, 60000));
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(ValuesIn(*Rate(0)), 61);
    EXPECT_EQ(ValuesIn(*Rate(1)), 61);
    EXPECT_DOUBLE_EQ(m.ThetaChannel.ValueAt(0), 4.0) << "nothing of the file came in";
}

TEST_F(WindowTest, FailedFreshOpenSaysSoAndClears)
{
    QFile file(Dir.filePath(QStringLiteral("broken.ovx")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("OV02\r\n");
    file.close();
    TMeasurement &m = Window->Measurement();
    m.ApplyCrystal(564.02, 1);
    m.UChannel.SetValueAt(0, 25);
    Answers.SetAnswer(idNo);
    Window->OnAskOpenFileName = [&](const QString &) { return file.fileName(); };
    Window->FileOpenButtonClick();
    EXPECT_EQ(MessageNumbers(Answers), (QList<int>{msgSaveBeforeClearing, msgCannotOpenFile}));
    EXPECT_EQ(m.UChannel.Count(), 0);
    EXPECT_DOUBLE_EQ(m.Crystal.Spacing(), 0) << "a failed load clears as F4 does";
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus"));
    EXPECT_FALSE(Window->IsModified());
}

// A FIFO would block the window until somebody writes into it; a crystal
// line read as "no crystal" would lose 2d with the next save. Both are
// refused like any unreadable file.
TEST_F(WindowTest, FilesThatCannotBeReadAreRefusedWithMessage9)
{
    const QString fifo = Dir.filePath(QStringLiteral("fifo.ovx"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString noCrystal = Dir.filePath(QStringLiteral("no-crystal.ovx"));
    {
        TMeasurement other;
        RecordScan(other, 2.0, 7);
        other.ApplyCrystal(564.02, 1);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        WriteMeasurement(buffer, other, TMeasurementView{});
        QFile file(noCrystal);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(buffer.data()).replace("\r\n564.02 1\r\n", "\r\nabc def\r\n"));
    }
    for (const QString &path : {fifo, noCrystal}) {
        SCOPED_TRACE(path.toStdString());
        const int asked = int(Answers.Requests().size());
        Window->LoadMeasurement(path, false);
        EXPECT_EQ(MessageNumbers(Answers).mid(asked), QList<int>{msgCannotOpenFile});
        EXPECT_EQ(Window->Measurement().FRateChannels.Count(), 0);
        EXPECT_FALSE(Window->IsModified());
    }
}

// Only real changes mark the work; the caption and the next save stay with
// the file the user opened, also once its evaluations are deleted. A file
// another program asked for keeps its name in the caption, and its save
// still asks for a name.
TEST_F(WindowTest, OnlyRealChangesMarkTheWorkAndTheOpenedFileKeepsItsName)
{
    const QString file = Dir.filePath(QStringLiteral("every-kind.ovx"));
    ASSERT_TRUE(QFile::copy(SourceFolderOf(__FILE__) +
                                QStringLiteral("/../evaluation/files/every-kind.ovx"),
                            file));
    Window->OpenFileAtStart(file);
    Window->show();
    ASSERT_TRUE(WaitFor([this] { return Window->StartState() == TMainForm::ssReady; }));
    ASSERT_GT(Window->Diagram()->Evaluations().Count(), 0);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - every-kind"));
    EXPECT_FALSE(Window->IsModified());

    // The settings dialog accepted without an edit, then with another crystal.
    const auto acceptSettings = [this](const std::function<void()> &edit) {
        QTimer::singleShot(0, Window.get(), [this, edit] {
            edit();
            Window->SettingsForm()->accept();
        });
        Window->ToolButtonClick();
    };
    acceptSettings([] {});
    EXPECT_FALSE(Window->IsModified()) << "OK without a change";
    const double spacing = Window->Measurement().Crystal.Spacing();
    acceptSettings([this, spacing] { Window->SettingsForm()->findChild<QLineEdit *>(QStringLiteral("dEdit"))->setText(
                                         QString::number(spacing > 500 ? 402.7 : 564.02)); });
    EXPECT_TRUE(Window->IsModified()) << "another crystal";

    Window->Diagram()->Evaluations().DeleteAll();
    Window->UpdateCaption();  // as the window's mark timer does
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - every-kind[*]"));
    QString preset;
    Window->OnAskSaveFileName = [&](const QString &name) {
        preset = name;
        return QString();
    };
    Window->FileSaveButtonClick();
    EXPECT_EQ(preset, file);

    // Asked for by another program: named in the caption, not preset.
    Answers.SetAnswer(idNo);
    Window->ZarnExecuteMacro(QStringLiteral("[open(") + file + QStringLiteral(")]"));
    ASSERT_TRUE(WaitFor([this] { return Window->OpenFileName().isEmpty() && Window->Diagram()->Evaluations().Count() > 0; }));
    Window->Diagram()->Evaluations().DeleteAll();
    Window->UpdateCaption();  // as the window's mark timer does
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - every-kind[*]"));
    preset = QStringLiteral("?");
    Window->FileSaveButtonClick();
    EXPECT_TRUE(preset.isEmpty() || !preset.endsWith(QStringLiteral("every-kind.ovx"))) << preset.toStdString();
}

TEST_F(WindowTest, OpenCommandBeforeStartLoadsTheFileInsteadOfIdentifying)
{
    // A file with one scan, written by the file module.
    const QString file = Dir.filePath(QStringLiteral("series.ovx"));
    {
        TMeasurement m;
        m.SetRecording(true);
        TBragg bragg;
        bragg.U = 35, bragg.I = 1, bragg.dt = 1, bragg.Beta1 = 4, bragg.Beta2 = 5, bragg.dBeta = 0.1;
        for (int k = 0; k <= 10; ++k) {
            bragg.Beta = 4 + k * 0.1;
            bragg.N = 100 + k;
            m.ReceiveBragg(bragg);
        }
        m.SetRecording(false);
        SaveMeasurementFile(file, m, TMeasurementView{});
    }
    Window->ZarnExecuteMacro(QStringLiteral("[open(") + file + QStringLiteral(")]"));
    EXPECT_EQ(Window->OpenFileName(), file);
    Window->show();
    ASSERT_TRUE(WaitFor([this] { return Window->StartState() == TMainForm::ssReady; }));
    ASSERT_EQ(Window->Measurement().FRateChannels.Count(), 1);
    EXPECT_EQ(Window->Measurement().FRateChannels.Channel(0)->Count(), 11);
    // No identification, so no word about the closed port.
    EXPECT_TRUE(Answers.Requests().isEmpty());
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - series"));
    // Loaded for another program: the next save asks for a name.
    EXPECT_TRUE(Window->SaveFileName().isEmpty());
    EXPECT_FALSE(Window->IsModified());
}

TEST_F(WindowTest, RecordedByTheHeadlessToolOpenedAndSavedAgainByteForByte)
{
    // Two scans recorded by zarn-cli from the simulated apparatus.
    TDemoApparatus apparatus;
    ASSERT_TRUE(apparatus.Start(SimPath(), {QStringLiteral("--unpaced"), QStringLiteral("--seed"), QStringLiteral("3"),
                                            QStringLiteral("--idle"), QStringLiteral("0.3"), QStringLiteral("--scan"),
                                            QStringLiteral("U=35,b1=4,b2=6"), QStringLiteral("--scan"),
                                            QStringLiteral("U=35,b1=3,b2=5,absorber=Zr")}));
    const QString recorded = Dir.filePath(QStringLiteral("recorded.ovx"));
    QProcess cli;
    cli.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH),
              {QStringLiteral("record"), QStringLiteral("--port"), apparatus.PortPath(), QStringLiteral("--out"), recorded,
               QStringLiteral("--crystal"), QStringLiteral("NaCl"), QStringLiteral("--scans"), QStringLiteral("2")});
    ASSERT_TRUE(cli.waitForFinished(60000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    apparatus.Stop();

    Window->OnAskOpenFileName = [&](const QString &) { return recorded; };
    Window->FileOpenButtonClick();
    ASSERT_EQ(Window->Measurement().FRateChannels.Count(), 2);
    EXPECT_EQ(Window->windowTitle(), QStringLiteral("Zarn Apparatus - recorded"));
    EXPECT_EQ(Window->Tabular()->Channels().Channel(0), &Window->Measurement().LambdaChannel);

    const QString saved = Dir.filePath(QStringLiteral("saved.ovx"));
    Window->OnAskSaveFileName = [&](const QString &preset) {
        EXPECT_EQ(preset, recorded);
        return saved;
    };
    ASSERT_TRUE(Window->SaveMeasurement());
    QFile a(recorded), b(saved);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // The exported table is the window's copied table.
    QProcess exporter;
    exporter.start(ToolPath("ZARN_CLI", ZARN_CLI_PATH), {QStringLiteral("export"), saved});
    ASSERT_TRUE(exporter.waitForFinished(30000));
    ASSERT_EQ(exporter.exitCode(), 0) << exporter.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(exporter.readAllStandardOutput()), Window->Tabular()->AsText(QLatin1Char('.')));
}

TEST_F(WindowTest, OpenCommandsThatAreNotWellFormedAreIgnored)
{
    for (const char *command : {"[OPEN(a.ovx)] ", "OPEN(a.ovx)", "[OPEN(a.ovx)", "[OPEN()]"}) {
        Window->ZarnExecuteMacro(QString::fromLatin1(command));
        EXPECT_TRUE(Window->OpenFileName().isEmpty()) << command;
    }
}

TEST_F(MainFormTest, OpenCommandOnModifiedWorkAsksFirstAndCancelKeepsIt)
{
    StartWith(QStringLiteral("2.0"), {});
    ShowAndWaitReady();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("other.ovx"));
    SaveMeasurementFile(file, Window->Measurement(), TMeasurementView{});
    Window->Measurement().UChannel.SetValueAt(0, 25);
    ASSERT_TRUE(Window->IsModified());

    Answers.SetAnswer(idCancel);
    Window->ZarnExecuteMacro(OpenCommand(file));
    EXPECT_EQ(MessageNumbers(Answers), QList<int>{msgSaveBeforeClearing});
    QTest::qWait(50);
    EXPECT_EQ(Window->Measurement().UChannel.Count(), 1);
    EXPECT_TRUE(Window->IsModified());
    EXPECT_TRUE(Window->OpenFileName().isEmpty());

    Answers.SetAnswer(idNo);
    Window->ZarnExecuteMacro(OpenCommand(file));
    ASSERT_TRUE(WaitFor([this] { return Window->windowTitle().endsWith(QLatin1String(" - other")); }));
    EXPECT_EQ(Window->Measurement().UChannel.Count(), 0);
}

} // namespace

TEST_F(WindowTest, EndingFromOutsideKeepsUnsavedWorkInARecoveryFile)
{
    const QByteArray previous = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("data")).toLocal8Bit());
    EXPECT_TRUE(Window->SaveRecoveryCopy().isEmpty()) << "nothing unsaved, nothing written";

    Window->Measurement().UChannel.SetValueAt(0, 25);
    ASSERT_TRUE(Window->IsModified());
    const QString first = Window->SaveRecoveryCopy();
    const QString second = Window->SaveRecoveryCopy();
    if (previous.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", previous);

    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(first.startsWith(Dir.path()));
    // The second copy is written beside the first, which then goes: the
    // same work is never offered twice.
    EXPECT_NE(first, second);
    EXPECT_FALSE(QFileInfo::exists(first));
    EXPECT_EQ(Window->RecoveryCopy(), second);
    EXPECT_TRUE(Window->IsModified()) << "a recovery copy is no save the user chose";
    TMeasurement loaded;
    TMeasurementView view;
    LoadMeasurementFile(second, loaded, view);
    EXPECT_EQ(loaded.UChannel.ValueAt(0), 25);
}

TEST_F(WindowTest, EvaluationsOfAFileAreDrawnAndSavedAgain)
{
    const QString source = SourceFolderOf(__FILE__) +
                           QStringLiteral("/../evaluation/files/every-kind.ovx");
    int added = 0;
    Window->Diagram()->OnEvaluationAdded() = [&](TDiagramEvaluation *) { ++added; };
    Window->OnAskOpenFileName = [&](const QString &) { return source; };
    Window->FileOpenButtonClick();
    EXPECT_EQ(Window->Diagram()->Evaluations().Count(), 30);
    EXPECT_EQ(added, 0) << "loaded results are no new results";
    EXPECT_FALSE(Window->IsModified());

    const QString saved = Dir.filePath(QStringLiteral("again.ovx"));
    Window->OnAskSaveFileName = [&](const QString &) { return saved; };
    ASSERT_TRUE(Window->SaveMeasurement());
    QFile a(source), b(saved);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // A file opened in addition brings columns, not evaluations, and the
    // present ones stay on their curves, also when new curves come between.
    Answers.SetAnswer(idYes);
    Window->OnAskOpenFileName = [&](const QString &) { return source; };
    Window->FileOpenButtonClick();
    ASSERT_EQ(Window->Measurement().FRateChannels.Count(), 4);
    ASSERT_EQ(Window->Diagram()->Evaluations().Count(), 30);
    auto *first = dynamic_cast<TEvaluation *>(Window->Diagram()->Evaluations().Items(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Curve()->YAxis(), Window->Measurement().FRateChannels.Channel(0));

    // Clearing takes the evaluations with the measurement.
    Answers.SetAnswer(idNo);
    Window->FileNewButtonClick();
    EXPECT_EQ(Window->Diagram()->Evaluations().Count(), 0);
}
