// Undo and redo in the window: every kind of edit, done, undone and redone,
// gives the bytes that saving at that step gives; readings are never undone
// (also while the apparatus, zarn-sim on a pseudo-terminal, records a scan);
// the modified mark follows the saved state; the journal holds what the
// window shows after an undo.
#include "../measurement/ScanPlayer.h"
#include "control/DemoApparatus.h"
#include "control/DiagramCommands.h"
#include "evaluation/Evaluations.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "measurement/RecordingJournal.h"
#include "control/Settings.h"
#include "common/SettingsStore.h"
#include "control/StringRessource.h"
#include "components/Tabulars.h"
#include "TemporarySettings.h"
#include "ToolPath.h"
#include "control/UndoHistory.h"
#include "components/ValueDrag.h"
#include "control/ZarnMain.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 60000)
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

// What saving the window's work now would write.
QByteArray SavedBytes(TMainForm &window)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, window.Measurement(), window.CurrentView());
    return bytes;
}

int ValueCount(const TChannel &channel)
{
    int n = 0;
    for (int i = 0; i < channel.Count(); ++i)
        n += channel.HasValueAt(i) ? 1 : 0;
    return n;
}

class UndoWindowTest : public ::testing::Test
{
protected:
    UndoWindowTest()
    {
        SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
        WriteStringSetting(QStringLiteral("COM"), Dir.filePath(QStringLiteral("no-such-port")));
        WriteStringSetting(QStringLiteral("Language"), QStringLiteral("2"));
        Window = std::make_unique<TMainForm>();
        Window->SettingsForm()->SetLanguage(2);
        Window->resize(1000, 700);
        SetDecimalSeparator(QLatin1Char('.'));
    }
    ~UndoWindowTest() override
    {
        Window.reset();
        QDir(RecoveryFolder()).removeRecursively();
    }
    // Spectra on NaCl, one per voltage, 4° .. 12°, as the window records them.
    void Spectra(std::initializer_list<double> voltages)
    {
        Window->Session().StartStop(false);
        TMeasurement &m = Window->Measurement();
        if (m.Crystal.Spacing() <= 0)
            ChooseCrystal("NaClButton");
        for (double u : voltages) {
            Window->Session().StartStop(true);
            TBragg b;
            b.Mode = 'C', b.U = u, b.I = 1, b.dt = 1, b.Beta1 = 4, b.Beta2 = 12, b.dBeta = 0.1;
            for (int i = 0; i <= 80; ++i) {
                b.Beta = b.BetaT = 4 + 0.1 * i;
                b.N = b.Beta < 6 ? 0 : qint32(100 * (b.Beta - 6) + u);
                Window->Session().ReceiveBragg(b);
            }
            Window->Session().StartStop(false);
        }
        Window->ZarnControlChange();
    }
    // Chooses a crystal in the settings as the user does (F5, a crystal, OK).
    void ChooseCrystal(const char *button)
    {
        QTimer::singleShot(0, Window.get(), [this, button] {
            TSettingsForm *settings = Window->SettingsForm();
            settings->ShowCrystalPage();
            settings->findChild<QPushButton *>(QString::fromLatin1(button))->click();
            settings->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        });
        Window->ToolButtonClick();
    }
    TCurve *CurveOf(const TChannel *y) const
    {
        TCurves &curves = Window->Diagram()->Curves();
        for (int i = 0; i < curves.Count(); ++i)
            if (curves.Curve(i) && curves.Curve(i)->YAxis() == y)
                return curves.Curve(i);
        return nullptr;
    }
    // The evaluation as the end of the diagram's mode adds it.
    void Evaluate(int kind, const TChannel *y, int first, int last)
    {
        TCurve *curve = CurveOf(y);
        ASSERT_TRUE(curve);
        Window->Diagram()->Evaluations().Add(MakeRangeEvaluation(kind, Window->Diagram(), first, last, curve));
    }
    // Types into a cell of the table as the user does.
    void Type(TChannel *channel, int row, const QString &text)
    {
        TTabular *table = Window->Tabular();
        table->SelectCell(channel, row);
        // The first key opens the editor with itself, the rest go into it.
        QTest::keyClicks(table, text.left(1));
        auto *editor = table->findChild<QLineEdit *>();
        ASSERT_TRUE(editor && table->EditorMode());
        QTest::keyClicks(editor, text.mid(1));
        ASSERT_EQ(editor->text(), text);
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_FALSE(table->EditorMode());
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier)
    {
        QTest::keyClick(Window->Tabular(), Qt::Key(key), modifiers);
    }

    TemporarySettings Settings;
    QTemporaryDir Dir;
    TScopedMessageBoxAnswer Answers{idYes};
    std::unique_ptr<TMainForm> Window;
};

// --- Every kind of edit ---

class UndoEditTest;

struct TEditCase
{
    const char *Name;
    // The step's name in the context menu once it is done.
    const char *UndoText;
    // Brings the window to the state before the edit (after three spectra).
    std::function<void(UndoEditTest &)> Before;
    std::function<void(UndoEditTest &)> Edit;
};

void PrintTo(const TEditCase &c, std::ostream *out)
{
    *out << c.Name;
}

class UndoEditTest : public UndoWindowTest, public ::testing::WithParamInterface<TEditCase>
{
public:
    using UndoWindowTest::ChooseCrystal;
    using UndoWindowTest::Evaluate;
    using UndoWindowTest::Type;
    TMainForm &W() { return *Window; }
    TMeasurement &M() { return Window->Measurement(); }
    TScopedMessageBoxAnswer &A() { return Answers; }
    QTemporaryDir &D() { return Dir; }
};

TEST_P(UndoEditTest, DoneUndoneAndRedoneGivesTheBytesOfEachStep)
{
    const TEditCase &c = GetParam();
    Spectra({25, 30, 35});
    ASSERT_EQ(M().FTransChannels.Count(), 2);
    if (c.Before)
        c.Before(*this);
    const QByteArray before = SavedBytes(W());
    const int steps = W().UndoHistory().Count();
    c.Edit(*this);
    const QByteArray after = SavedBytes(W());
    ASSERT_NE(after, before) << "the edit changed the work";
    ASSERT_EQ(W().UndoHistory().Count(), steps + 1) << "one step";

    Window->Commands()->DiagramPopupMenuPopup();
    EXPECT_EQ(Window->Commands()->UndoItem->text(), QString::fromLatin1(c.UndoText));
    EXPECT_TRUE(Window->Commands()->UndoItem->isEnabled());
    EXPECT_FALSE(Window->Commands()->RedoItem->isEnabled());

    Press(Qt::Key_Z);
    EXPECT_EQ(SavedBytes(W()), before) << "undone";
    Window->Commands()->DiagramPopupMenuPopup();
    EXPECT_EQ(Window->Commands()->RedoItem->text(),
              QString::fromLatin1(c.UndoText).replace(0, 5, QStringLiteral("&Redo")));
    Press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(SavedBytes(W()), after) << "redone";
    Window->Commands()->UndoItem->trigger();
    EXPECT_EQ(SavedBytes(W()), before) << "undone from the menu";
    Press(Qt::Key_Y);
    EXPECT_EQ(SavedBytes(W()), after) << "redone with Ctrl+Y";
    // The table and diagram show the state brought back.
    EXPECT_EQ(Window->Tabular()->Channels().Count(), M().TableColumns(Window->ZarnControl()->currentIndex()).size());
}

const TEditCase EditCases[] = {
    {"TypingOverARate", "&Undo Typing", nullptr,
     [](UndoEditTest &t) { t.Type(t.M().FRateChannels.Channel(1), 30, QStringLiteral("9999")); }},
    {"TypingIntoPlanck", "&Undo Typing", [](UndoEditTest &t) { t.W().SelectTab(etPlanck); },
     [](UndoEditTest &t) { t.Type(&t.M().UChannel, 0, QStringLiteral("27")); }},
    {"DeletingAValue", "&Undo Delete Value", nullptr,
     [](UndoEditTest &t) {
         t.W().Tabular()->SelectCell(t.M().FRateChannels.Channel(0), 40);
         QTest::keyClick(t.W().Tabular(), Qt::Key_Delete);
     }},
    {"DroppingAValue", "&Undo Drop Value", nullptr,
     [](UndoEditTest &t) {
         TTabular *table = t.W().Tabular();
         table->SelectCell(t.M().FRateChannels.Channel(2), 50);
         SetValueDragPayload(1234, QStringLiteral("1234 1/s"));
         std::unique_ptr<QMimeData> data(NewValueMimeData(vdkValue, QStringLiteral("1234 1/s")));
         const QRect cell = table->CellRect(table->Col(), table->Row());
         ASSERT_TRUE(table->DropValue(table, data.get(), cell.center()));
     }},
    {"DeletingR0OfThreeScansWithTransmissions", "&Undo Delete Column", nullptr,
     [](UndoEditTest &t) {
         t.W().Commands()->SetTableColumn(1);
         t.W().Commands()->DiagramPopupMenuPopup();
         t.W().Commands()->DeleteColumnClick();
         ASSERT_EQ(t.M().FRateChannels.Count(), 2);
         ASSERT_EQ(t.M().FTransChannels.Count(), 1);
     }},
    {"DeletingAPlanckColumn", "&Undo Delete Column",
     [](UndoEditTest &t) {
         t.W().SelectTab(etPlanck);
         t.Type(&t.M().UChannel, 0, QStringLiteral("25"));
         t.Type(&t.M().UChannel, 1, QStringLiteral("30"));
     },
     [](UndoEditTest &t) {
         t.W().Commands()->SetTableColumn(0);
         t.W().Commands()->DiagramPopupMenuPopup();
         t.W().Commands()->DeleteColumnClick();
     }},
    {"EvaluationThatEntersLambdaMin", "&Undo Add Evaluation", nullptr,
     [](UndoEditTest &t) {
         t.Evaluate(ekXLineFit, t.M().FRateChannels.Channel(0), 25, 60);
         ASSERT_EQ(t.M().LambdaMinChannel.Count(), 1) << "λ_min entered";
     }},
    {"EvaluationThatEntersLambdaMinOverAnother", "&Undo Add Evaluation",
     [](UndoEditTest &t) { t.Evaluate(ekXLineFit, t.M().FRateChannels.Channel(0), 22, 50); },
     [](UndoEditTest &t) { t.Evaluate(ekXLineFit, t.M().FRateChannels.Channel(0), 25, 60); }},
    {"DeleteLastEvaluation", "&Undo Delete Last Evaluation",
     [](UndoEditTest &t) {
         t.Evaluate(ekXLineFit, t.M().FRateChannels.Channel(0), 25, 60);
         t.Evaluate(ekPeakMeanValue, t.M().FRateChannels.Channel(1), 30, 60);
     },
     [](UndoEditTest &t) { t.W().Commands()->DeleteLastEvaluationClick(); }},
    {"DeleteAllEvaluations", "&Undo Delete All Evaluations",
     [](UndoEditTest &t) {
         t.Evaluate(ekXLineFit, t.M().FRateChannels.Channel(0), 25, 60);
         t.Evaluate(ekPeakMeanValue, t.M().FRateChannels.Channel(1), 30, 60);
     },
     [](UndoEditTest &t) { t.W().Commands()->DeleteAllEvaluationsClick(); }},
    {"CrystalAndEnergySettings", "&Undo Crystal Settings", nullptr,
     [](UndoEditTest &t) {
         t.ChooseCrystal("LiFButton");
         ASSERT_EQ(t.M().Crystal.Spacing(), 402.7);
     }},
    {"LoadInAddition", "&Undo Load in Addition", nullptr,
     [](UndoEditTest &t) {
         TMeasurement other;
         TPlayedScan scan;
         scan.Start = 2;
         scan.Stop = 8;
         PlayScan(other, scan);
         const QString file = t.D().filePath(QStringLiteral("other.ovx"));
         SaveMeasurementFile(file, other, TMeasurementView{});
         t.W().OnAskOpenFileName = [file](const QString &) { return file; };
         t.A().SetAnswer(idYes); // in addition
         t.W().FileOpenButtonClick();
         ASSERT_EQ(t.M().FRateChannels.Count(), 4);
     }},
};

INSTANTIATE_TEST_SUITE_P(Edits, UndoEditTest, ::testing::ValuesIn(EditCases),
                         [](const auto &Case) { return std::string(Case.param.Name); });

// Several steps back and forth give each step's bytes.
TEST_F(UndoWindowTest, StepsBackAndForthGiveEachStepsBytes)
{
    Spectra({25, 30, 35});
    TMeasurement &m = Window->Measurement();
    std::vector<QByteArray> states{SavedBytes(*Window)};
    Evaluate(ekXLineFit, m.FRateChannels.Channel(0), 25, 60);
    states.push_back(SavedBytes(*Window));
    Window->Commands()->SetTableColumn(1);
    Window->Commands()->DiagramPopupMenuPopup();
    Window->Commands()->DeleteColumnClick();
    states.push_back(SavedBytes(*Window));
    Window->SelectTab(etPlanck);
    Type(&m.UChannel, 1, QStringLiteral("31"));
    // Each state as saved from the same tab: the tab is no edit and stays.
    Window->SelectTab(etBragg);
    states.push_back(SavedBytes(*Window));
    for (int i = int(states.size()) - 2; i >= 0; --i) {
        Window->UndoClick();
        EXPECT_EQ(SavedBytes(*Window), states[size_t(i)]) << "undone to step " << i;
    }
    EXPECT_EQ(Window->UndoHistory().UndoText(), QStringLiteral("Crystal Settings")) << "the first step left";
    for (size_t i = 1; i < states.size(); ++i) {
        Window->RedoClick();
        EXPECT_EQ(SavedBytes(*Window), states[i]) << "redone to step " << i;
    }
    // A new edit after an undo drops what could be redone.
    Window->UndoClick();
    Window->SelectTab(etPlanck);
    Type(&m.UChannel, 2, QStringLiteral("33"));
    EXPECT_FALSE(Window->UndoHistory().CanRedo());
}

// --- The modified mark ---

TEST_F(UndoWindowTest, UndoToTheSavedStateIsUnmodified)
{
    Spectra({25});
    Window->SelectTab(etPlanck);
    TMeasurement &m = Window->Measurement();
    Type(&m.UChannel, 0, QStringLiteral("25"));
    Window->OnAskSaveFileName = [this](const QString &) { return Dir.filePath(QStringLiteral("saved.ovx")); };
    ASSERT_TRUE(Window->SaveMeasurement());
    ASSERT_FALSE(Window->IsModified());
    Type(&m.UChannel, 1, QStringLiteral("30"));
    EXPECT_TRUE(Window->IsModified());
    Window->UndoClick();
    EXPECT_FALSE(Window->IsModified()) << "back at the saved state";
    EXPECT_FALSE(Window->windowTitle().contains(QStringLiteral("[*]")));
    Window->UndoClick();
    EXPECT_TRUE(Window->IsModified()) << "before the saved state";
    EXPECT_TRUE(Window->windowTitle().contains(QStringLiteral("[*]")));
    Window->RedoClick();
    EXPECT_FALSE(Window->IsModified());
    Window->RedoClick();
    EXPECT_TRUE(Window->IsModified());
    // The close question follows: nothing to ask at the saved state.
    Window->UndoClick();
    Answers.SetAnswer(idCancel);
    EXPECT_TRUE(Window->ClearMeasurement(true));
    EXPECT_TRUE(Answers.Requests().isEmpty());
    EXPECT_FALSE(Window->UndoHistory().CanUndo()) << "a clear starts a new history";
}

TEST_F(UndoWindowTest, ReadingsAfterTheSaveKeepTheWorkModified)
{
    Spectra({25});
    Window->SelectTab(etPlanck);
    TMeasurement &m = Window->Measurement();
    Window->OnAskSaveFileName = [this](const QString &) { return Dir.filePath(QStringLiteral("saved.ovx")); };
    ASSERT_TRUE(Window->SaveMeasurement());
    Type(&m.UChannel, 0, QStringLiteral("25"));
    Spectra({30});
    Window->UndoClick();
    EXPECT_TRUE(Window->IsModified()) << "the file holds no second scan";
    EXPECT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(m.UChannel.Count(), 0);
}

// --- Readings are never undone ---

TEST_F(UndoWindowTest, UndoDuringAScanKeepsEveryReadingAndTheScanGoesOn)
{
    Spectra({25});
    TMeasurement &m = Window->Measurement();
    Window->Session().StartStop(true);
    TBragg b;
    b.Mode = 'C', b.U = 35, b.I = 1, b.dt = 1, b.Beta1 = 3, b.Beta2 = 12, b.dBeta = 0.1;
    auto read = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            b.Beta = b.BetaT = 3 + 0.1 * i;
            b.N = 500 + i;
            Window->Session().ReceiveBragg(b);
        }
    };
    read(0, 20);
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    // An evaluation on the finished scan and a typed value, between readings.
    Evaluate(ekXLineFit, m.FRateChannels.Channel(0), 35, 70);
    ASSERT_EQ(m.LambdaMinChannel.Count(), 1);
    read(20, 40);
    Window->SelectTab(etPlanck);
    Type(&m.UChannel, 1, QStringLiteral("31"));
    read(40, 50);
    Window->UndoClick();
    Window->UndoClick();
    EXPECT_EQ(m.UChannel.Count(), 0) << "the typed value and the evaluation's U are undone";
    EXPECT_EQ(m.LambdaMinChannel.Count(), 0) << "the evaluation and its λ_min are undone";
    EXPECT_EQ(Window->Diagram()->Evaluations().Count(), 0);
    ASSERT_TRUE(m.Recording());
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(ValueCount(*m.FRateChannels.Channel(1)), 50) << "every reading so far";
    read(50, 91);
    Window->Session().StartStop(false);
    TChannel *rate = m.FRateChannels.Channel(1);
    EXPECT_EQ(ValueCount(*rate), 91);
    for (int i = 0; i < 91; ++i)
        EXPECT_EQ(rate->ValueAt(m.RowOfAngle(3 + 0.1 * i)), 500 + i) << i;
    // The rows of the first scan moved down by ten when the second began
    // below it; the undo kept them there.
    EXPECT_EQ(m.RowOfAngle(4), 10);
    EXPECT_EQ(ValueCount(*m.FTransChannels.Channel(0)), 61) << "T_1 wherever R_0 is nonzero";
    // A redo brings the edits back onto the readings.
    Window->RedoClick();
    Window->RedoClick();
    EXPECT_EQ(m.UChannel.Count(), 2);
    EXPECT_EQ(m.LambdaMinChannel.Count(), 1);
    EXPECT_EQ(ValueCount(*m.FRateChannels.Channel(1)), 91);
}

// A value typed over a reading of the column that still records: its undo
// brings the reading back, and the readings that came meanwhile stay.
TEST_F(UndoWindowTest, AnEditOfTheRecordingColumnIsUndoneAroundTheReadings)
{
    Spectra({25});
    TMeasurement &m = Window->Measurement();
    Window->Session().StartStop(true);
    TBragg b;
    b.Mode = 'C', b.U = 35, b.I = 1, b.dt = 1, b.Beta1 = 4, b.Beta2 = 12, b.dBeta = 0.1;
    auto read = [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            b.Beta = b.BetaT = 4 + 0.1 * i;
            b.N = 100 + i;
            Window->Session().ReceiveBragg(b);
        }
    };
    read(0, 10);
    TChannel *live = m.FRateChannels.Channel(1);
    Type(live, 3, QStringLiteral("5"));
    ASSERT_EQ(live->ValueAt(3), 5);
    read(10, 20);
    Window->UndoClick();
    live = m.FRateChannels.Channel(1);
    EXPECT_EQ(live->ValueAt(3), 103) << "the reading is back";
    EXPECT_EQ(ValueCount(*live), 20);
    read(20, 30);
    Window->RedoClick();
    live = m.FRateChannels.Channel(1);
    EXPECT_EQ(live->ValueAt(3), 5);
    EXPECT_EQ(ValueCount(*live), 30);
    EXPECT_TRUE(m.Recording());
}

// A long scan with nothing to undo starts the reading log anew from the
// present state; the reading that filled the log is part of that state, so
// an undo later brings back every reading.
TEST_F(UndoWindowTest, TheLogStartedAnewDuringALongScanKeepsEveryReading)
{
    Spectra({25});
    Window->UndoHistory().Reset();
    TMeasurement &m = Window->Measurement();
    Window->Session().StartStop(true);
    TBragg b;
    b.Mode = 'C', b.U = 35, b.I = 1, b.dt = 1, b.Beta1 = 4, b.Beta2 = 12, b.dBeta = 0.1;
    // The apparatus goes over its range again and again: each reading
    // replaces the one before at its angle, the last one included.
    const int readings = int(TUndoHistory::RebaseEvents) - 1;
    for (int i = 0; i < readings; ++i) {
        b.Beta = b.BetaT = 4 + 0.1 * (i % 81);
        b.N = 100 + i;
        Window->Session().ReceiveBragg(b);
    }
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    const QByteArray scanned = SavedBytes(*Window);
    Window->SelectTab(etPlanck);
    Type(&m.UChannel, 0, QStringLiteral("20"));
    Window->UndoClick();
    Window->SelectTab(etBragg);
    EXPECT_EQ(m.UChannel.Count(), 0);
    EXPECT_EQ(SavedBytes(*Window), scanned) << "the last reading before the log started anew";
    Window->Session().StartStop(false);
}

// Erasing an empty cell while readings come changes nothing: no step whose
// undo would do nothing.
TEST_F(UndoWindowTest, AnEditThatLeavesTheCellAsItWasIsNoStep)
{
    Spectra({25});
    Window->Session().StartStop(true);
    TBragg b;
    b.Mode = 'C', b.U = 35, b.I = 1, b.dt = 1, b.Beta1 = 4, b.Beta2 = 12, b.dBeta = 0.1, b.N = 100;
    b.Beta = b.BetaT = 4;
    Window->Session().ReceiveBragg(b);
    const int steps = Window->UndoHistory().Count();
    Window->SelectTab(etPlanck);
    b.Beta = b.BetaT = 4.1;
    Window->Session().ReceiveBragg(b);
    Window->Tabular()->SelectCell(&Window->Measurement().UChannel, 0);
    QTest::keyClick(Window->Tabular(), Qt::Key_Delete);
    EXPECT_EQ(Window->UndoHistory().Count(), steps);
    Type(&Window->Measurement().UChannel, 0, QStringLiteral("20"));
    EXPECT_EQ(Window->UndoHistory().Count(), steps + 1);
    b.Beta = b.BetaT = 4.2;
    Window->Session().ReceiveBragg(b);
    Type(&Window->Measurement().UChannel, 0, QStringLiteral("20"));
    EXPECT_EQ(Window->UndoHistory().Count(), steps + 1) << "typed over with the same value";
}

// --- The journal holds the state after the undo ---

TEST_F(UndoWindowTest, JournalHoldsTheStateAfterAnUndo)
{
    QDir(RecoveryFolder()).removeRecursively();
    Spectra({25, 30});
    TMeasurement &m = Window->Measurement();
    Window->Commands()->SetTableColumn(1);
    Window->Commands()->DiagramPopupMenuPopup();
    Window->Commands()->DeleteColumnClick();
    Window->RefreshJournal();
    ASSERT_NE(Window->Journal(), nullptr);
    Window->UndoClick();
    ASSERT_EQ(m.FRateChannels.Count(), 2);
    ASSERT_NE(Window->Journal(), nullptr);
    TMeasurement restored;
    TMeasurementView view;
    RestoreJournal(Window->Journal()->FileName(), restored, view);
    QByteArray journaled;
    QBuffer buffer(&journaled);
    buffer.open(QIODevice::WriteOnly);
    WriteMeasurement(buffer, restored, view);
    EXPECT_EQ(journaled, SavedBytes(*Window));
}

// --- Where the user finds it ---

// A text field in a window of the program (the help window's search) keeps
// Ctrl+Z for its own typing.
TEST_F(UndoWindowTest, ATextFieldOfAnotherWindowKeepsCtrlZ)
{
    Spectra({25});
    const int index = Window->UndoHistory().Stack().index();
    QWidget helpLike(Window.get(), Qt::Window);
    auto *search = new QLineEdit(&helpLike);
    helpLike.show();
    QApplication::setActiveWindow(&helpLike);
    search->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == search; }, 5000));
    QTest::keyClicks(search, QStringLiteral("abc"));
    QTest::keyClick(search, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Window->UndoHistory().Stack().index(), index) << "no step undone";
    EXPECT_EQ(search->text(), QString()) << "the field undid its typing";
}

// Ctrl+Z in an open cell editor is the editor's own; the toolbar button
// commits the typing and takes it back.
TEST_F(UndoWindowTest, CellEditorKeepsCtrlZTheButtonTakesTheTypingBack)
{
    Spectra({25});
    Window->SelectTab(etPlanck);
    TMeasurement &m = Window->Measurement();
    Type(&m.UChannel, 0, QStringLiteral("25"));
    TTabular *table = Window->Tabular();
    table->SelectCell(&m.UChannel, 1);
    QTest::keyClicks(table, QStringLiteral("3"));
    auto *editor = table->findChild<QLineEdit *>();
    ASSERT_TRUE(editor && table->EditorMode());
    QTest::keyClicks(editor, QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(table->EditorMode()) << "the editor took the key";
    EXPECT_EQ(m.UChannel.Count(), 1) << "no step undone";
    EXPECT_EQ(m.UChannel.ValueAt(0), 25);
    editor->setText(QStringLiteral("31"));
    Window->findChild<QToolButton *>(QStringLiteral("UndoButton"))->click();
    EXPECT_FALSE(table->EditorMode());
    EXPECT_EQ(m.UChannel.Count(), 1);
    EXPECT_EQ(m.UChannel.ValueAt(0), 25);
    Window->RedoClick();
    EXPECT_EQ(m.UChannel.ValueAt(1), 31);
}

TEST_F(UndoWindowTest, ToolbarButtonsNameTheStepAndFollowTheHistory)
{
    auto *undo = Window->findChild<QToolButton *>(QStringLiteral("UndoButton"));
    auto *redo = Window->findChild<QToolButton *>(QStringLiteral("RedoButton"));
    ASSERT_TRUE(undo && redo);
    EXPECT_FALSE(undo->icon().isNull());
    EXPECT_FALSE(redo->icon().isNull());
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    Spectra({25, 30});
    Window->Commands()->SetTableColumn(1);
    Window->Commands()->DiagramPopupMenuPopup();
    Window->Commands()->DeleteColumnClick();
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo Delete Column (Ctrl+Z)"));
    undo->click();
    EXPECT_EQ(Window->Measurement().FRateChannels.Count(), 2);
    EXPECT_TRUE(redo->isEnabled());
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo Crystal Settings (Ctrl+Z)"));
    EXPECT_EQ(redo->toolTip(), QStringLiteral("Redo Delete Column (Ctrl+Shift+Z)"));
    // The menu's first items, in the language of the moment.
    Window->SettingsForm()->SetLanguage(1); // German
    Window->Commands()->DiagramPopupMenuPopup();
    const QList<QAction *> items = Window->Commands()->PopupMenu()->actions();
    ASSERT_GE(items.size(), 3);
    EXPECT_EQ(items.at(0), Window->Commands()->UndoItem);
    EXPECT_EQ(items.at(1), Window->Commands()->RedoItem);
    EXPECT_TRUE(items.at(2)->isSeparator());
    EXPECT_FALSE(Window->Commands()->RedoItem->text().contains(QStringLiteral("Redo")))
        << Window->Commands()->RedoItem->text().toStdString();
    EXPECT_TRUE(Window->Commands()->RedoItem->text().contains(QStringLiteral("Spalte")))
        << Window->Commands()->RedoItem->text().toStdString();
}

// --- A scan from the apparatus: zarn-sim on a pseudo-terminal ---

TEST(UndoApparatusTest, UndoWhileZarnSimRecordsKeepsEveryReading)
{
    TemporarySettings settings;
    TScopedMessageBoxAnswer answers{idYes};
    TDemoApparatus apparatus;
    ASSERT_TRUE(
        apparatus.Start(ToolPath("ZARN_SIM", ZARN_SIM_PATH),
                        {QStringLiteral("--speed"), QStringLiteral("15"), QStringLiteral("--seed"), QStringLiteral("7"),
                         QStringLiteral("--idle"), QStringLiteral("100000"), QStringLiteral("--scan"),
                         QStringLiteral("b1=4,b2=8"), QStringLiteral("--scan"), QStringLiteral("b1=4,b2=20")}))
        << apparatus.ErrorText().toStdString();
    SetSettingsPath(QStringLiteral("\\Software\\Kelmar\\Zarn"));
    WriteStringSetting(QStringLiteral("COM"), TSettingsForm::PortSettingValue(apparatus.PortPath()));
    WriteStringSetting(QStringLiteral("Language"), QStringLiteral("2"));
    auto window = std::make_unique<TMainForm>();
    window->AboutTimer().setInterval(20);
    window->show();
    ASSERT_TRUE(WaitFor([&] { return window->StartState() == TMainForm::ssReady; }));
    TMeasurement &m = window->Measurement();
    apparatus.Write("s");
    ASSERT_TRUE(WaitFor([&] { return m.Recording(); }));
    ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }));
    ASSERT_EQ(ValueCount(*m.FRateChannels.Channel(0)), 41);

    apparatus.Write("s");
    ASSERT_TRUE(WaitFor([&] { return m.Recording() && m.FRateChannels.Count() == 2; }));
    ASSERT_TRUE(WaitFor([&] { return ValueCount(*m.FRateChannels.Channel(1)) >= 10; }));
    // The first scan's values typed over and a Planck value typed, while the
    // second scan records; then both undone.
    TTabular *table = window->Tabular();
    table->SelectCell(m.FRateChannels.Channel(0), 20);
    QTest::keyClicks(table, QStringLiteral("7"));
    QTest::keyClicks(table->findChild<QLineEdit *>(), QStringLiteral("7777"));
    QTest::keyClick(table->findChild<QLineEdit *>(), Qt::Key_Return);
    ASSERT_EQ(m.FRateChannels.Channel(0)->ValueAt(20), 77777);
    window->SelectTab(etPlanck);
    table->SelectCell(&m.UChannel, 0);
    QTest::keyClicks(table, QStringLiteral("2"));
    QTest::keyClicks(table->findChild<QLineEdit *>(), QStringLiteral("0"));
    QTest::keyClick(table->findChild<QLineEdit *>(), Qt::Key_Return);
    ASSERT_EQ(m.UChannel.Count(), 1);
    ASSERT_TRUE(m.Recording()) << "the edits were made during the scan";
    const int before = ValueCount(*m.FRateChannels.Channel(1));
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(m.Recording()) << "the scan still records";
    EXPECT_EQ(m.UChannel.Count(), 0);
    EXPECT_NE(m.FRateChannels.Channel(0)->ValueAt(20), 77777);
    EXPECT_GE(ValueCount(*m.FRateChannels.Channel(1)), before) << "no reading undone";
    ASSERT_TRUE(WaitFor([&] { return !m.Recording(); }));
    EXPECT_EQ(m.FRateChannels.Count(), 2);
    EXPECT_EQ(ValueCount(*m.FRateChannels.Channel(1)), 161) << "every step of the scan";
    window.reset();
    apparatus.Stop();
}

} // namespace
