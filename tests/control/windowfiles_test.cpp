// The main window's file commands: save, open, clear, the open command of
// other programs, the question before unsaved work is lost, the recovery copy.
#include "MainFormFixture.h"
#include "SourceFolder.h"

namespace {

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
                                        MathTextWidth(table->font(), table->Channels().Channel(c)->SymbolUnit())
                                            + table->DefaultColWidth() / 10);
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
        Window->Session().StartStop(true);
        scan([this](TBragg &b) { Window->Session().ReceiveBragg(b); });
        Window->Session().StartStop(false);
        if (c.SavedBefore) {
            Window->OnAskSaveFileName = [this](const QString &) { return Dir.filePath(QStringLiteral("mine.ovx")); };
            ASSERT_TRUE(Window->SaveMeasurement());
        }
        Answers.SetAnswer(idYes); // in addition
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
    const struct
    {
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
    Answers.SetAnswer(idNo); // not in addition, not saved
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
    ASSERT_TRUE(QFile::copy(SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx"), file));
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
    acceptSettings([this, spacing] {
        Window->SettingsForm()
            ->findChild<QLineEdit *>(QStringLiteral("dEdit"))
            ->setText(QString::number(spacing > 500 ? 402.7 : 564.02));
    });
    EXPECT_TRUE(Window->IsModified()) << "another crystal";

    Window->Diagram()->Evaluations().DeleteAll();
    Window->UpdateCaption(); // as the window's mark timer does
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
    ASSERT_TRUE(
        WaitFor([this] { return Window->OpenFileName().isEmpty() && Window->Diagram()->Evaluations().Count() > 0; }));
    Window->Diagram()->Evaluations().DeleteAll();
    Window->UpdateCaption(); // as the window's mark timer does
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
    const QString source = SourceFolderOf(__FILE__) + QStringLiteral("/../evaluation/files/every-kind.ovx");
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
