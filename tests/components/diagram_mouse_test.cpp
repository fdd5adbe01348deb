// The diagram's interactive modes driven by the mouse: the rubber band,
// ranges, markers, differences, clicks on curves and marks, drops and text
// marks.
#include "DiagramTestFixture.h"
#include "DiagramFixture.h"
#include "components/Diagrams.h"
#include "components/ValueDrag.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

namespace {

// A left drag with no mode active draws a rubber band and zooms into it when
// the button is let go; it picks no point (a click does). A flat band zooms
// along its long side only; Esc, a second button or leaving the plot drops it.
TEST_F(DiagramTest, DragZoomsIntoTheRubberBandAndSelectsNothing)
{
    Fill({{{10, 50}}, {{20, 50}}, {{30, 50}}});
    int clicks = 0;
    D->OnCurveClick = [&](TCurve *, int) { ++clicks; };
    auto send = [&](QEvent::Type type, QPoint p, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(p), View()->mapToGlobal(QPointF(p)), button, held, Qt::NoModifier);
        QApplication::sendEvent(View(), &event);
    };
    enum Interrupt { None, Escape, RightButton };
    auto drag = [&](QPoint from, QPoint to, Interrupt interrupt = None) {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= 8; ++k)
            send(QEvent::MouseMove, from + (to - from) * k / 8, Qt::NoButton, Qt::LeftButton);
        if (interrupt == Escape)
            QTest::keyClick(D, Qt::Key_Escape);
        if (interrupt == RightButton) {
            send(QEvent::MouseButtonPress, to, Qt::RightButton, Qt::LeftButton | Qt::RightButton);
            send(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::LeftButton);
        }
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    };
    struct Case
    {
        const char *what;
        QPoint from, to;
        Interrupt interrupt;
        TZoomWindow zoom;
        int beeps;
    };
    const Case cases[] = {
        {"a box", {100, 100}, {200, 250}, None, {100.0 / 401, 200.0 / 401, 51.0 / 301, 201.0 / 301}, 0},
        {"the box drawn backwards", {200, 250}, {100, 100}, None, {100.0 / 401, 200.0 / 401, 51.0 / 301, 201.0 / 301}, 0},
        {"flat: x only", {100, 150}, {300, 151}, None, {100.0 / 401, 300.0 / 401, 0, 1}, 0},
        {"narrow: y only", {150, 100}, {150, 250}, None, {0, 1, 51.0 / 301, 201.0 / 301}, 0},
        {"up to the plot's last pixels", {100, 100}, {400, 300}, None, {100.0 / 401, 400.0 / 401, 1.0 / 301, 201.0 / 301}, 0},
        // Past the edge the held button scrolls a zoomed plot instead.
        {"dropped past the plot's edge", {100, 100}, {600, 400}, None, {0, 1, 0, 1}, 0},
        {"dropped by Esc", {100, 100}, {200, 250}, Escape, {0, 1, 0, 1}, 0},
        {"dropped by the right button", {100, 100}, {200, 250}, RightButton, {0, 1, 0, 1}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        D->ZoomOff();
        D->Beeps = 0;
        clicks = 0;
        drag(c.from, c.to, c.interrupt);
        const TZoomWindow z = D->Zoom();
        EXPECT_NEAR(z.XMin, c.zoom.XMin, 1e-9);
        EXPECT_NEAR(z.XMax, c.zoom.XMax, 1e-9);
        EXPECT_NEAR(z.YMin, c.zoom.YMin, 1e-9);
        EXPECT_NEAR(z.YMax, c.zoom.YMax, 1e-9);
        EXPECT_EQ(clicks, 0) << "a drag picks no point";
        EXPECT_EQ(D->Beeps, c.beeps);
        EXPECT_FALSE(D->ModeActive());
    }
    // The band shows while the button is held.
    D->ZoomOff();
    send(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::LeftButton);
    D->repaint();
    const QImage shown = D->viewport()->grab().toImage();
    send(QEvent::MouseButtonRelease, {200, 200}, Qt::LeftButton, Qt::NoButton);
    int dark = 0;
    for (int y = 110; y < 190; ++y)
        dark += qGray(shown.pixel(100, y)) < 128;
    EXPECT_GT(dark, 60) << "the band's left edge";

    // A click, and a press that moves less than the drag distance, still pick the point.
    D->ZoomOff();
    clicks = 0;
    Click({118, 10});
    drag({118, 10}, {119, 10});
    EXPECT_EQ(clicks, 2);
    EXPECT_DOUBLE_EQ(D->Zoom().XMax - D->Zoom().XMin, 1.0);
}

TEST_F(DiagramTest, CancellingAModeRestoresTheStatusLine)
{
    Fill({{{10, 50}}, {{20, 50}}, {{30, 50}}});
    enum Trigger { RightClick, ClickOutside, DoubleClick, Escape };
    struct Case
    {
        const char *name;
        std::function<void()> start;
        Trigger trigger;
    };
    const Case cases[] = {
        {"zoom, right click", [&] { D->StartZoom(); }, RightClick},
        {"zoom, outside", [&] { D->StartZoom(); }, ClickOutside},
        {"zoom, double click", [&] { D->StartZoom(); }, DoubleClick},
        {"range, right click", [&] { D->StartRangeEvaluation(nullptr); }, RightClick},
        {"range, outside", [&] { D->StartRangeEvaluation(nullptr); }, ClickOutside},
        {"range, double click", [&] { D->StartRangeEvaluation(nullptr); }, DoubleClick},
        {"marker, right click", [&] { D->StartVerticalMarker(nullptr); }, RightClick},
        {"marker, outside", [&] { D->StartHorizontalMarker(nullptr); }, ClickOutside},
        {"difference, double click", [&] { D->StartDifference(nullptr); }, DoubleClick},
        {"zoom, Esc", [&] { D->StartZoom(); }, Escape},
    };
    for (const Case &c : cases) {
        D->SetStatusLine(QStringLiteral("result 42"));
        c.start();
        ASSERT_TRUE(D->ModeActive()) << c.name;
        Move({55, 140});
        Move({60, 150});
        EXPECT_NE(D->StatusLine(), QStringLiteral("result 42")) << c.name << ": the prompt shows";
        switch (c.trigger) {
        case RightClick: Click({60, 150}, Qt::RightButton); break;
        case ClickOutside: Click({-10, 150}); break;
        case DoubleClick: QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(60, 150)); break;
        case Escape: QTest::keyClick(D, Qt::Key_Escape); break;
        }
        EXPECT_FALSE(D->ModeActive()) << c.name;
        EXPECT_EQ(D->StatusLine(), QStringLiteral("result 42")) << c.name;
        EXPECT_EQ(D->Evaluations().Count(), 0) << c.name;
    }
}

TEST_F(DiagramTest, RangeClickWithoutAnyCurveEndsTheModeAtOnce)
{
    D->Curves().Clear();
    D->SetStatusLine(QStringLiteral("before"));
    bool called = false;
    D->StartRangeEvaluation([&](TCurve *, int, int) -> TDiagramEvaluation * {
        called = true;
        return nullptr;
    });
    Move({100, 100});
    EXPECT_EQ(D->StatusLine(), QStringLiteral("Click on start of range"));
    Click({100, 100});
    EXPECT_FALSE(D->ModeActive());
    EXPECT_FALSE(called);
    EXPECT_EQ(D->StatusLine(), QStringLiteral("before"));
}

TEST_F(DiagramTest, RangeSelectionHighlightsAndHandsOverTheRows)
{
    Fill({{{10, 50}}, {{20, 50}}, {{30, 50}}, {{40, 50}}});
    D->Redraw();
    std::vector<TDiagramEvaluation *> added;
    D->OnEvaluationAdded() = [&](TDiagramEvaluation *e) { added.push_back(e); };
    TCurve *gotCurve = nullptr;
    int first = -1, last = -1;
    D->StartRangeEvaluation([&](TCurve *curve, int a, int b) -> TDiagramEvaluation * {
        gotCurve = curve;
        first = a;
        last = b;
        return new FakeMark(curve, 300);
    });
    Click({42, 152});
    EXPECT_EQ(D->StatusLine(), QStringLiteral("Click on end of range"));
    Move({119, 149});
    EXPECT_EQ(PlotPixel({100, 150}), 0x00FFFFu) << "the range so far is highlighted";
    EXPECT_EQ(PlotPixel({140, 150}), 0x000000u);
    Click({121, 150});
    EXPECT_FALSE(D->ModeActive());
    EXPECT_EQ(gotCurve, Curve);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 2);
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(D->Evaluations().Count(), 1);
    D->Redraw();
    EXPECT_EQ(PlotPixel({100, 150}), 0x000000u) << "the highlight is gone";
    EXPECT_EQ(PlotPixel({300, 20}), 0x0000FFu) << "the evaluation is drawn";
}

TEST_F(DiagramTest, FailingFactoriesAreSwallowed)
{
    Fill({{{10, 50}}, {{20, 50}}});
    D->StartRangeEvaluation(
        [&](TCurve *, int, int) -> TDiagramEvaluation * { throw EZarnError(QStringLiteral("Evaluation not valid.")); });
    Click({40, 150});
    Click({80, 150});
    EXPECT_FALSE(D->ModeActive());
    EXPECT_EQ(D->Evaluations().Count(), 0);
}

TEST_F(DiagramTest, VerticalMarkerGetsTheClickAndLeavesItsValueStanding)
{
    Fill({{{10, 50}}});
    D->SetCoordinates(true);
    QPoint got;
    TCurve *gotCurve = nullptr;
    D->StartVerticalMarker([&](TCurve *curve, QPoint p) -> TDiagramEvaluation * {
        gotCurve = curve;
        got = p;
        return new FakeMark(curve, p.x());
    });
    EXPECT_EQ(D->PointKind(), TDiagram::pkVertical);
    Move({200, 100});
    const QString expected = QStringLiteral("Marker:  ") + X.GetSymbolValueUnitString(50);
    EXPECT_EQ(D->StatusLine(), expected);
    Click({200, 100});
    EXPECT_FALSE(D->ModeActive());
    EXPECT_EQ(got, QPoint(200, 100));
    EXPECT_EQ(gotCurve, Curve);
    EXPECT_FALSE(D->Coordinates());
    EXPECT_EQ(D->StatusLine(), expected);
    EXPECT_EQ(D->Evaluations().Count(), 1);
}

TEST_F(DiagramTest, DifferenceShowsTheDeltasAndHandsOverBothPoints)
{
    QPoint a, b;
    D->StartDifference([&](TCurve *, QPoint p, QPoint q) -> TDiagramEvaluation * {
        a = p;
        b = q;
        return nullptr;
    });
    Click({100, 150});
    EXPECT_TRUE(D->StatusLine().startsWith(QStringLiteral("Click on reference point:  ")));
    Click({100, 150}); // the same point again is no second point
    EXPECT_TRUE(D->ModeActive());
    Move({200, 90});
    EXPECT_EQ(D->StatusLine(), QStringLiteral("Difference:  ") + X.GetSymbolValueUnitString(25) + QStringLiteral(",   ")
                                   + Y.GetSymbolValueUnitString(20));
    Click({200, 90});
    EXPECT_FALSE(D->ModeActive());
    EXPECT_EQ(a, QPoint(100, 150));
    EXPECT_EQ(b, QPoint(200, 90));
    EXPECT_TRUE(D->StatusLine().startsWith(QStringLiteral("Difference:  ")));
}

TEST_F(DiagramTest, CoordinatesFollowTheMouse)
{
    D->SetCoordinates(true);
    Move({100, 225});
    EXPECT_EQ(D->StatusLine(), QStringLiteral("Coordinates:  ") + X.GetSymbolValueUnitString(25)
                                   + QStringLiteral(",   ") + Y.GetSymbolValueUnitString(25));
    int changes = 0;
    D->OnStatusChange = [&](TDiagram *) { ++changes; };
    Move({100, 225});
    EXPECT_EQ(changes, 0) << "only real changes are announced";
    Move({200, 150});
    EXPECT_EQ(changes, 1);
}

TEST_F(DiagramTest, ClickReportsTheNearestCurvePoint)
{
    Fill({{{10, 50}}, {{20, 50}}, {{30, 50}}});
    TCurve *got = nullptr;
    int index = -2;
    D->OnCurveClick = [&](TCurve *curve, int i) {
        got = curve;
        index = i;
    };
    Click({118, 10}); // far away: there is no distance limit
    EXPECT_EQ(got, Curve);
    EXPECT_EQ(index, 2);
}

TEST_F(DiagramTest, DoubleClickRemovesTheEvaluationAndRunsItsEditAction)
{
    bool again = false;
    D->Evaluations().Add(new FakeMark(nullptr, 300, [&] {
        again = true;
        D->StartVerticalMarker(nullptr);
    }));
    std::vector<TDiagramEvaluation *> removed;
    D->OnEvaluationRemoved() = [&](TDiagramEvaluation *e) { removed.push_back(e); };
    QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(D->Evaluations().Count(), 1) << "not under the mouse";
    QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(303, 100));
    EXPECT_EQ(D->Evaluations().Count(), 0);
    EXPECT_EQ(removed.size(), 1u);
    EXPECT_TRUE(again);
    EXPECT_TRUE(D->ModeActive());
    EXPECT_EQ(D->PointKind(), TDiagram::pkVertical);
}

TEST_F(DiagramTest, DroppedValuesBecomeTextMarks)
{
    Fill({{{10, 50}}});
    QString text;
    QPoint at;
    int size = 0;
    D->TextMarkFactory = [&](TCurve *curve, QPoint p, const TTextMarkData &mark) -> TDiagramEvaluation * {
        text = mark.Text;
        at = p;
        size = mark.Size;
        return new FakeMark(curve, p.x());
    };
    TTextMarkData mark;
    mark.Size = 14;
    D->SetTextMark(mark);
    std::unique_ptr<QMimeData> mime(NewValueMimeData(vdkValue, QStringLiteral("12.5 /s")));
    QDragEnterEvent enter(QPoint(50, 60), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(View(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 60), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(View(), &drop);
    EXPECT_EQ(text, QStringLiteral("12.5 /s"));
    EXPECT_EQ(at, QPoint(50, 60));
    EXPECT_EQ(size, 14);
    EXPECT_EQ(D->Evaluations().Count(), 1);

    // A column header and foreign text are refused.
    for (QMimeData *other : {NewValueMimeData(vdkChannel, QStringLiteral("R_0")), new QMimeData}) {
        std::unique_ptr<QMimeData> data(other);
        data->setText(QStringLiteral("R_0"));
        QDragEnterEvent refused(QPoint(50, 60), Qt::CopyAction, data.get(), Qt::LeftButton, {});
        QApplication::sendEvent(View(), &refused);
        EXPECT_FALSE(refused.isAccepted());
    }

    D->SetAllowDropValue(false);
    EXPECT_FALSE(D->DropValue(QPoint(5, 5), QStringLiteral("1")));
    QDragEnterEvent refused(QPoint(50, 60), Qt::CopyAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(View(), &refused);
    EXPECT_FALSE(refused.isAccepted());
    EXPECT_EQ(D->Evaluations().Count(), 1);
}

TEST_F(DiagramTest, TextCommandAsksThenPlaces)
{
    D->SetStatusLine(QStringLiteral("&Dx = 5"));
    QString offered;
    D->TextDialog = [&](TDiagram &, TTextMarkData &mark) {
        offered = mark.Text;
        mark.Text = QStringLiteral("peak");
        mark.Size = 20;
        mark.Orientation = 1;
        return true;
    };
    TTextMarkData placed;
    D->TextMarkFactory = [&](TCurve *, QPoint, const TTextMarkData &mark) -> TDiagramEvaluation * {
        placed = mark;
        return nullptr;
    };
    D->StartTextMark();
    EXPECT_EQ(offered, QStringLiteral("&Dx = 5")) << "the status line is offered as the text";
    ASSERT_TRUE(D->ModeActive());
    EXPECT_EQ(D->PointKind(), TDiagram::pkText);
    Move({100, 100});
    EXPECT_TRUE(D->StatusLine().startsWith(QStringLiteral("Click on text position:  ")));
    Click({100, 100});
    EXPECT_EQ(placed.Text, QStringLiteral("peak"));
    EXPECT_EQ(placed.Size, 20);
    EXPECT_EQ(placed.Orientation, 1);
    EXPECT_EQ(D->TextMark().Size, 20) << "the next text mark gets the same size";
}

TEST_F(DiagramTest, BuiltInTextDialogAsksWithThePromptStrings)
{
    D->SetStatusLine(QStringLiteral("offered"));
    QString offered, caption;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || dialog->objectName() != QLatin1String("EditTextForm"))
                continue;
            caption = dialog->windowTitle();
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("EditText"));
            offered = edit->text();
            edit->setText(QStringLiteral("K_&a"));
            for (QRadioButton *radio : dialog->findChildren<QRadioButton *>())
                if (radio->text() == QLatin1String("large") || radio->text() == QStringLiteral("-90°"))
                    radio->setChecked(true);
            dialog->findChild<QPushButton *>(QStringLiteral("OkButton"))->click();
        }
    });
    D->StartTextMark();
    EXPECT_EQ(caption, QStringLiteral("Enter Text Marker"));
    EXPECT_EQ(offered, QStringLiteral("offered"));
    ASSERT_TRUE(D->ModeActive());
    EXPECT_EQ(D->TextMark().Size, 20);
    EXPECT_EQ(D->TextMark().Orientation, -1);
    D->CancelMode();
}

// The dialog names the characters a measurement file cannot hold while they
// are typed and is not left with them; Greek letters and signs go into the
// markup.
TEST_F(DiagramTest, BuiltInTextDialogRefusesWhatAFileCannotHold)
{
    bool refusedShown = false, stayedOpen = false, refusalGone = false;
    QString refusalText;
    QTimer::singleShot(0, [&] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<QDialog *>(w);
            if (!dialog || dialog->objectName() != QLatin1String("EditTextForm"))
                continue;
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("EditText"));
            auto *refusal = dialog->findChild<QLabel *>(QStringLiteral("RefusedCharacters"));
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("OkButton"));
            edit->setText(QStringLiteral("K中α 😀"));
            refusedShown = refusal->isVisible();
            refusalText = refusal->text();
            ok->click();
            stayedOpen = dialog->isVisible() && dialog->result() != QDialog::Accepted;
            edit->setText(QStringLiteral("Kα → λ"));
            refusalGone = !refusal->isVisible();
            ok->click();
        }
    });
    TTextMarkData placed;
    D->TextMarkFactory = [&](TCurve *, QPoint, const TTextMarkData &mark) -> TDiagramEvaluation * {
        placed = mark;
        return nullptr;
    };
    D->StartTextMark();
    EXPECT_TRUE(refusedShown);
    EXPECT_TRUE(refusalText.contains(QStringLiteral("中😀"))) << refusalText.toStdString();
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(refusalGone);
    ASSERT_TRUE(D->ModeActive());
    Move({100, 100});
    Click({100, 100});
    EXPECT_EQ(placed.Text, QStringLiteral("K&a &\u00AE &l"));
}

TEST_F(DiagramTest, StatusLineIsClearedOnceTheMouseHasLeft)
{
    D->SetCoordinates(true);
    // Two places: a move to where the pointer already is (as an earlier test
    // in this process may have left it) is no move.
    Move({90, 100});
    Move({100, 100});
    ASSERT_FALSE(D->StatusLine().isEmpty());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(View(), &leave);
    EXPECT_TRUE(QTest::qWaitFor([&] { return D->StatusLine().isEmpty(); }, 10000));
}

TEST_F(DiagramTest, HoldingTheButtonOutsideScrollsTheZoomedPlot)
{
    D->SetZoom(0, 0.25, 0, 1);
    QApplication::processEvents();
    QScrollBar *bar = D->horizontalScrollBar();
    ASSERT_EQ(bar->value(), 0);
    QTest::mousePress(View(), Qt::LeftButton, {}, QPoint(200, 100));
    QMouseEvent move(QEvent::MouseMove, QPointF(500, 100), View()->mapToGlobal(QPointF(500, 100)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(View(), &move);
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 10000));
    QTest::mouseRelease(View(), Qt::LeftButton, {}, QPoint(500, 100));
    EXPECT_GT(D->Zoom().XMin, 0);
    EXPECT_NEAR(D->Zoom().XMax - D->Zoom().XMin, 0.25, 1e-12) << "scrolling keeps the span";
}

} // namespace
