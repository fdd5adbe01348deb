// The main window driven as a user and the apparatus would: identification,
// the firmware check, tabs, keys, menus and what the table and diagram show.
#include "MainFormFixture.h"

namespace {


// --- Identification and firmware ---

struct TFirmwareCase
{
    const char *Firmware;
    QList<int> Messages;
    bool SettingsShown;
};

class FirmwareTest : public MainFormTest, public ::testing::WithParamInterface<TFirmwareCase>
{};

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
                         ::testing::Values(TFirmwareCase{"2.0", {}, false}, TFirmwareCase{"1.9", {msgFirmwareOlder}, true},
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
    } cases[] = {{2, "English", "Zarn Apparatus"},
                 {3, "Français", "Appareil Zarn"},
                 {6, "Español", "Aparato Zarn"},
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

// What the scans record is the session's (tests/session); here the table and
// the diagram that show it.
TEST_F(MainFormTest, ScansShowInTheTableAndBuildTheCurveList)
{
    StartWith(QStringLiteral("2.0"), {Scan("b1=4,b2=6"), Scan("b1=2.5,b2=5"), Scan("b1=2.5,b2=4,db=0.2")});
    ShowAndWaitReady();
    TMeasurement &m = Window->Measurement();

    RunScan();
    ASSERT_EQ(m.FRateChannels.Count(), 1);
    EXPECT_TRUE(Window->IsModified());
    // The table shows the angle and R_0, the diagram draws R_0 against β.
    ASSERT_EQ(Window->Tabular()->Channels().Count(), 2);
    EXPECT_EQ(Window->Tabular()->Channels().Channel(1), Rate(0));

    RunScan();
    RunScan();
    ASSERT_EQ(m.FRateChannels.Count(), 3);
    ASSERT_EQ(m.FTransChannels.Count(), 2);
    ASSERT_EQ(Window->Tabular()->Channels().Count(), 4);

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
    EXPECT_FALSE(Window->Commands()->CanShowColumnProperties(0)); // the angle column
    EXPECT_TRUE(Window->Commands()->CanShowColumnProperties(1));
    EXPECT_FALSE(Window->Commands()->CanShowColumnProperties(2));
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
    Window->Commands()->PropertyColumnClick(1);
    EXPECT_TRUE(voltage.contains(QLatin1String("30"))) << voltage.toStdString();
    EXPECT_EQ(shownAt, Window->mapToGlobal(QPoint(100, 100)));

    // A right click into a column opens the menu with the column's items.
    QMenu *menu = Window->Commands()->PopupMenu();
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
    EXPECT_FALSE(Window->Commands()->CanShowColumnProperties(1));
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
    QMenu *menu = Window->Commands()->PopupMenu();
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

    const int row = 22; // 22.2°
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
        key(Qt::Key_O); // nothing left to undo: does nothing at all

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
    line += " S=C U=35.0kV I=1.00mA \xDF"
            "1=4.0\xB0 \xDF"
            "2=30.0\xB0 d\xDF=0.1\xB0 dt=1s \xDFT=";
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
            line.Write("Zarn2.0 0 S=C U=35.0kV I=1.00mA \xDF"
                       "1=4.0\xB0 \xDF"
                       "2=30.0\xB0 d\xDF=0.1\xB0 dt=1s "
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
        Window->Session().StartStop(true);
        Window->Session().StartStop(false);
    }
    EXPECT_EQ(Window->Measurement().FRateChannels.Count(), 1);
    EXPECT_EQ(Window->Tabular()->Channels().Count(), 2);
    EXPECT_EQ(Window->Diagram()->Curves().Count(), 2 + 1 + 1);
    Window->Session().StartStop(true);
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
        Window->Session().StartStop(true);
        for (int k = 0; k <= 300; ++k) {
            bragg.Beta = 4 + k * 0.1;
            bragg.N = 100 + k;
            Window->Session().ReceiveBragg(bragg);
        }
        Window->Session().StartStop(false);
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
    QMenu *menu = Window->Commands()->PopupMenu();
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
        Window->Commands()->SetDisplayFlags(w);
        EXPECT_EQ(Window->Commands()->GetDisplayFlags(), w) << std::hex << w;
    }
    // Neither values nor lines: values stay on.
    Window->Commands()->SetDisplayFlags(dfThinLines | dfRulersBottomLeft | dfTableSmall);
    EXPECT_TRUE(Window->Commands()->GetDisplayFlags() & dfValues);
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

    QMenu *menu = Window->Commands()->PopupMenu();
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
    for (QAction *action : Window->Commands()->PopupMenu()->findChildren<QAction *>())
        QObject::connect(action, &QAction::triggered, [&run, action] { run << action->objectName(); });
    struct TKey
    {
        Qt::Key Key;
        const char *German, *English; // the item each language runs, if any
    };
    const TKey keys[] = {
        {Qt::Key_K, "ShowCoordinates", nullptr},
        {Qt::Key_C, nullptr, "ShowCoordinates"},
        {Qt::Key_A, "ZoomOff", nullptr},
        {Qt::Key_O, nullptr, "ZoomOff"},
        {Qt::Key_S, "VertMark", nullptr},
        {Qt::Key_V, nullptr, "VertMark"},
        {Qt::Key_W, "HorzMark", nullptr},
        {Qt::Key_H, nullptr, "HorzMark"},
        {Qt::Key_Z, "Zoom", "Zoom"},
        {Qt::Key_T, "TextMark", "TextMark"},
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

// A point picked in the diagram becomes the table's current cell, scrolled to
// its row only: the x column stays in sight however far right the scan's
// column lies. A drag in the diagram zooms and leaves the table alone.
TEST_F(WindowTest, ThePlotNeverScrollsTheTableAcross)
{
    ASSERT_NO_FATAL_FAILURE(ShowOnScans(30));
    TTabular *table = Window->Tabular();
    TDiagram *diagram = Window->Diagram();
    TCurves &curves = diagram->Curves();
    ASSERT_EQ(table->LeftCol(), 0);
    TCurve *last = nullptr;
    for (int k = 0; k < curves.Count(); ++k)
        if (curves.Curve(k)->YAxis() == table->Channels().Channel(table->ColCount() - 1))
            last = curves.Curve(k);
    ASSERT_TRUE(last) << "the curve of the table's last column";
    Window->DiagramCurveClick(last, 5);
    EXPECT_EQ(table->Channels().Channel(table->Col()), last->YAxis());
    EXPECT_EQ(table->Row(), 6);
    EXPECT_GT(table->Col(), 10) << "the last scan's column lies far to the right";
    EXPECT_EQ(table->LeftCol(), 0) << "the x column scrolled out of sight";
    // The keys in the table still bring the current cell into view.
    QTest::keyClick(table, Qt::Key_Right);
    EXPECT_GT(table->LeftCol(), 0);
    table->SetLeftCol(0);

    QWidget *view = diagram->viewport();
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(p), view->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    };
    const int col = table->Col(), row = table->Row();
    const QPoint from(view->width() / 4, view->height() / 4), to(view->width() / 2, view->height() * 3 / 4);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int k = 1; k <= 5; ++k)
        send(QEvent::MouseMove, from + (to - from) * k / 5, Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    EXPECT_LT(diagram->Zoom().XMax - diagram->Zoom().XMin, 0.5) << "the drag zooms";
    EXPECT_EQ(table->LeftCol(), 0);
    EXPECT_EQ(table->Col(), col) << "a drag picks no point";
    EXPECT_EQ(table->Row(), row);
}

} // namespace
