// Curves: series colours, bar width, hit test, logarithmic floor, channel
// bookkeeping and the line builders, drawn into images where it matters.
#include "components/Curves.h"

#include "common/CurvePalette.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace {

// One curve over channels 0 ... 100 (both axes) on a 401 x 301 plot: x pixel
// = 4 x, y pixel = 300 - 3 y.
class CurveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        X.SetMin(0);
        X.SetMax(100);
        Y.SetMin(0);
        Y.SetMax(100);
        Y.SetPen(QPen(Qt::black, 1));
        Curve.SetXAxis(&X);
        Curve.SetYAxis(&Y);
        Curve.OnChange = [this](TObject *sender, TChangedFlag kind) {
            EXPECT_EQ(sender, &Curve);
            Kinds.push_back(kind);
        };
        Layout();
        Image.fill(Qt::white);
    }

    void TearDown() override { Curve.OnChange = nullptr; }

    void Layout()
    {
        Curve.SetTransform(ComputeScaleTransform(TScaleRange{X.Min(), X.Max()}, false, 400),
                           ComputeScaleTransform(TScaleRange{Y.Min(), Y.Max()}, true, 300));
    }

    // Positions with no x value are gaps (std::nullopt).
    void Fill(const std::vector<std::optional<std::pair<double, double>>> &points)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            if (!points[i])
                continue;
            X.SetValueAt(int(i), points[i]->first);
            Y.SetValueAt(int(i), points[i]->second);
        }
    }

    void Draw(bool incremental = false)
    {
        QPainter p(&Image);
        Curve.Draw(p, incremental);
    }

    QRgb Pixel(int x, int y) const { return Image.pixel(x, y) & 0xFFFFFF; }

    TChannel X, Y;
    TCurve Curve;
    std::vector<TChangedFlag> Kinds;
    QImage Image{401, 301, QImage::Format_RGB32};
};

TEST_F(CurveTest, EveryGapAdvancesTheSeriesColour)
{
    // 1, 2, (gap), 3, 4 as x 10, 20, -, 30, 40 at y 50: two horizontal lines.
    Fill({{{10, 50}}, {{20, 50}}, std::nullopt, {{30, 50}}, {{40, 50}}});
    Draw();
    const int y = 150;
    EXPECT_EQ(Pixel(60, y), 0x000000u) << "first series in the pen colour";
    EXPECT_EQ(Pixel(100, y), 0xFFFFFFu) << "a gap ends the line";
    EXPECT_EQ(Pixel(140, y), 0xFF0000u) << "second series in the next palette colour";

    EXPECT_EQ(Curve.SeriesColor(1, Qt::black), QColor(Qt::black));
    EXPECT_EQ(Curve.SeriesColor(3, Qt::black), QColor(Qt::red));
    EXPECT_EQ(Curve.SeriesColor(3, QColor(1, 2, 3)), QColor(1, 2, 3)) << "outside the palette";
}

TEST_F(CurveTest, ColoursOutsideThePaletteAndGrayedCurvesNeverChange)
{
    Fill({{{10, 50}}, {{20, 50}}, std::nullopt, {{30, 50}}, {{40, 50}}});
    Y.SetPen(QPen(QColor(0x12, 0x34, 0x56), 1));
    Draw();
    EXPECT_EQ(Pixel(140, 150), 0x123456u);

    Y.SetPen(QPen(Qt::black, 1));
    Curve.SetStyle(cstLines | cstGrayed);
    Image.fill(Qt::white);
    Draw();
    EXPECT_EQ(Pixel(60, 150), 0xC0C0C0u);
    EXPECT_EQ(Pixel(140, 150), 0xC0C0C0u);
}

TEST_F(CurveTest, AutomaticBarWidthIsTheSmallestSpacingAndBarsAreCentred)
{
    X.SetMax(10);
    Layout(); // 40 pixels per x unit
    Fill({{{0, 50}}, {{2, 50}}, {{3, 50}}});
    EXPECT_DOUBLE_EQ(Curve.AutomaticBarWidth(), 1.0);

    Curve.SetStyle(cstBars);
    Curve.SetAutoBarWidth(true);
    Kinds.clear();
    Draw();
    // The first pass only learns the width and asks for a full redraw.
    ASSERT_EQ(Kinds, std::vector<TChangedFlag>{chgValues});
    EXPECT_DOUBLE_EQ(Curve.LastBarWidth(), 1.0);
    Image.fill(Qt::white);
    Kinds.clear();
    Draw();
    EXPECT_TRUE(Kinds.empty());
    // Bar at x = 2 (pixel 80), half width 40 * 5/11 = 18.2 pixels, filled black.
    const int y = 200;
    EXPECT_EQ(Pixel(80, y), 0x000000u);
    EXPECT_EQ(Pixel(80 - 17, y), 0x000000u);
    EXPECT_EQ(Pixel(80 + 17, y), 0x000000u);
    EXPECT_EQ(Pixel(80 - 20, y), 0xFFFFFFu) << "gap between the bars of x = 0 and x = 2";

    // A coloured pen draws outlines only.
    Y.SetPen(QPen(Qt::red, 1));
    Image.fill(Qt::white);
    Draw();
    EXPECT_EQ(Pixel(80, y), 0xFFFFFFu);
}

TEST_F(CurveTest, WithoutPairsTheDefaultBarWidthApplies)
{
    Fill({{{5, 50}}});
    Curve.SetDefaultBarWidth(2.5);
    EXPECT_DOUBLE_EQ(Curve.AutomaticBarWidth(), 2.5);
}

TEST_F(CurveTest, HitTestFindsTheNearestPointOrSegment)
{
    // Points at pixels (40, 150), (120, 150), (200, 90) and, after a gap, (320, 150).
    Fill({{{10, 50}}, {{30, 50}}, {{50, 70}}, std::nullopt, {{80, 50}}});
    struct Case
    {
        const char *name;
        TCurveStyle style;
        QPoint q;
        int from;
        bool found;
        int index;
        qint64 distance;
    };
    const Case cases[] = {
        {"on a point", cstLines, {120, 150}, -1, true, 1, 0},
        {"near a segment, nearer end wins", cstLines, {70, 154}, -1, true, 0, 16},
        {"marks disable the segment rule", cstLines | cstSquares, {70, 154}, -1, true, 0, 30 * 30 + 16},
        {"dots use points only", cstDots, {90, 150}, -1, true, 1, 900},
        {"bars weigh the height linearly", cstBars, {44, 100}, -1, true, 0, 50 + 16},
        {"the series of `from` only", cstLines, {300, 150}, 1, true, 2, 100 * 100 + 60 * 60},
        {"a later series once from lies there", cstLines, {200, 90}, 4, true, 4, 120 * 120 + 60 * 60},
    };
    for (const Case &c : cases) {
        Curve.SetStyle(c.style);
        int index = -1;
        qint64 d = 2000000000;
        EXPECT_EQ(Curve.HitTest(c.q, c.from, index, d), c.found) << c.name;
        EXPECT_EQ(index, c.index) << c.name;
        EXPECT_EQ(d, c.distance) << c.name;
    }
}

TEST_F(CurveTest, HitTestNeedsBothAxesAndVisibility)
{
    Fill({{{10, 50}}});
    int index = -1;
    qint64 d = 2000000000;
    Curve.SetVisible(false);
    EXPECT_FALSE(Curve.HitTest({40, 150}, -1, index, d));
    Curve.SetVisible(true);
    EXPECT_TRUE(Curve.HitTest({40, 150}, -1, index, d));
    // A better candidate of another curve keeps this one from being found.
    d = 0;
    EXPECT_FALSE(Curve.HitTest({40, 150}, -1, index, d));
}

TEST_F(CurveTest, LogarithmicValuesAtOrBelowZeroGoToExponentMinusTen)
{
    Y.SetMin(-1);
    Y.SetMax(1);
    Y.SetLogScale(true);
    Layout();
    EXPECT_EQ(Curve.PointToPixel(0, 1).y(), 150);
    EXPECT_EQ(Curve.PointToPixel(0, 10).y(), 0);
    EXPECT_EQ(Curve.PointToPixel(0, 0).y(), 1650) << "exponent -10, far below";
    EXPECT_EQ(Curve.PointToPixel(0, -5).y(), 1650);
    EXPECT_NEAR(Curve.PixelToY(150), 1.0, 1e-12);
    Y.SetMax(-0.95); // a narrow range: the floor is limited to the drawing range
    Layout();
    EXPECT_EQ(Curve.PointToPixel(0, 0).y(), 32000);
}

TEST_F(CurveTest, DestroyedChannelLeavesTheCurveWithoutThatAxis)
{
    auto *y = new TChannel;
    y->SetPen(QPen(Qt::black, 3));
    Curve.SetYAxis(y);
    EXPECT_EQ(Curve.LineWidth(), 3);
    Curve.SetLineWidth(2);
    EXPECT_EQ(y->Pen().width(), 2);
    Kinds.clear();
    delete y;
    EXPECT_EQ(Curve.YAxis(), nullptr);
    EXPECT_EQ(Kinds, std::vector<TChangedFlag>{chgFormat});
    EXPECT_EQ(Curve.LineWidth(), 0);
    Curve.SetLineWidth(4); // nothing to set
    EXPECT_EQ(Curve.LineWidth(), 0);
    Draw(); // draws nothing, and does not crash
}

TEST_F(CurveTest, ChannelChangesArePassedOn)
{
    Kinds.clear();
    X.SetValueAt(0, 1);
    Y.SetValueAt(0, 1);
    Y.SetValueAt(0, 2);
    Y.SetMin(-5);
    EXPECT_EQ(Kinds, (std::vector<TChangedFlag>{chgAppended, chgAppended, chgValues, chgFormat}));
    // The same channel on both axes is listened to once.
    Curve.SetXAxis(&Y);
    Kinds.clear();
    Y.SetValueAt(1, 3);
    EXPECT_EQ(Kinds, std::vector<TChangedFlag>{chgAppended});
}

TEST_F(CurveTest, IncrementalDrawingDrawsOnlyTheNewPoints)
{
    Fill({{{10, 50}}, {{20, 50}}});
    Draw();
    EXPECT_EQ(Curve.NextPosition(), 2);
    Image.fill(Qt::white);
    X.SetValueAt(2, 30);
    Y.SetValueAt(2, 50);
    Draw(true);
    EXPECT_EQ(Pixel(60, 150), 0xFFFFFFu) << "the old segment is not drawn again";
    EXPECT_EQ(Pixel(100, 150), 0x000000u) << "the new one joins the last point";
    EXPECT_EQ(Curve.NextPosition(), 3);
}

// A reading may store its y value before its x value, with a drawing in
// between: the row whose x is still to come is no gap (which would start the
// next series colour), it is drawn once its x has arrived.
TEST_F(CurveTest, RowWaitingForItsXValueIsNoGap)
{
    Fill({{{10, 50}}, {{20, 50}}});
    Draw();
    Y.SetValueAt(2, 50);
    Draw(true);
    EXPECT_EQ(Curve.NextPosition(), 2);
    X.SetValueAt(2, 30);
    Draw(true);
    EXPECT_EQ(Pixel(100, 150), 0x000000u) << "the new segment in the series' own colour";
    EXPECT_EQ(Curve.NextPosition(), 3);
}

// A value that is no number (a rate over a zero time, say) has no place on
// the plot: it is passed over like a missing value instead of pulling the
// line to the plot's edge, and a click never lands on it.
TEST_F(CurveTest, ValuesThatAreNoNumberArePassedOver)
{
    Fill({{{10, 50}}, {{20, std::nan("")}}, {{std::nan(""), 50}}, {{30, 50}}});
    Draw();
    for (int y = 0; y < 140; ++y)
        ASSERT_EQ(Pixel(80, y), 0xFFFFFFu) << "no spike at row " << y;
    for (int x = 0; x < 30; ++x)
        ASSERT_EQ(Pixel(x, 150), 0xFFFFFFu) << "no line from the left edge at column " << x;
    EXPECT_EQ(Pixel(80, 150), 0x000000u) << "the line runs on past them";
    int best = -1;
    qint64 distance = std::numeric_limits<qint64>::max();
    ASSERT_TRUE(Curve.HitTest(QPoint(80, 0), -1, best, distance));
    EXPECT_TRUE(best == 0 || best == 3) << best;
}

TEST_F(CurveTest, HighlightDrawsCyanAndRestoresTheNormalColour)
{
    Fill({{{10, 50}}, {{20, 50}}, {{30, 50}}, {{40, 50}}});
    Draw();
    {
        QPainter p(&Image);
        Curve.Highlight(p, 2, 1);
    }
    EXPECT_EQ(Pixel(100, 150), 0x00FFFFu);
    EXPECT_EQ(Pixel(60, 150), 0x000000u);
    {
        QPainter p(&Image);
        Curve.Highlight(p, -1, 0);
    }
    EXPECT_FALSE(Curve.HighlightShown());
    EXPECT_EQ(Pixel(100, 150), 0x000000u);
}

TEST_F(CurveTest, RainbowOnlyUnderNanometres)
{
    X.SetMin(400);
    X.SetMax(800);
    Layout();
    Curve.SetStyle(cstRainbow);
    // The first point lies on the plot's left edge, pixel 0.
    Fill({{{400, 50}}, {{500, 50}}, {{600, 50}}});
    X.SetUnits(QStringLiteral("pm"));
    Draw();
    EXPECT_EQ(Pixel(0, 200), 0xFFFFFFu);
    EXPECT_EQ(Pixel(100, 200), 0xFFFFFFu);
    X.SetUnits(QStringLiteral("nm"));
    Draw();
    EXPECT_EQ(QColor(Image.pixel(0, 200)), SpectralColor(400));
    EXPECT_EQ(QColor(Image.pixel(100, 200)), SpectralColor(500));
}

TEST(SpectralColor, FollowsTheTable)
{
    struct Case
    {
        double nm;
        QColor color;
    };
    const Case cases[] = {{400, QColor(0, 0, 0)},       {437.5, QColor(0, 0, 128)}, {475, QColor(0, 0, 255)},
                          {502.5, QColor(0, 110, 128)}, {555, QColor(110, 220, 0)}, {615, QColor(220, 110, 0)},
                          {650, QColor(220, 0, 0)},     {800, QColor(0, 0, 0)}};
    for (const Case &c : cases)
        EXPECT_EQ(SpectralColor(c.nm), c.color) << c.nm;
}

TEST_F(CurveTest, MarksAreDrawnAroundThePoint)
{
    Fill({{{50, 50}}});
    Curve.SetStyle(cstSquares);
    QPainter p(&Image);
    const int c = QFontMetrics(p.font()).height() / 4;
    Curve.Draw(p, false);
    p.end();
    EXPECT_EQ(Pixel(200 - c, 150), 0x000000u);
    EXPECT_EQ(Pixel(200 + c, 150), 0x000000u);
    EXPECT_EQ(Pixel(200, 150), 0xFFFFFFu) << "an outline";
}

// Splines pass through the data points, stay on straight data, place a vertex
// about every 10 pixels, and a run built point by point ends where the whole
// run does.
TEST(LineBuilder, SplinesPassThroughThePoints)
{
    const std::vector<QPoint> points = {{0, 0}, {50, 50}, {100, 100}, {150, 150}, {200, 200}};
    for (TLineBuilder::TKind kind : {TLineBuilder::CatmullRom, TLineBuilder::Akima}) {
        TLineBuilder builder(kind);
        std::vector<QPolygon> out;
        for (QPoint p : points)
            builder.Add(p, out);
        builder.Finish(out);
        QPolygon all;
        for (const QPolygon &poly : out)
            all += poly;
        ASSERT_FALSE(all.isEmpty()) << kind;
        EXPECT_EQ(all.first(), points.front()) << kind;
        EXPECT_EQ(all.last(), points.back()) << kind;
        for (QPoint p : points)
            EXPECT_TRUE(all.contains(p)) << kind;
        for (QPoint v : all)
            EXPECT_LE(std::abs(v.x() - v.y()), 1) << kind << " stays on the straight line";
        for (int i = 1; i < all.size(); ++i)
            EXPECT_LE((all[i] - all[i - 1]).manhattanLength(), 20) << kind;
    }
}

TEST(LineBuilder, TwoPointsMakeAStraightLine)
{
    for (TLineBuilder::TKind kind : {TLineBuilder::Straight, TLineBuilder::CatmullRom, TLineBuilder::Akima}) {
        TLineBuilder builder(kind);
        std::vector<QPolygon> out;
        builder.Add({0, 0}, out);
        builder.Add({30, 10}, out);
        builder.Finish(out);
        QPolygon all;
        for (const QPolygon &poly : out)
            all += poly;
        EXPECT_EQ(all.first(), QPoint(0, 0)) << kind;
        EXPECT_EQ(all.last(), QPoint(30, 10)) << kind;
    }
}

TEST(Curves, ForwardsWithTheCurveAsSenderAndAnnouncesItsOwnChanges)
{
    TCurves curves;
    std::vector<std::pair<TObject *, TChangedFlag>> heard;
    curves.OnChange = [&](TObject *sender, TChangedFlag kind) { heard.emplace_back(sender, kind); };
    auto *curve = new TCurve;
    curves.Add(curve);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(static_cast<TObject *>(&curves), chgFormat));
    heard.clear();
    curve->SetStyle(cstDots);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(static_cast<TObject *>(curve), chgFormat));
    heard.clear();
    curves.SetCurve(0, nullptr); // frees the curve, which says so first
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0], std::make_pair(static_cast<TObject *>(curve), chgDestroyed));
    EXPECT_EQ(heard[1].second, chgFormat);
    EXPECT_EQ(curves.Count(), 0);

    curves.Add(new TCurve);
    heard.clear();
    curves.Clear();
    ASSERT_EQ(heard.size(), 1u) << "cleared curves are silent";
    EXPECT_EQ(heard[0], std::make_pair(static_cast<TObject *>(&curves), chgFormat));
}

TEST(Curves, ChangesOfTheListInAnUpdateAnnounceThemselvesOnceAtItsEnd)
{
    TCurves curves;
    std::vector<std::pair<TObject *, TChangedFlag>> heard;
    curves.OnChange = [&](TObject *sender, TChangedFlag kind) { heard.emplace_back(sender, kind); };
    curves.BeginUpdate();
    curves.BeginUpdate();
    auto *curve = new TCurve;
    curves.Add(curve);
    curves.Insert(0, nullptr);
    curves.SetCurve(0, new TCurve);
    curve->SetStyle(cstDots); // a curve's own change is passed on at once
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::make_pair(static_cast<TObject *>(curve), chgFormat));
    curves.EndUpdate();
    EXPECT_EQ(heard.size(), 1u) << "the outer update is still open";
    curves.EndUpdate();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], std::make_pair(static_cast<TObject *>(&curves), chgFormat));
    curves.EndUpdate(); // unmatched: nothing
    curves.BeginUpdate();
    curves.EndUpdate(); // nothing changed: nothing
    EXPECT_EQ(heard.size(), 2u);
    EXPECT_EQ(curves.Count(), 2);
}

// Drawing a series point by point, as during a scan, gives the picture of
// one full drawing: the splines' provisional ends leave nothing behind (the
// painter joins a polyline's segments a pixel differently from single ones).
TEST_F(CurveTest, IncrementalDrawingMatchesAFullDrawing)
{
    struct Case
    {
        TCurveStyle style;
        int tolerance; // differing pixels
    };
    for (const Case c : {Case{cstLines, 5}, Case{cstLines | cstBezier, 5}, Case{cstLines | cstAkima, 5},
                         Case{cstDots | cstAutoMarks, 0}}) {
        Curve.SetStyle(c.style);
        X.ClearValues();
        Y.ClearValues();
        Image.fill(Qt::white);
        Draw();
        for (int i = 0; i < 60; ++i) {
            if (i == 30)
                continue; // a gap: the second series
            X.SetValueAt(i, 1 + i * 1.6);
            Y.SetValueAt(i, 50 + 40 * std::sin(i * 0.5));
            Draw(true);
        }
        const QImage incremental = Image;
        Image.fill(Qt::white);
        Draw();
        int differing = 0;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                differing += Image.pixel(x, y) != incremental.pixel(x, y);
        EXPECT_LE(differing, c.tolerance) << int(c.style);
    }
}

// Far more points than the 401 pixel columns: a noisy series with a gap and a
// one-point spike, as a long scan at a fine step gives.
void FillHuge(TChannel &x, TChannel &y, int n)
{
    x.BeginUpdate();
    y.BeginUpdate();
    for (int i = 0; i < n; ++i) {
        if (i == n / 3)
            continue; // a gap: the second series
        x.SetValueAt(i, 100.0 * i / n);
        y.SetValueAt(i, i == n / 2 ? 99.0 : 40 + 10 * std::sin(i * 0.01) + 8 * std::sin(i * 1.7));
    }
    y.EndUpdate(chgValues);
    x.EndUpdate(chgValues);
}

int DifferingPixels(const QImage &a, const QImage &b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    return differing;
}

TEST_F(CurveTest, MinMaxDecimationDrawsWhatEveryPointDraws)
{
    struct Case
    {
        const char *name;
        int points;
        int penWidth;
        bool logY = false;
    };
    for (const Case c : {Case{"fewer points than columns", 300, 1}, Case{"as many as columns", 401, 1},
                         Case{"250 points per column", 100000, 1}, Case{"a wide pen", 100000, 3},
                         Case{"a logarithmic y axis", 100000, 1, true}}) {
        X.ClearValues();
        Y.ClearValues();
        Y.SetLogScale(c.logY);
        if (c.logY) {
            Y.SetMin(1);
            Y.SetMax(100);
        }
        Curve.SetTransform(ComputeScaleTransform(TScaleRange{0, 100}, false, 400),
                           c.logY ? ComputeScaleTransform(TScaleRange{0, 2}, true, 300)
                                  : ComputeScaleTransform(TScaleRange{0, 100}, true, 300));
        Y.SetPen(QPen(Qt::black, c.penWidth));
        FillHuge(X, Y, c.points);
        Curve.SetMinMaxDecimation(false);
        Image.fill(Qt::white);
        Draw();
        const QImage full = Image;
        Curve.SetMinMaxDecimation(true);
        Image.fill(Qt::white);
        Draw();
        EXPECT_EQ(DifferingPixels(full, Image), 0) << c.name;
        // The spike of one point reaches the top.
        const QPoint spike = Curve.PointToPixel(X.ValueAt(c.points / 2), Y.ValueAt(c.points / 2));
        EXPECT_NE(Pixel(spike.x(), spike.y()), 0xFFFFFFu) << c.name;
    }
}

// Without decimation the curve is the polyline through every point, however
// the drawing gets there: for each pen the picture equals the one the painter
// draws from all the points itself (with a missing y and a value that is no
// number passed over).
TEST_F(CurveTest, EveryPointDrawsThePolylineThroughAllPoints)
{
    struct Case
    {
        const char *name;
        QPen pen;
        bool logY = false;
        bool antialiased = false;
    };
    QPen dashed(Qt::black, 1, Qt::DashLine);
    const Case cases[] = {
        {"an opaque pen", QPen(Qt::black, 1)},
        {"a cosmetic pen", QPen(Qt::blue, 0)},
        {"a translucent pen", QPen(QColor(0, 0, 0, 100), 1)},
        {"a dashed pen", dashed},
        {"a wide pen", QPen(Qt::black, 3)},
        {"a logarithmic y axis", QPen(Qt::black, 1), true},
        {"antialiased", QPen(Qt::black, 1), false, true},
    };
    const int n = 60000; // 150 points per pixel column
    for (const Case &c : cases) {
        X.ClearValues();
        Y.ClearValues();
        Y.SetLogScale(c.logY);
        Y.SetMin(c.logY ? 1 : 0);
        Curve.SetTransform(ComputeScaleTransform(TScaleRange{0, 100}, false, 400),
                           c.logY ? ComputeScaleTransform(TScaleRange{0, 2}, true, 300)
                                  : ComputeScaleTransform(TScaleRange{0, 100}, true, 300));
        Y.SetPen(c.pen);
        FillHuge(X, Y, n);
        const int third = n / 3;
        X.SetValueAt(third, 100.0 * third / n); // one series, one colour
        Y.SetValueAt(third, 50);
        Y.ClearValueAt(n / 4);                                         // no y: passed over
        Y.SetValueAt(n / 5, std::numeric_limits<double>::quiet_NaN()); // no number: passed over
        Curve.SetMinMaxDecimation(false);
        Image.fill(Qt::white);
        {
            QPainter p(&Image);
            p.setRenderHint(QPainter::Antialiasing, c.antialiased);
            Curve.Draw(p, false);
        }
        QImage expected(Image.size(), Image.format());
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, c.antialiased);
            p.setPen(c.pen);
            QPolygon line;
            for (int i = 0; i <= n; ++i) {
                if (i == n || !X.HasValueAt(i)) {
                    if (line.size() > 1)
                        p.drawPolyline(line);
                    line.clear();
                    continue;
                }
                if (Y.HasValueAt(i) && !std::isnan(Y.ValueAt(i)))
                    line << Curve.PointToPixel(X.ValueAt(i), Y.ValueAt(i));
            }
        }
        EXPECT_EQ(DifferingPixels(expected, Image), 0) << c.name;
    }
}

// With decimation the columns' vertical runs may be filled rather than
// stroked: on every kind of curve, shifted painter and image format the
// picture is still the one the painter draws from all the points itself.
TEST_F(CurveTest, DecimatedColumnsDrawThePolylineThroughAllPoints)
{
    using TShape = std::function<std::optional<std::pair<double, double>>(int i, int n)>;
    struct Case
    {
        const char *name;
        int points;
        TShape shape;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    auto at = [](double x, double y) { return std::optional<std::pair<double, double>>({x, y}); };
    const Case cases[] = {
        {"steep: top to bottom in every column", 40000,
         [&](int i, int n) { return at(100.0 * i / n, i % 2 ? 95 - i % 7 : 5 + i % 5); }},
        {"flat", 40000, [&](int i, int n) { return at(100.0 * i / n, 50); }},
        {"slowly rising, a few pixels per column", 40000,
         [&](int i, int n) { return at(100.0 * i / n, 10 + 80.0 * i / n + 2 * std::sin(i * 0.9)); }},
        {"beyond the top and the bottom", 40000,
         [&](int i, int n) { return at(100.0 * i / n, 50 + 90 * std::sin(i * 0.013) + 30 * std::sin(i * 2.1)); }},
        {"beyond the left and the right", 40000,
         [&](int i, int n) { return at(-30 + 160.0 * i / n, 50 + 30 * std::sin(i * 0.7)); }},
        {"far beyond every edge", 40000, [&](int i, int n) { return at(-1e6 + 2e6 * i / n, i % 3 ? 1e7 : -1e7); }},
        {"dense at the left, one point per column and fewer at the right", 4000,
         [&](int i, int n) { return at(100.0 * std::pow(double(i) / n, 12), 50 + 40 * std::sin(i * 1.3)); }},
        {"two or three points per column at the right", 4000,
         [&](int i, int n) { return at(100.0 * std::pow(double(i) / n, 4), i % 2 ? 20 : 80); }},
        {"gaps, a missing y and values that are no number", 40000,
         [&](int i, int n) -> std::optional<std::pair<double, double>> {
             if (i % 5000 < 40)
                 return std::nullopt;
             if (i % 777 == 0)
                 return at(100.0 * i / n, nan);
             if (i % 1001 == 0)
                 return at(nan, 50);
             return at(100.0 * i / n, 50 + 40 * std::sin(i * 0.05) * std::sin(i * 1.1));
         }},
        {"ends resting at its lowest point", 40000,
         [&](int i, int n) { return at(100.0 * i / n, i < n - 20 ? 50 + 30 * std::sin(i * 0.7) : 5); }},
        {"starts resting at its lowest point", 40000,
         [&](int i, int n) { return at(100.0 * i / n, i < 20 ? 5 : 50 + 30 * std::sin(i * 0.7)); }},
        {"a thousand points per column, steep", 400000,
         [&](int i, int n) { return at(100.0 * i / n, i % 2 ? 95 - i % 7 : 5 + i % 5); }},
        {"a thousand points per column, a few pixels and a spike now and then", 400000,
         [&](int i, int n) { return at(100.0 * i / n, 50 + 1.5 * std::sin(i * 0.001) + (i % 997 == 0 ? 3 : 0)); }},
        {"a thousand points per column, steps of a pixel", 400000,
         [&](int i, int n) { return at(100.0 * i / n, 40 + 0.4 * ((i / 300) % 5) - (i % 1999 == 0 ? 2 : 0)); }},
        {"a thousand points per column, ends resting where it turned before", 400000,
         [&](int i, int n) { return at(100.0 * i / n, i < n - 600 && i % 3 ? 50 + i % 5 : 5); }},
        {"a thousand points per column, ends resting lower than ever before", 400000,
         [&](int i, int n) { return at(100.0 * i / n, i < n - 600 ? 50 + i % 5 : 5); }},
        {"back and forth", 40000,
         [&](int i, int n) { return at(50 + 45 * std::sin(i * 6.0 / n), 50 + 40 * std::sin(i * 0.3)); }},
    };
    struct Painter
    {
        const char *name;
        QImage::Format format;
        QPen pen;
        QPoint shift;
        QRect clip;
    };
    const QColor colour(12, 34, 56); // not in the palette: one colour for every series
    const Painter painters[] = {
        {"RGB32", QImage::Format_RGB32, QPen(colour, 1), {}, {}},
        {"premultiplied ARGB32, cosmetic pen", QImage::Format_ARGB32_Premultiplied, QPen(colour, 0), {}, {}},
        {"ARGB32, shifted and clipped", QImage::Format_ARGB32, QPen(colour, 1), {7, -5}, {30, 20, 300, 200}},
    };
    for (const Painter &painter : painters) {
        Image = QImage(401, 301, painter.format);
        Y.SetPen(painter.pen);
        for (const Case &c : cases) {
            X.ClearValues();
            Y.ClearValues();
            X.BeginUpdate();
            Y.BeginUpdate();
            for (int i = 0; i < c.points; ++i) {
                const auto p = c.shape(i, c.points);
                if (!p)
                    continue;
                X.SetValueAt(i, p->first);
                if (i % 901 != 5) // now and then no y
                    Y.SetValueAt(i, p->second);
            }
            Y.EndUpdate(chgValues);
            X.EndUpdate(chgValues);
            auto begin = [&](QPainter &p) {
                p.translate(painter.shift);
                if (!painter.clip.isNull())
                    p.setClipRect(painter.clip);
            };
            Curve.SetMinMaxDecimation(true);
            Image.fill(Qt::white);
            {
                QPainter p(&Image);
                begin(p);
                Curve.Draw(p, false);
            }
            QImage expected(Image.size(), Image.format());
            expected.fill(Qt::white);
            {
                QPainter p(&expected);
                begin(p);
                p.setPen(painter.pen);
                QPolygon line;
                for (int i = 0; i <= c.points; ++i) {
                    if (i == c.points || !X.HasValueAt(i)) {
                        if (line.size() > 1)
                            p.drawPolyline(line);
                        line.clear();
                        continue;
                    }
                    if (Y.HasValueAt(i) && !std::isnan(X.ValueAt(i)) && !std::isnan(Y.ValueAt(i)))
                        line << Curve.PointToPixel(X.ValueAt(i), Y.ValueAt(i));
                }
            }
            EXPECT_EQ(DifferingPixels(expected, Image), 0) << c.name << ", " << painter.name;
        }
    }
}

TEST_F(CurveTest, DecimatedCurveStillGrowsIncrementallyAndIsHitEverywhere)
{
    const int n = 100000;
    FillHuge(X, Y, n);
    Draw();
    // The scan goes on: new points beyond the old ones, drawn one by one.
    for (int i = n; i < n + 50; ++i) {
        X.SetValueAt(i, 100.0 * i / (n + 50));
        Y.SetValueAt(i, 70);
        Draw(true);
    }
    EXPECT_EQ(Curve.NextPosition(), n + 50);
    const QImage incremental = Image;
    Image.fill(Qt::white);
    Draw();
    EXPECT_LE(DifferingPixels(incremental, Image), 5);

    // Every point can be hit, also those decimation did not draw as corners:
    // on the line, and as a point of its own when only points count.
    for (const TCurveStyle style : {TCurveStyle(cstLines), TCurveStyle(cstDots)}) {
        Curve.SetStyle(style);
        for (const int row : {1, n / 2, n / 2 + 1, n / 2 + 7, 2 * n / 3, n + 49}) {
            const QPoint at = Curve.PointToPixel(X.ValueAt(row), Y.ValueAt(row));
            int index = -1;
            qint64 distance = 2000000000;
            ASSERT_TRUE(Curve.HitTest(at, row, index, distance)) << row;
            EXPECT_EQ(distance, 0) << row;
            if (style == cstDots) {
                EXPECT_EQ(Curve.PointToPixel(X.ValueAt(index), Y.ValueAt(index)), at) << row;
            }
        }
    }
}

TEST_F(CurveTest, PolarViewAndAxesNeedNoDiagram)
{
    // Radius 0 ... 100 on both axes, mirrored around 0: the plot's middle
    // (200, 150) is the origin; 4/2 px per unit across, 3/2 px upward.
    TCurveView view;
    view.X = ComputeScaleTransform(TScaleRange{0, 100, 0, 1, true}, false, 400);
    view.Y = ComputeScaleTransform(TScaleRange{0, 100, 0, 1, true}, true, 300);
    view.Polar = true;
    struct Case
    {
        bool math;
        double angle, radius;
        QPoint pixel;
    };
    for (const Case &c : {Case{true, 0, 50, {300, 150}}, Case{true, 90, 50, {200, 75}}, Case{false, 0, 50, {200, 75}},
                          Case{false, 90, 100, {400, 150}}}) {
        view.PolarMathDirection = c.math;
        Curve.SetView(view);
        EXPECT_EQ(Curve.PointToPixel(c.angle, c.radius), c.pixel) << c.math << " " << c.angle;
    }

    // Drawn and hit without a diagram: the point at 90 degrees, radius 50.
    view.PolarMathDirection = true;
    Curve.SetView(view);
    Fill({{{0, 50}}, {{90, 50}}});
    Curve.SetStyle(cstDots);
    Draw();
    EXPECT_EQ(Pixel(200, 75), 0x000000u);
    int index = -1;
    qint64 distance = 2000000000;
    ASSERT_TRUE(Curve.HitTest(QPoint(201, 76), -1, index, distance));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(distance, 2);

    // The coordinate axes run along the channel the view names.
    TChannel wide;
    wide.SetMin(-100);
    wide.SetMax(100);
    Curve.SetView(TCurveView{ComputeScaleTransform(TScaleRange{-100, 100}, false, 400), view.Y, false, true, &wide});
    Curve.SetStyle(cstAxes);
    X.ClearValues();
    Y.ClearValues();
    Image.fill(Qt::white);
    Fill({{{-50, 50}}});
    Draw();
    EXPECT_EQ(Pixel(200, 10), 0x000000u) << "the y axis at x = 0 of the wide channel";
}

} // namespace
