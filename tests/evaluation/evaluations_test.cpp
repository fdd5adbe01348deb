// The evaluations in the diagram: made with the mouse through the diagram's
// modes, drawn where their values lie, hit, removed and listed.
#include "DiagramFixture.h"

#include "common/CurvePalette.h"
#include "common/NumberText.h"

#include <QClipboard>
#include <QGuiApplication>

#include <cmath>

namespace {

class EvaluationsTest : public DiagramFixture
{
protected:
    void SetUp() override
    {
        SetDecimalSeparator(QLatin1Char('.'));
        DiagramFixture::SetUp();
    }
};

TEST_F(EvaluationsTest, RangeEvaluationsAreMadeFromTwoClicksOnTheCurve)
{
    Fill({{{10, 20}}, {{30, 60}}, {{50, 100}}});
    int added = 0;
    D->OnEvaluationAdded() = [&](TDiagramEvaluation *) { ++added; };
    D->SetStatusLine(QStringLiteral("before"));
    StartRangeEvaluationCommand(*D, ekLineFit);
    Move(Pixel(40, 50));
    EXPECT_EQ(D->StatusLine(), QStringLiteral("Click on start of range"));
    Click(Pixel(10, 20));
    EXPECT_EQ(D->StatusLine(), QStringLiteral("Click on end of range"));
    Click(Pixel(30, 60));
    ASSERT_EQ(D->Evaluations().Count(), 1);
    EXPECT_EQ(added, 1);
    auto *fit = dynamic_cast<TLineFit *>(Item(0));
    ASSERT_TRUE(fit);
    EXPECT_DOUBLE_EQ(fit->Slope(), 2);
    EXPECT_NEAR(fit->Intercept(), 0, 1e-12);
    EXPECT_EQ(D->StatusLine(), fit->StatusLine());
    EXPECT_TRUE(D->StatusLine().endsWith(QLatin1String("(A*x+B)")));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), fit->ClipboardText());
    EXPECT_FALSE(D->Coordinates());
    // Clamped into the y range: from (0, 0) to (50, 100).
    fit->Calculate();
    EXPECT_EQ(fit->P1(), Pixel(0, 0));
    EXPECT_EQ(fit->P2(), Pixel(50, 100));
}

TEST_F(EvaluationsTest, AHorizontalFitIsDrawnAcrossTheWholeXRange)
{
    Fill({{{10, 50}}, {{90, 50}}});
    auto *fit = new TLineFit(D, 0, 1, Curve);
    D->Evaluations().Add(fit);
    EXPECT_EQ(fit->Slope(), 0);
    fit->Calculate();
    EXPECT_EQ(fit->P1(), Pixel(0, 50));
    EXPECT_EQ(fit->P2(), Pixel(100, 50));
    D->Redraw();
    EXPECT_EQ(D->PlotImage().pixel(Pixel(3, 50)) & 0xFFFFFF, 0x0000FFu) << "drawn in the series colour";
}

TEST_F(EvaluationsTest, AFailedEvaluationAddsNothingAndSaysNothing)
{
    Fill({{{10, 20}}, {{20, 40}}, {{30, 60}}});
    D->SetStatusLine(QStringLiteral("kept"));
    StartRangeEvaluationCommand(*D, ekPeakMeanValue);
    Click(Pixel(10, 20));
    Click(Pixel(30, 60));
    EXPECT_EQ(D->Evaluations().Count(), 0);
    EXPECT_EQ(D->StatusLine(), QStringLiteral("kept"));
    EXPECT_FALSE(D->ModeActive());
}

TEST_F(EvaluationsTest, EscAndARightClickCancelEveryMode)
{
    Fill({{{10, 20}}, {{30, 60}}});
    struct TCase
    {
        std::function<void()> Start;
        bool TwoClicks; // cancelled after the first click, else before it
    } cases[] = {
        {[&] { StartRangeEvaluationCommand(*D, ekXMeanValue); }, true},
        {[&] { StartDistMarkCommand(*D); }, true},
        {[&] { StartVertMarkCommand(*D); }, false},
        {[&] { StartHorzMarkCommand(*D); }, false},
    };
    for (const TCase &c : cases) {
        for (bool esc : {true, false}) {
            D->SetStatusLine(QStringLiteral("saved"));
            c.Start();
            Move(Pixel(10, 20));
            if (c.TwoClicks)
                Click(Pixel(10, 20));
            EXPECT_TRUE(D->ModeActive());
            if (esc)
                QTest::keyClick(D, Qt::Key_Escape);
            else
                Click(Pixel(30, 60), Qt::RightButton);
            EXPECT_FALSE(D->ModeActive());
            EXPECT_EQ(D->StatusLine(), QStringLiteral("saved"));
        }
    }
    EXPECT_EQ(D->Evaluations().Count(), 0);
}

TEST_F(EvaluationsTest, TheDifferenceIsMeasuredBetweenTwoClicks)
{
    StartDistMarkCommand(*D);
    Move(Pixel(10, 10));
    Click(Pixel(10, 10));
    Move(Pixel(35, 40));
    Click(Pixel(35, 40));
    ASSERT_EQ(D->Evaluations().Count(), 1);
    auto *dist = dynamic_cast<TDistMark *>(Item(0));
    ASSERT_TRUE(dist);
    EXPECT_NEAR(dist->X2() - dist->X1(), 25, 0.5);
    EXPECT_NEAR(dist->Y2() - dist->Y1(), 30, 0.5);
    EXPECT_TRUE(D->StatusLine().startsWith(QLatin1String("Difference:  x =  25"))) << D->StatusLine().toStdString();
    dist->Calculate();
    EXPECT_EQ(dist->P1(), Pixel(10, 10));
    EXPECT_EQ(dist->P2(), Pixel(35, 40));
}

TEST_F(EvaluationsTest, DoubleClickingALineRemovesItAndStartsPlacingANewOne)
{
    struct TCase
    {
        const char *Name;
        std::function<void()> Start;
        QPoint Near;
        TDiagram::TPointKind Kind;
    } cases[] = {
        {"vertical", [&] { StartVertMarkCommand(*D); }, QPoint(203, 100), TDiagram::pkVertical},
        {"horizontal", [&] { StartHorzMarkCommand(*D); }, QPoint(50, 146), TDiagram::pkHorizontal},
    };
    for (const TCase &c : cases) {
        c.Start();
        Move(QPoint(200, 150));
        Click(QPoint(200, 150));
        ASSERT_EQ(D->Evaluations().Count(), 1) << c.Name;
        EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
        QTest::mouseDClick(View(), Qt::LeftButton, {}, c.Near);
        EXPECT_EQ(D->Evaluations().Count(), 0) << c.Name;
        EXPECT_EQ(D->Mode(), TDiagram::mdPoint) << c.Name;
        EXPECT_EQ(D->PointKind(), c.Kind) << c.Name;
        D->CancelMode();
    }
}

TEST_F(EvaluationsTest, LinesFarFromTheDoubleClickStay)
{
    StartVertMarkCommand(*D);
    Click(QPoint(200, 150));
    QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(206, 150));
    EXPECT_EQ(D->Evaluations().Count(), 1);
    EXPECT_FALSE(D->ModeActive());
}

TEST_F(EvaluationsTest, DoubleClickingARotatedTextReopensTheDialogWithItsOwnValues)
{
    std::optional<TTextMarkData> offered;
    D->TextDialog = [&](TDiagram &, TTextMarkData &text) {
        offered = text;
        return false; // cancelled: the mark stays deleted
    };
    TTextMarkData text;
    text.Text = QStringLiteral("K&a");
    text.Size = 20;
    text.Orientation = -1;
    D->StartTextPlacement(text);
    Click(QPoint(100, 100));
    ASSERT_EQ(D->Evaluations().Count(), 1);
    D->Redraw(); // the box is measured when it is drawn
    auto *mark = dynamic_cast<TTextMark *>(Item(0));
    ASSERT_TRUE(mark);
    ASSERT_LT(mark->TextExtent().width(), 0);
    ASSERT_GT(mark->TextExtent().height(), 0);
    // Inside the box, which runs left and down from the anchor.
    QTest::mouseDClick(View(), Qt::LeftButton, {}, QPoint(100 + mark->TextExtent().width() / 2, 110));
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->Text, QStringLiteral("K&a"));
    EXPECT_EQ(offered->Size, 20);
    EXPECT_EQ(offered->Orientation, -1);
    EXPECT_EQ(D->Evaluations().Count(), 0);
}

TEST_F(EvaluationsTest, TheTextCommandOffersTheLastResult)
{
    std::vector<std::optional<std::pair<double, double>>> peak;
    for (int i = 0; i <= 20; ++i)
        peak.push_back(std::make_pair(40 + i, 10 + 60 * std::exp(-std::pow((i - 10) / 3.0, 2))));
    Fill(peak);
    StartRangeEvaluationCommand(*D, ekPeakMeanValue);
    Click(Pixel(40, 10));
    Click(Pixel(60, 10));
    ASSERT_EQ(D->Evaluations().Count(), 1);
    EXPECT_TRUE(D->StatusLine().startsWith(QLatin1String("x =  50.000,   &s = "))) << D->StatusLine().toStdString();
    QString offered;
    D->TextDialog = [&](TDiagram &, TTextMarkData &text) {
        offered = text.Text;
        return true;
    };
    StartTextMarkCommand(*D);
    EXPECT_EQ(offered, D->StatusLine());
    Click(Pixel(20, 80));
    ASSERT_EQ(D->Evaluations().Count(), 2);
    EXPECT_EQ(dynamic_cast<TTextMark *>(Item(1))->Text(), offered);
}

TEST_F(EvaluationsTest, DroppedValuesBecomeTextMarks)
{
    ASSERT_TRUE(D->DropValue(Pixel(20, 30), QStringLiteral("R = 12.5 /s")));
    ASSERT_EQ(D->Evaluations().Count(), 1);
    auto *mark = dynamic_cast<TTextMark *>(Item(0));
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->Text(), QStringLiteral("R = 12.5 /s"));
    EXPECT_NEAR(mark->X(), 20, 0.3);
    EXPECT_NEAR(mark->Y(), 30, 0.4);
}

TEST_F(EvaluationsTest, DeleteLastSkipsEvaluationsOfHiddenCurves)
{
    TChannel y2;
    y2.SetMin(0);
    y2.SetMax(100);
    auto *hidden = new TCurve(D, &y2, &X);
    D->Curves().Add(hidden);
    Fill({{{10, 20}}, {{30, 60}}});
    y2.SetValueAt(0, 5);
    y2.SetValueAt(1, 9);
    TEvaluations list(*D);
    D->Evaluations().Add(new TXMeanValue(D, 0, 1, Curve));
    D->Evaluations().Add(new TXMeanValue(D, 0, 1, Curve));
    D->Evaluations().Add(new TXMeanValue(D, 0, 1, hidden));
    hidden->SetVisible(false);
    EXPECT_EQ(list.VisibleCount(), 2);
    TDiagramEvaluation *removed = nullptr;
    D->OnEvaluationRemoved() = [&](TDiagramEvaluation *e) { removed = e; };
    TDiagramEvaluation *second = D->Evaluations().Items(1);
    list.DeleteLast();
    EXPECT_EQ(removed, second);
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Item(1)->Curve(), hidden);
    list.DeleteAll();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Item(0)->Curve(), hidden);
    hidden->SetVisible(true);
    list.RemoveForCurve(hidden);
    EXPECT_EQ(list.Count(), 0);
    D->Curves().SetCurve(D->Curves().IndexOf(hidden), nullptr);
}

TEST_F(EvaluationsTest, AnEvaluationOnTheSecondSeriesTakesThatSeriesColour)
{
    Y.SetColor(QColor::fromRgb(CurvePaletteColor(2)));
    Fill({{{10, 20}}, {{20, 30}}, {}, {{50, 60}}, {{60, 70}}});
    TXMeanValue first(D, 0, 1, Curve), second(D, 3, 4, Curve);
    EXPECT_EQ(first.Color(), QColor::fromRgb(CurvePaletteColor(2)));
    EXPECT_EQ(second.Color(), QColor::fromRgb(CurvePaletteColor(3)));
}

TEST_F(EvaluationsTest, AMarkWithoutACurveShowsOnlyWithItsChannels)
{
    TTextMarkData text;
    text.Text = QStringLiteral("free");
    auto *mark = new TTextMark(D, nullptr, Pixel(50, 50), text, nullptr);
    D->Evaluations().Add(mark);
    EXPECT_TRUE(mark->Visible());
    TChannel other;
    other.SetMax(100);
    XS->SetChannel(&other);
    EXPECT_FALSE(mark->Visible());
    XS->SetChannel(&X);
    EXPECT_TRUE(mark->Visible());
}

TEST_F(EvaluationsTest, SegmentDistanceMeasuresToTheNearestPointOfTheSegment)
{
    struct TCase
    {
        QPoint P, A, B;
        qint64 Distance;
    } cases[] = {
        {{5, 3}, {0, 0}, {10, 0}, 9},   // above the middle
        {{-3, 4}, {0, 0}, {10, 0}, 25}, // beyond an end: to that end
        {{13, 4}, {0, 0}, {10, 0}, 25},
        {{0, 0}, {0, 0}, {0, 0}, 0},  // a point
        {{4, 0}, {0, 0}, {3, 4}, 10}, // cross product 16, length² 25: 256 / 25
        // A line far longer than the plot (a zoomed fit) is hit beside its middle.
        {{3, 10000}, {0, -20000}, {0, 40000}, 9},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(SegmentDistance(c.P, c.A, c.B), c.Distance) << c.P.x() << "," << c.P.y();
}

TEST_F(EvaluationsTest, LinesOnALogarithmicAxisCopyTheValueThePromptShows)
{
    Y.SetLogScale(true);
    Y.SetMin(0);
    Y.SetMax(3);
    StartHorzMarkCommand(*D);
    Move(QPoint(190, 140));
    Move(QPoint(200, 150));
    EXPECT_EQ(D->StatusLine(), QStringLiteral("Marker:  y =  31.62"));
    Click(QPoint(200, 150));
    auto *mark = dynamic_cast<THorzMark *>(Item(0));
    ASSERT_TRUE(mark);
    EXPECT_NEAR(mark->Position(), 1.5, 0.01) << "stored as the axis coordinate";
    EXPECT_EQ(mark->ClipboardText(), QStringLiteral("31.62"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("31.62"));
}

TEST_F(EvaluationsTest, ThePeakSumIsFilledAndNeverHitByADoubleClick)
{
    Fill({{{10, 10}}, {{20, 60}}, {{30, 90}}, {{40, 60}}, {{50, 10}}});
    auto *sum = new TPeakSum(D, 0, 4, Curve);
    D->Evaluations().Add(sum);
    D->Redraw();
    EXPECT_EQ(D->PlotImage().pixel(Pixel(30, 40)) & 0xFFFFFF, 0x0000FFu) << "filled inside";
    QTest::mouseDClick(View(), Qt::LeftButton, {}, Pixel(30, 40));
    EXPECT_EQ(D->Evaluations().Count(), 1);
}

TEST_F(EvaluationsTest, TheKEdgeIsAFullHeightLineAtTheMean)
{
    Fill({{{40, 20}}, {{44, 30}}});
    TXMeanValue edge(D, 0, 1, Curve);
    EXPECT_DOUBLE_EQ(edge.Mean(), 42);
    edge.Calculate();
    EXPECT_EQ(edge.P1(), Pixel(42, 0));
    EXPECT_EQ(edge.P2(), Pixel(42, 100));
}

} // namespace
