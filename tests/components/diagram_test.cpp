// The diagram between its scales: zoom and scroll arithmetic, what is drawn
// into the plot, curves coming and going, rulers, rendering for printing and
// the polar display.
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

TEST_F(DiagramTest, ScalesAndCurvesMapAlike)
{
    ASSERT_EQ(D->viewport()->size(), QSize(401, 301));
    EXPECT_EQ(D->ValuePairToPixel(50, 50), QPoint(200, 150));
    EXPECT_EQ(Curve->PointToPixel(50, 50), QPoint(200, 150));
    double x = 0, y = 0;
    ASSERT_TRUE(D->PixelToValuePair(QPoint(100, 225), x, y));
    EXPECT_DOUBLE_EQ(x, 25);
    EXPECT_DOUBLE_EQ(y, 25);
}

TEST_F(DiagramTest, MappingWithoutScalesFails)
{
    D->SetXScale(nullptr);
    EXPECT_THROW(D->ValuePairToPixel(1, 1), EDiagramError);
    double x, y;
    EXPECT_FALSE(D->PixelToValuePair(QPoint(1, 1), x, y));
}

TEST_F(DiagramTest, HorizontalZoomSetsVirtualWidthAndScrollPosition)
{
    int zooms = 0;
    D->OnZoom = [&](TDiagram *) { ++zooms; };
    D->SetZoom(0.25, 0.5, 0, 1);
    QApplication::processEvents(); // the scroll bar appears
    QScrollBar *bar = D->horizontalScrollBar();
    EXPECT_EQ(D->VirtualWidth(), 1600);
    EXPECT_EQ(bar->maximum() + bar->pageStep(), 1600);
    EXPECT_EQ(bar->value(), 400);
    EXPECT_EQ(D->HorzScroll(), 400);
    EXPECT_DOUBLE_EQ(XS->ZoomMin(), 0.25);
    EXPECT_DOUBLE_EQ(XS->ZoomMax(), 0.5);
    EXPECT_EQ(Curve->PointToPixel(25, 50).x(), 0);
    EXPECT_EQ(Curve->PointToPixel(50, 50).x(), 400);
    EXPECT_EQ(XS->ValueToPixel(37.5), 200) << "the scale follows the zoom";
    EXPECT_GE(zooms, 1);

    bar->setValue(0);
    EXPECT_DOUBLE_EQ(D->Zoom().XMin, 0);
    EXPECT_DOUBLE_EQ(D->Zoom().XMax, 0.25);
    EXPECT_EQ(Curve->PointToPixel(25, 50).x(), 400);
    EXPECT_TRUE(D->SettingsChanged());

    D->ZoomOff();
    QApplication::processEvents();
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(D->HorzScroll(), 0);
}

TEST_F(DiagramTest, VerticalZoomScrollsFromTheTop)
{
    D->SetZoom(0, 1, 0.5, 0.75);
    QApplication::processEvents();
    QScrollBar *bar = D->verticalScrollBar();
    EXPECT_EQ(D->VirtualHeight(), 1200);
    EXPECT_EQ(bar->value(), 300); // round(900 * 0.25 / 0.75)
    bar->setValue(bar->maximum());
    EXPECT_DOUBLE_EQ(D->Zoom().YMin, 0);
    EXPECT_DOUBLE_EQ(D->Zoom().YMax, 0.25);
}

// The scroll bar that a zoom brings takes room from the plot; the axes of
// the other direction give up the same room at their far end, so that ticks,
// grid and curves still meet (also for scales with fixed margins).
TEST_F(DiagramTest, ScrollBarsShortenTheAxesAcrossThem)
{
    D->SetZoom(0, 1, 0.5, 0.75);
    QApplication::processEvents();
    const int right = D->viewport()->width() - 1;
    ASSERT_LT(right, 400) << "the vertical scroll bar is shown";
    EXPECT_EQ(XS->Margin().Right(), XS->Margin().ScrollerAdjust());
    EXPECT_EQ(XS->ValueToPixel(100), right);
    EXPECT_EQ(Curve->PointToPixel(100, 60).x(), right);
    D->ZoomOff();
    QApplication::processEvents();
    EXPECT_EQ(XS->Margin().Right(), 0);
    EXPECT_EQ(XS->ValueToPixel(100), 400);
}

TEST_F(DiagramTest, SetZoomLimitsTheFractions)
{
    D->SetZoom(-1, 2, std::nan(""), 0.5);
    EXPECT_DOUBLE_EQ(D->Zoom().XMin, 0);
    EXPECT_DOUBLE_EQ(D->Zoom().XMax, 1);
    EXPECT_DOUBLE_EQ(D->Zoom().YMin, 0);
    EXPECT_DOUBLE_EQ(D->Zoom().YMax, 0.5);
}

TEST_F(DiagramTest, ZoomRectangleMustBeLargeEnough)
{
    struct Case
    {
        int width;
        bool zooms;
    };
    // 401 pixels: the rectangle needs more than 401 * 3.125e-5 of the range.
    for (const Case c : {Case{5, false}, Case{6, true}}) {
        D->ZoomOff();
        D->Beeps = 0;
        D->StartZoom();
        Move({100, 100});
        EXPECT_EQ(D->StatusLine(), QStringLiteral("Click on start of zoom"));
        Click({100, 100});
        Move({100 + c.width, 200});
        EXPECT_TRUE(D->StatusLine().startsWith(QStringLiteral("Click on end of zoom:  ")));
        Click({100 + c.width, 200});
        EXPECT_FALSE(D->ModeActive());
        EXPECT_EQ(D->Beeps, c.zooms ? 0 : 1) << c.width;
        const TZoomWindow z = D->Zoom();
        if (c.zooms) {
            EXPECT_NEAR(z.XMin, 100.0 / 401, 1e-9);
            EXPECT_NEAR(z.XMax, 106.0 / 401, 1e-9);
            EXPECT_NEAR(z.YMin, 101.0 / 301, 1e-9);
            EXPECT_NEAR(z.YMax, 201.0 / 301, 1e-9);
        } else {
            EXPECT_DOUBLE_EQ(z.XMin, 0);
            EXPECT_DOUBLE_EQ(z.XMax, 1);
        }
    }
}

TEST_F(DiagramTest, PlotShowsPointsGridAndSeriesColours)
{
    // Two series in the same channels, separated by an empty row.
    // y = 52 lies between grid lines.
    Fill({{{10, 52}}, {{20, 52}}, {{30, 52}}, std::nullopt, {{60, 52}}, {{70, 52}}, {{80, 52}}});
    D->Redraw();
    const QPoint p = D->ValuePairToPixel(20, 52);
    EXPECT_EQ(p, QPoint(80, 144));
    EXPECT_EQ(PlotPixel(p), 0x000000u);
    EXPECT_EQ(PlotPixel(D->ValuePairToPixel(70, 52)), 0xFF0000u) << "second series in the next palette colour";
    EXPECT_EQ(PlotPixel({190, 144}), 0xFFFFFFu) << "no line across the gap";
    // Scale 25 over 0 ... 100: major grid lines every 100 pixels, minor ones every 20.
    EXPECT_EQ(PlotPixel({100, 40}), 0xC0C0C0u);
    EXPECT_EQ(PlotPixel({40, 225}), 0xC0C0C0u);
    if (D->MinorGridColor() != QColor(Qt::white)) {
        EXPECT_EQ(PlotPixel({120, 40}), D->MinorGridColor().rgb() & 0xFFFFFF);
    }
    EXPECT_EQ(PlotPixel({110, 40}), 0xFFFFFFu);

    D->SetGrid(false);
    D->Redraw();
    EXPECT_EQ(PlotPixel({100, 40}), 0xFFFFFFu);
}

// A printout draws the grid as the screen does: major lines silver, minor
// ones light, never a darker grey, at a screen's size and at a printer's.
TEST_F(DiagramTest, PrintedGridIsTheScreensAtEveryResolution)
{
    for (const QSize size : {QSize(700, 500), QSize(2800, 2000)}) {
        QImage page(size, QImage::Format_RGB32);
        page.fill(Qt::white);
        {
            QPainter canvas(&page);
            D->Render(canvas, size.width(), QString(), size.height());
        }
        // The colour of each vertical line that runs through most of the
        // page: grid lines, axes and frame.
        const QRgb light = QColor(240, 240, 240).rgb() & 0xFFFFFF;
        int major = 0, minor = 0;
        QSet<QRgb> others;
        for (int x = 0; x < page.width(); ++x) {
            QHash<QRgb, int> counts;
            for (int y = 0; y < page.height(); ++y) {
                const QRgb c = page.pixel(x, y) & 0xFFFFFF;
                if (c != 0xFFFFFFu)
                    ++counts[c];
            }
            for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
                if (it.value() < page.height() / 2)
                    continue;
                if (it.key() == 0xC0C0C0u)
                    ++major;
                else if (it.key() == light)
                    ++minor;
                else if (it.key() != 0)
                    others.insert(it.key());
            }
        }
        EXPECT_GT(major, 0) << size.width();
        EXPECT_GT(minor, major) << size.width();
        EXPECT_TRUE(others.isEmpty()) << size.width() << ": " << QColor(*others.cbegin()).name().toStdString();
    }
}

TEST_F(DiagramTest, AppendedValuesDrawIncrementallyAndFormatChangesRedrawAll)
{
    D->SetGrid(false);
    Fill({{{10, 50}}, {{20, 50}}});
    D->Redraw();
    ASSERT_FALSE(D->RedrawPending());
    X.SetValueAt(2, 30);
    Y.SetValueAt(2, 50);
    EXPECT_FALSE(D->RedrawPending()) << "an appended value draws only the new point";
    EXPECT_EQ(PlotPixel({100, 150}), 0x000000u);

    Y.SetMin(-100);
    EXPECT_TRUE(D->RedrawPending());
    D->Redraw();
    EXPECT_EQ(PlotPixel({100, 150}), 0xFFFFFFu);
    EXPECT_EQ(PlotPixel({100, 75}), 0x000000u) << "50 now lies at a quarter of the height";
}

// Evaluations put into or taken out of the list by their owner (a file
// being loaded, a result withdrawn) show at once, as those of the modes do.
TEST_F(DiagramTest, EvaluationListChangesRepaint)
{
    auto *mark = new FakeMark(nullptr, 100);
    const std::pair<const char *, std::function<void()>> changes[] = {
        {"added", [&] { D->Evaluations().Add(mark); }},
        {"removed", [&] { D->Evaluations().Remove(mark); }},
    };
    for (const auto &[name, change] : changes) {
        D->Redraw();
        ASSERT_FALSE(D->RedrawPending());
        change();
        EXPECT_TRUE(D->RedrawPending()) << name;
    }
}

TEST_F(DiagramTest, SelectPointShowsTheRingOnTheLastCurveOfTheChannel)
{
    Fill({{{10, 50}}, {{20, 50}}});
    D->SelectPoint(&Y, 1);
    EXPECT_TRUE(D->RingShown());
    EXPECT_EQ(D->SelectedCurve(), Curve);
    D->SelectPoint(&Y, 5);
    EXPECT_FALSE(D->RingShown());
    EXPECT_EQ(D->SelectedCurve(), nullptr);
    const QImage shot = D->viewport()->grab().toImage();
    EXPECT_EQ(shot.pixel(80, 150) & 0xFFFFFF, 0x000000u);
}

TEST_F(DiagramTest, NewCurvesTakeTheDiagramsDrawingSettings)
{
    D->SetStyle(cstDots | cstAutoMarks);
    D->SetLineWidth(4);
    D->SetAutoBarWidth(true);
    D->SetDefaultBarWidth(0.5);
    TChannel y;
    auto *curve = new TCurve(D, &y, &X);
    D->Curves().Add(curve);
    EXPECT_EQ(curve->Style(), cstDots | cstAutoMarks);
    EXPECT_EQ(curve->LineWidth(), 4);
    EXPECT_EQ(y.Pen().width(), 4);
    EXPECT_TRUE(curve->AutoBarWidth());
    EXPECT_DOUBLE_EQ(curve->DefaultBarWidth(), 0.5);
    EXPECT_EQ(Curve->Style(), cstDots | cstAutoMarks) << "the setters reach every curve";
    D->Curves().SetCurve(1, nullptr);
}

// Curves put into the list in one update are placed on the plot as those
// added one by one, once the update ends.
TEST_F(DiagramTest, CurvesAddedInOneUpdateArePlacedWhenItEnds)
{
    TChannel y2;
    y2.SetMin(0);
    y2.SetMax(50);
    TCurves &curves = D->Curves();
    curves.BeginUpdate();
    curves.Insert(1, nullptr);
    auto *curve = new TCurve(D);
    curve->SetYAxis(&y2);
    curve->SetXAxis(&X);
    curves.SetCurve(1, curve);
    curves.EndUpdate();
    // y2 runs 0 ... 50 over the same 300 pixels: 25 is half way up.
    EXPECT_EQ(curve->XToPixel(25), Curve->XToPixel(25));
    EXPECT_EQ(curve->YToPixel(25), Curve->YToPixel(50));
    curve->SetYAxis(&Y); // its own change moves only itself
    EXPECT_EQ(curve->YToPixel(25), Curve->YToPixel(25));
    curves.SetCurve(1, nullptr);
}

TEST_F(DiagramTest, DestroyingACurveRemovesItsEvaluations)
{
    D->Evaluations().Add(new FakeMark(Curve, 10));
    D->Evaluations().Add(new FakeMark(nullptr, 20));
    D->Curves().SetCurve(0, nullptr);
    EXPECT_EQ(D->Evaluations().Count(), 1);
    EXPECT_EQ(D->Evaluations().Items(0)->Curve(), nullptr);
}

// However the curves go (one slot emptied, one deleted, the whole list
// cleared, which silences the curves before freeing them), the diagram keeps
// no reference to them: no selection ring, no range mode, no evaluation.
TEST_F(DiagramTest, NoReferenceOutlivesTheCurves)
{
    Fill({{{10, 10}}, {{20, 20}}});
    const std::pair<const char *, std::function<void()>> ways[] = {
        {"slot emptied", [this] { D->Curves().SetCurve(0, nullptr); }},
        {"deleted", [this] { D->Curves().Delete(0); }},
        {"list cleared", [this] { D->Curves().Clear(); }},
    };
    for (const auto &[name, destroy] : ways) {
        if (!Curve) {
            Curve = new TCurve(D, &Y, &X);
            D->Curves().Add(Curve);
        }
        D->SelectPoint(&Y, 1);
        ASSERT_EQ(D->SelectedCurve(), Curve) << name;
        D->Evaluations().Add(new FakeMark(Curve, 10));
        D->StartRangeEvaluation([](TCurve *, int, int) -> TDiagramEvaluation * { return nullptr; });
        Click(QPoint(40, 270)); // first point of the range on the curve
        ASSERT_EQ(D->Mode(), TDiagram::mdRange) << name;
        destroy();
        Curve = nullptr;
        EXPECT_EQ(D->SelectedCurve(), nullptr) << name;
        EXPECT_FALSE(D->RingShown()) << name;
        EXPECT_FALSE(D->ModeActive()) << name;
        EXPECT_EQ(D->Evaluations().Count(), 0) << name;
        D->viewport()->repaint();
    }
}

TEST_F(DiagramTest, DeletingEvaluationsSparesThoseOfHiddenCurves)
{
    auto *hidden = new TCurve(D);
    hidden->SetXAxis(&X);
    hidden->SetYAxis(&Y);
    D->Curves().Add(hidden);
    TDiagramEvaluations &list = D->Evaluations();
    auto *shownMark = new FakeMark(Curve, 10);
    auto *freeMark = new FakeMark(nullptr, 20);
    auto *hiddenMark = new FakeMark(hidden, 30);
    list.Add(shownMark);
    list.Add(freeMark);
    list.Add(hiddenMark);
    hidden->SetVisible(false);
    EXPECT_EQ(list.VisibleCount(), 2);
    list.DeleteLast();
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0), shownMark);
    EXPECT_EQ(list.Items(1), hiddenMark);
    list.DeleteAll();
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Items(0), hiddenMark);
    list.RemoveForCurve(hidden);
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(DiagramTest, RenderDrawsScalesAndPlotOntoAnyPainter)
{
    Fill({{{0, 50}}, {{100, 50}}});
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    const QFontMetrics fm(p.font(), &page);
    const int left = 7 * fm.horizontalAdvance(QLatin1Char('W'));
    const int top = 2 * fm.height();
    const int bottom = 4 * fm.height();
    D->Render(p, 800, QStringLiteral("Title"), 600);
    p.end();
    const int plotH = 600 - top - bottom;
    const int y = top + int(std::nearbyint((plotH - 1) * 0.5));
    EXPECT_EQ(page.pixel(left + 300, y) & 0xFFFFFF, 0x000000u) << "the curve across the plot";
    EXPECT_EQ(page.pixel(left + 300, y - 3) & 0xFFFFFF, 0xFFFFFFu);
    bool scaleDrawn = false;
    for (int x = 0; x < left && !scaleDrawn; ++x)
        for (int yy = top; yy < top + plotH && !scaleDrawn; ++yy)
            scaleDrawn = (page.pixel(x, yy) & 0xFFFFFF) != 0xFFFFFFu;
    EXPECT_TRUE(scaleDrawn) << "the y scale in its strip";
    // The screen layout is back.
    EXPECT_EQ(D->ValuePairToPixel(50, 50), QPoint(200, 150));
    EXPECT_EQ(XS->Margin().Left(), 80);
}

// Printing switches the automatic margins off for the strips; afterwards
// every margin is as before, also those the automatic margins leave alone.
TEST_F(DiagramTest, RenderRestoresEveryMargin)
{
    XS->SetAutoMargin(true);
    YS->SetAutoMargin(true);
    XS->Margin().SetTop(3);
    YS->Margin().SetLeft(2);
    QImage page(800, 600, QImage::Format_RGB32);
    QPainter p(&page);
    D->Render(p, 800, QString(), 600);
    p.end();
    EXPECT_TRUE(XS->AutoMargin());
    EXPECT_TRUE(YS->AutoMargin());
    EXPECT_EQ(XS->Margin().Left(), 80);
    EXPECT_EQ(XS->Margin().Top(), 3);
    EXPECT_EQ(YS->Margin().Left(), 2);
    EXPECT_EQ(D->ValuePairToPixel(50, 50), QPoint(200, 150));
}

// With the rulers off the scales are not printed, but they still place the
// grid: across the whole plot, whatever margins they keep on the screen.
TEST_F(DiagramTest, RenderWithoutRulersSpreadsTheGridOverThePlot)
{
    XS->resize(XS->width(), 0);
    YS->resize(0, YS->height());
    ASSERT_EQ(XS->Margin().Left(), 80);
    QImage page(700, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    D->Render(p, 700, QString(), 600);
    p.end();
    // x 0 ... 100 over columns 0 ... 699; row 10 lies between grid rows.
    EXPECT_EQ(page.pixel(699, 10) & 0xFFFFFF, 0xC0C0C0u) << "the grid line of 100 at the right end";
    EXPECT_EQ(page.pixel(350, 10) & 0xFFFFFF, 0xC0C0C0u) << "the grid line of 50 in the middle";
    EXPECT_EQ(page.pixel(619, 10) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(XS->Margin().Left(), 80);
}

TEST_F(DiagramTest, PolarDisplayMapsAngleAndRadius)
{
    // The angle is the curve's x value; both scales show the radius 0 ... 100
    // mirrored around its Min, so the origin lies in the middle of the plot.
    TChannel angle;
    angle.SetMin(0);
    angle.SetMax(360);
    XS->SetChannel(&Y);
    D->SetPolarChannel(&angle);
    Curve->SetXAxis(&angle);
    EXPECT_TRUE(XS->Symmetric());
    struct Case
    {
        double angle, radius;
        QPoint pixel;
    };
    for (const Case &c :
         {Case{0, 50, {300, 150}}, Case{90, 50, {200, 75}}, Case{180, 100, {0, 150}}, Case{270, 0, {200, 150}}}) {
        EXPECT_EQ(Curve->PointToPixel(c.angle, c.radius), c.pixel) << c.angle;
        EXPECT_EQ(D->ValuePairToPixel(c.angle, c.radius), c.pixel) << c.angle;
    }
    double a, r;
    ASSERT_TRUE(D->PixelToValuePair(QPoint(200, 75), a, r));
    EXPECT_NEAR(a, 90, 1e-9);
    EXPECT_NEAR(r, 50, 1e-9);

    D->SetPolarMathDirection(false); // clockwise from the y axis
    EXPECT_EQ(Curve->PointToPixel(0, 50), QPoint(200, 75));

    Curve->SetXAxis(&X);
    D->SetPolarChannel(nullptr);
    EXPECT_FALSE(XS->Symmetric());
    XS->SetChannel(&X);
}

TEST_F(DiagramTest, DestroyingThePolarChannelEndsPolarMode)
{
    auto *angle = new TChannel;
    D->SetPolarChannel(angle);
    delete angle;
    EXPECT_EQ(D->PolarChannel(), nullptr);
    EXPECT_FALSE(YS->Symmetric());
}

TEST_F(DiagramTest, PrinterResolutionsWidenThePensForTheDrawingOnly)
{
    Fill({{{0, 50}}, {{100, 50}}});
    Y.SetModified(false);
    QImage page(1200, 900, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    QFont font = p.font();
    font.setPixelSize(48); // a printer's "0" is some 50 pixels high
    p.setFont(font);
    const QFontMetrics fm(p.font(), &page);
    ASSERT_GE(fm.height() / 15, 3);
    D->Render(p, 1200, QString(), 900);
    p.end();
    const int left = 7 * fm.horizontalAdvance(QLatin1Char('W'));
    const int plotH = 900 - 4 * fm.height();
    const int y = int(std::nearbyint((plotH - 1) * 0.5));
    for (int dy : {-1, 0, 1})
        EXPECT_EQ(page.pixel(left + 300, y + dy) & 0xFFFFFF, 0x000000u) << dy;
    EXPECT_EQ(Y.Pen().width(), 1);
    EXPECT_FALSE(Y.Modified());
}

TEST(DiagramPolar, MapsAnglesAndRadiiBothWays)
{
    TDiagram d;
    struct Case
    {
        double angle, value, m;
        bool math;
        double x, y;
    };
    const Case cases[] = {
        {0, 5, 0, true, 5, 0},   {90, 5, 0, true, 0, 5},     {180, 2, 0, true, -2, 0}, {0, 5, 0, false, 0, 5},
        {90, 5, 0, false, 5, 0}, {90, 15, 10, true, 10, 15}, {0, 5, 10, true, 10, 10}, // below m the radius is 0
    };
    for (const Case &c : cases) {
        d.SetPolarMathDirection(c.math);
        double x, y;
        d.PolarMap(c.angle, c.value, c.m, x, y);
        EXPECT_NEAR(x, c.x, 1e-9) << c.angle << " " << c.value;
        EXPECT_NEAR(y, c.y, 1e-9) << c.angle << " " << c.value;
        if (c.value >= c.m && c.value != c.m) {
            double angle, value;
            d.PolarInverse(x, y, c.m, angle, value);
            EXPECT_NEAR(angle, c.angle, 1e-9);
            EXPECT_NEAR(value, c.value, 1e-9);
        }
    }
}

TEST(DiagramPanel, RulersOffTopAndBottom)
{
    TDiagramPanel panel;
    panel.resize(500, 400);
    panel.show();
    QApplication::processEvents();
    TDiagram *d = panel.Diagram();
    EXPECT_EQ(d->geometry(), QRect(80, 0, 420, 359));
    d->RulersOff();
    EXPECT_EQ(panel.XScale()->height(), 0);
    EXPECT_EQ(panel.YScale()->width(), 0);
    EXPECT_EQ(d->geometry(), QRect(0, 0, 500, 400));
    d->RulersTopLeft();
    EXPECT_EQ(panel.XScale()->Kind(), sclTop);
    EXPECT_EQ(panel.XScale()->geometry(), QRect(0, 0, 500, 41));
    EXPECT_EQ(d->geometry(), QRect(80, 41, 420, 359));
    d->RulersBottomLeft();
    EXPECT_EQ(panel.XScale()->Kind(), sclBottom);
    EXPECT_EQ(panel.XScale()->geometry(), QRect(0, 359, 500, 41));
    EXPECT_TRUE(d->SettingsChanged());
}

} // namespace
