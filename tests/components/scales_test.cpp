// The scale control on real channels: numbers, drawing into images, grid,
// automatic margins and panning by dragging.
#include "channels/Channels.h"
#include "common/NumberText.h"
#include "components/Scales.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Numbers are compared with "." as the decimal separator.
class ScaleFixture : public ::testing::Test
{
protected:
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
};

template<class Case>
class ScaleCaseTest : public ::testing::TestWithParam<Case>
{
protected:
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
};

// A scale of the given kind and size showing `channel`.
void Place(TScale &scale, TScaleKind kind, TChannel *channel, int width = 401, int height = 41)
{
    scale.SetKind(kind);
    scale.resize(width, height);
    scale.SetChannel(channel);
}

// The texts under the major ticks, from the low end.
QStringList MajorTexts(const TScale &scale)
{
    QStringList texts;
    const TTickPlan &plan = scale.TickPlan();
    for (int i = 0; i <= plan.Count; ++i)
        if (plan.IsMajor(i))
            texts << scale.TickText(i);
    return texts;
}

struct LabelCase
{
    const char *name;
    double min, max, scale;
    TTimeScale timeScale;
    bool log, autoScale;
    QStringList texts;
};

void PrintTo(const LabelCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScaleLabelTest : public ScaleCaseTest<LabelCase>
{};

TEST_P(ScaleLabelTest, NumbersTheMajorTicks)
{
    const LabelCase &c = GetParam();
    TChannel channel;
    channel.SetTimeScale(c.timeScale);
    channel.SetMin(c.min);
    channel.SetMax(c.max);
    channel.SetScale(c.scale);
    channel.SetLogScale(c.log);
    channel.SetAutoScale(c.autoScale);
    TScale scale;
    Place(scale, sclBottom, &channel, 400, 41);
    EXPECT_EQ(MajorTexts(scale), c.texts);
}

INSTANTIATE_TEST_SUITE_P(Scale, ScaleLabelTest,
                         ::testing::Values(LabelCase{"Linear",
                                                     0,
                                                     100,
                                                     25,
                                                     tscNone,
                                                     false,
                                                     false,
                                                     {QStringLiteral("0"), QStringLiteral("25"), QStringLiteral("50"),
                                                      QStringLiteral("75"), QStringLiteral("100")}},
                                           LabelCase{"Logarithmic",
                                                     -1,
                                                     1,
                                                     1,
                                                     tscNone,
                                                     true,
                                                     false,
                                                     {QStringLiteral("0.1"), QStringLiteral("1"), QStringLiteral("10")}},
                                           // Minutes without seconds when the step is a minute or more.
                                           LabelCase{"MinutesOver600s",
                                                     0,
                                                     600,
                                                     1,
                                                     tscMin,
                                                     false,
                                                     true,
                                                     {QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("10")}},
                                           LabelCase{"MinutesOver60s",
                                                     0,
                                                     60,
                                                     1,
                                                     tscMin,
                                                     false,
                                                     true,
                                                     {QStringLiteral("0:00"), QStringLiteral("0:30"),
                                                      QStringLiteral("1:00")}},
                                           LabelCase{"Milliseconds",
                                                     0,
                                                     0.1,
                                                     0.025,
                                                     tscMilliSec,
                                                     false,
                                                     false,
                                                     {QStringLiteral("0"), QStringLiteral("25"), QStringLiteral("50"),
                                                      QStringLiteral("75"), QStringLiteral("100")}}),
                         [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(ScaleFixture, ZoomShowsThePartAndReplans)
{
    TChannel channel;
    TScale scale;
    Place(scale, sclBottom, &channel);
    int notified = 0;
    TObject listener;
    scale.RegisterChangedEvent(&listener, [&](TObject *sender, TChangedFlag kind) {
        EXPECT_EQ(sender, &scale);
        EXPECT_EQ(kind, chgFormat);
        ++notified;
    });
    EXPECT_FALSE(scale.Zoomed());
    scale.SetZoomMin(0.25);
    scale.SetZoomMax(0.5);
    EXPECT_TRUE(scale.Zoomed());
    EXPECT_EQ(notified, 2);
    EXPECT_EQ(scale.ValueToPixel(25), 0);
    EXPECT_EQ(scale.ValueToPixel(50), 400);
    EXPECT_DOUBLE_EQ(scale.PixelToValue(200), 37.5);
    EXPECT_DOUBLE_EQ(scale.TickPlan().Major, 10);
    scale.SetZoomMax(0.5); // unchanged: nothing to tell
    EXPECT_EQ(notified, 2);
    scale.SetZoomMin(std::nan(""));
    scale.SetZoomMax(7);
    EXPECT_EQ(scale.ZoomMin(), 0);
    EXPECT_EQ(scale.ZoomMax(), 1);
    EXPECT_FALSE(scale.Zoomed());
}

TEST_F(ScaleFixture, MarginsNarrowTheAxis)
{
    TChannel channel;
    TScale scale;
    Place(scale, sclBottom, &channel, 481, 41);
    scale.Margin().SetLeft(80);
    EXPECT_DOUBLE_EQ(scale.Transform().Factor, 4.0);
    EXPECT_EQ(scale.ValueToPixel(100), 400);
    scale.Margin().SetRight(-5);
    EXPECT_EQ(scale.Margin().Right(), 0);

    TScale vertical;

    Place(vertical, sclLeft, &channel, 80, 241);
    vertical.Margin().SetTop(20);
    vertical.Margin().SetBottom(20);
    EXPECT_EQ(vertical.ValueToPixel(100), 0);
    EXPECT_EQ(vertical.ValueToPixel(0), 200);
}

TEST_F(ScaleFixture, FollowsItsChannel)
{
    auto channel = std::make_unique<TChannel>();
    TScale scale;
    Place(scale, sclBottom, channel.get());
    std::vector<TChangedFlag> kinds;
    TObject listener;
    scale.RegisterChangedEvent(&listener, [&](TObject *, TChangedFlag kind) { kinds.push_back(kind); });

    channel->SetMax(200);
    EXPECT_EQ(scale.ValueToPixel(200), 400);
    channel->SetSymbol(QStringLiteral("U"));
    channel->SetValueAt(0, 5); // values do not change a scale
    EXPECT_EQ(kinds, (std::vector<TChangedFlag>{chgFormat, chgFormat}));

    channel.reset();
    EXPECT_EQ(scale.Channel(), nullptr);
    EXPECT_FALSE(scale.Transform().Valid());
    EXPECT_EQ(scale.ValueToPixel(50), 0);
    EXPECT_EQ(kinds.back(), chgFormat);

    // A destroyed scale says so to its listeners.
    auto gone = std::make_unique<TScale>();
    bool destroyed = false;
    gone->RegisterChangedEvent(&listener, [&](TObject *, TChangedFlag kind) { destroyed = kind == chgDestroyed; });
    gone.reset();
    EXPECT_TRUE(destroyed);
}

// ---------------------------------------------------------------------------
// Drawing

QImage Render(TScale &scale, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(scale.font());
    scale.Draw(painter, width, height);
    return image;
}

bool IsInk(QRgb pixel)
{
    return qGray(pixel) < 128;
}

struct TickPixel
{
    int along;  // position along the axis
    int across; // distance from the axis line
    bool ink;
};

struct DrawCase
{
    const char *name;
    TScaleKind kind;
    double scaleStep;
    bool symmetric;
    std::vector<TickPixel> pixels;
};

void PrintTo(const DrawCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScaleDrawTest : public ScaleCaseTest<DrawCase>
{};

// A 401-pixel axis over 0 ... 100: 4 pixels per unit.
TEST_P(ScaleDrawTest, DrawsTicksWhereTheTransformSays)
{
    const DrawCase &c = GetParam();
    TChannel channel;
    channel.SetScale(c.scaleStep);
    TScale scale;
    scale.SetKind(c.kind);
    const bool horizontal = IsHorizontalScaleKind(c.kind);
    const int width = horizontal ? 401 : 80;
    const int height = horizontal ? 41 : 401;
    scale.resize(width, height);
    scale.SetChannel(&channel);
    scale.SetSymmetric(c.symmetric);
    scale.SetLength(12);
    const QImage image = Render(scale, width, height);
    for (const TickPixel &p : c.pixels) {
        int x = 0, y = 0;
        switch (c.kind) {
        case sclBottom:
            x = p.along;
            y = p.across;
            break;
        case sclTop:
            x = p.along;
            y = height - 1 - p.across;
            break;
        case sclLeft:
            x = width - 1 - p.across;
            y = 400 - p.along;
            break;
        case sclRight:
            x = p.across;
            y = 400 - p.along;
            break;
        }
        EXPECT_EQ(IsInk(image.pixel(x, y)), p.ink) << "at " << x << "," << y;
    }
}

// Major ticks are 12 pixels long, minor ones of a 25 step (per 5) 8, tenth
// ones of a 10 step 4, mid ones 8; minor ticks 4 pixels apart are left out.
const std::vector<TickPixel> kScale25 = {{0, 0, true},    {10, 0, true},                    // axis line
                                         {100, 10, true}, {400, 10, true}, {200, 10, true}, // major ticks 25 apart
                                         {20, 6, true},   {20, 10, false},                  // minor tick at 5
                                         {10, 6, false},  {110, 6, false}};                 // nothing between ticks
const std::vector<TickPixel> kScale10 = {{40, 10, true},
                                         {20, 6, true},
                                         {20, 10, false}, // major at 10, mid at 5
                                         {4, 2, false},
                                         {8, 2, false}}; // 1-unit ticks are too close
const std::vector<TickPixel> kSymmetric = {
    // Min in the middle; the mirrored half carries the same ticks.
    {200, 10, true}, {300, 10, true}, {400, 10, true}, {100, 10, true},
    {0, 10, true},   {250, 10, true}, {150, 10, true}};

INSTANTIATE_TEST_SUITE_P(Scale, ScaleDrawTest,
                         ::testing::Values(DrawCase{"Bottom25", sclBottom, 25, false, kScale25},
                                           DrawCase{"Top25", sclTop, 25, false, kScale25},
                                           DrawCase{"Left25", sclLeft, 25, false, kScale25},
                                           DrawCase{"Right25", sclRight, 25, false, kScale25},
                                           DrawCase{"Bottom10", sclBottom, 10, false, kScale10},
                                           DrawCase{"Left10", sclLeft, 10, false, kScale10},
                                           DrawCase{"BottomSymmetric", sclBottom, 25, true, kSymmetric}),
                         [](const auto &tested) { return std::string(tested.param.name); });

// Rows of the image that hold ink between x0 and x1.
int InkRows(const QImage &image, int x0, int x1, int y0, int y1)
{
    int rows = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = std::max(0, x0); x <= std::min(image.width() - 1, x1); ++x)
            if (IsInk(image.pixel(x, y))) {
                ++rows;
                break;
            }
    return rows;
}

TEST_F(ScaleFixture, NumbersSitUnderTheirTicks)
{
    TChannel channel;
    TScale scale;
    Place(scale, sclBottom, &channel);
    scale.SetLength(6);
    const QImage image = Render(scale, 401, 41);
    // Text below the major ticks at 25 and 50, none halfway between them.
    EXPECT_GT(InkRows(image, 95, 105, 8, 40), 3);
    EXPECT_GT(InkRows(image, 192, 208, 8, 40), 3);
    EXPECT_EQ(InkRows(image, 140, 160, 8, 40), 0);
    // The last number is kept inside the control.
    EXPECT_GT(InkRows(image, 380, 399, 8, 40), 3);
    EXPECT_FALSE(IsInk(image.pixel(400, 20)));
}

TEST_F(ScaleFixture, ZoomedScaleNumbersMidTicks)
{
    TChannel channel;
    TScale scale;
    Place(scale, sclBottom, &channel);
    scale.SetLength(6);
    scale.SetZoomMin(0.25);
    scale.SetZoomMax(0.5);
    // 16 pixels per unit: majors at 30, 40, 50; the mid tick 35 is numbered.
    const int mid = scale.ValueToPixel(35);
    EXPECT_EQ(mid, 160);
    const QImage image = Render(scale, 401, 41);
    EXPECT_GT(InkRows(image, mid - 8, mid + 8, 8, 40), 3);
    // Tenth ticks 16 pixels apart are drawn, 2 pixels long.
    EXPECT_TRUE(IsInk(image.pixel(scale.ValueToPixel(31), 1)));
    EXPECT_FALSE(IsInk(image.pixel(scale.ValueToPixel(31), 4)));
}

QColor PixelColor(const QImage &image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

TEST_F(ScaleFixture, CaptionInTheChannelsColour)
{
    TChannel channel;
    channel.SetSymbol(QStringLiteral("U"));
    channel.SetUnits(QStringLiteral("kV"));
    channel.SetColor(Qt::red);
    auto redPixels = [](const QImage &image, QRect area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = PixelColor(image, x, y);
                if (c.red() > 150 && c.green() < 100 && c.blue() < 100)
                    ++count;
            }
        return count;
    };

    TScale bottom;

    Place(bottom, sclBottom, &channel);
    EXPECT_EQ(redPixels(Render(bottom, 401, 41), QRect(0, 0, 401, 41)), 0);
    bottom.SetSymbolUnit(true);
    const QImage withCaption = Render(bottom, 401, 41);
    EXPECT_GT(redPixels(withCaption, QRect(300, 0, 101, 41)), 10); // right-aligned
    EXPECT_EQ(redPixels(withCaption, QRect(0, 0, 200, 41)), 0);
    // With long ticks the number 100 would run into the caption and is left out.
    bottom.SetLength(25);
    const QImage longTicks = Render(bottom, 401, 41);
    bottom.SetSymbolUnit(false);
    const QImage plain = Render(bottom, 401, 41);
    const int captionTop = 41 - QFontMetrics(bottom.font()).height();
    EXPECT_GT(InkRows(plain, 380, 399, captionTop, 40), 0);
    bool blackUnderCaption = false;
    for (int y = captionTop; y < 41; ++y)
        for (int x = 380; x < 400; ++x)
            blackUnderCaption = blackUnderCaption || qGray(longTicks.pixel(x, y)) < 60;
    EXPECT_FALSE(blackUnderCaption);

    TScale left;

    Place(left, sclLeft, &channel, 80, 401);
    left.SetSymbolUnit(true);
    const QImage stacked = Render(left, 80, 401);
    // The fraction bar lies under the symbol, one text height plus 4 down.
    const int bar = QFontMetrics(left.font()).height() + 4;
    EXPECT_EQ(PixelColor(stacked, 2, bar), QColor(Qt::red));
    EXPECT_GT(redPixels(stacked, QRect(0, 0, 40, bar)), 5);           // symbol above
    EXPECT_GT(redPixels(stacked, QRect(0, bar + 1, 40, bar + 1)), 5); // unit below
}

TEST_F(ScaleFixture, NothingWithoutARange)
{
    TChannel channel;
    channel.SetMax(0);
    TScale scale;
    Place(scale, sclBottom, &channel);
    const QImage image = Render(scale, 401, 41);
    EXPECT_EQ(InkRows(image, 0, 400, 0, 40), 0);
    TScale empty;
    EXPECT_EQ(InkRows(Render(empty, 100, 41), 0, 99, 0, 40), 0);
}

// ---------------------------------------------------------------------------
// Grid

struct GridCase
{
    const char *name;
    TScaleKind kind;
    double scaleStep;
    QColor minor;
    std::vector<std::pair<int, QColor>> lines; // pixel along the axis -> colour
};

void PrintTo(const GridCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScaleGridTest : public ::testing::TestWithParam<GridCase>
{};

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kMinor(240, 240, 240);
const QColor kWhite(Qt::white);

TEST_P(ScaleGridTest, DrawsLinesAcrossTheDiagram)
{
    const GridCase &c = GetParam();
    TChannel channel;
    channel.SetScale(c.scaleStep);
    TScale scale;
    scale.SetKind(c.kind);
    const bool horizontal = IsHorizontalScaleKind(c.kind);
    scale.resize(horizontal ? 401 : 80, horizontal ? 41 : 401);
    scale.SetChannel(&channel);
    QImage image(401, 401, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(kSilver);
    scale.DrawGrid(nullptr, painter, c.minor, 401, 401);
    painter.end();
    for (const auto &[along, colour] : c.lines) {
        const int value = along; // 4 pixels per unit
        const int p = scale.ValueToPixel(value / 4.0);
        for (int across : {0, 200, 400}) {
            const int x = horizontal ? p : across;
            const int y = horizontal ? across : p;
            EXPECT_EQ(PixelColor(image, x, y), colour) << "line at " << p << " across " << across;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scale, ScaleGridTest,
    ::testing::Values(
        // Minor steps of 20 pixels get light lines, majors the pen's colour.
        GridCase{"Minor", sclBottom, 25, kMinor, {{0, kSilver}, {100, kSilver}, {20, kMinor}, {40, kMinor}, {10, kWhite}}},
        GridCase{"WhiteMeansNoMinorGrid", sclBottom, 25, kWhite, {{100, kSilver}, {20, kWhite}}},
        // Tenth steps of 4 pixels are too close; mid lines count as major.
        GridCase{"MidLines", sclBottom, 10, kMinor, {{40, kSilver}, {20, kSilver}, {4, kWhite}}},
        GridCase{"Vertical", sclLeft, 25, kMinor, {{0, kSilver}, {400, kSilver}, {20, kMinor}, {10, kWhite}}}),
    [](const auto &tested) { return std::string(tested.param.name); });

TEST_F(ScaleFixture, PolarGridIsCircles)
{
    TChannel channel;
    channel.SetMin(0);
    channel.SetMax(100);
    TScale x, y;
    x.SetKind(sclBottom);
    x.resize(401, 41);
    y.SetKind(sclLeft);
    y.resize(80, 401);
    for (TScale *s : {&x, &y}) {
        s->SetChannel(&channel);
        s->SetSymmetric(true);
    }
    QImage image(401, 401, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    x.DrawGrid(&y, painter, kWhite, 401, 401);
    painter.end();
    // Origin at (200, 200), 2 pixels per unit: the circle of radius 50 passes
    // 100 pixels from it in every direction, and nothing is at the origin.
    for (const QPoint &p : {QPoint(300, 200), QPoint(100, 200), QPoint(200, 100), QPoint(200, 300)})
        EXPECT_TRUE(IsInk(image.pixel(p))) << p.x() << "," << p.y();
    bool diagonal = false; // on the diagonal too, give or take a pixel
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            diagonal = diagonal || IsInk(image.pixel(271 + dx, 129 + dy));
    EXPECT_TRUE(diagonal);
    EXPECT_FALSE(IsInk(image.pixel(200, 200)));
    EXPECT_FALSE(IsInk(image.pixel(200 + 75, 200)));
}

// ---------------------------------------------------------------------------
// Automatic margins

class ScaleMarginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        panel.resize(600, 400);
        left = new TScale(&panel);
        left->SetKind(sclLeft);
        left->setGeometry(0, 0, 80, 359);
        bottom = new TScale(&panel);
        bottom->SetKind(sclBottom);
        bottom->setGeometry(0, 359, 600, 41);
        left->SetAutoMargin(true);
        bottom->SetAutoMargin(true);
        // Hidden widgets hear of their resizes only when shown.
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }

    QWidget panel;
    TScale *left = nullptr;
    TScale *bottom = nullptr;
};

TEST_F(ScaleMarginTest, BottomAxisStartsWhereTheLeftScaleEnds)
{
    EXPECT_EQ(bottom->Margin().Left(), 80);
    EXPECT_EQ(bottom->Margin().Right(), 0);
    EXPECT_EQ(left->Margin().Top(), 0);
    EXPECT_EQ(left->Margin().Bottom(), 0);

    left->resize(100, 359);
    EXPECT_EQ(bottom->Margin().Left(), 100);
    // Room for the diagram's scroll bar at the far ends.
    bottom->Margin().SetScrollerAdjust(16);
    EXPECT_EQ(bottom->Margin().Right(), 16);
    left->Margin().SetScrollerAdjust(16);
    EXPECT_EQ(left->Margin().Bottom(), 16);
}

TEST_F(ScaleMarginTest, RemovingTheLeftScaleResetsTheMargin)
{
    delete left;
    EXPECT_EQ(bottom->Margin().Left(), 0);
}

TEST_F(ScaleMarginTest, LeavingByKindOrVisibilityResetsTheMargin)
{
    left->SetKind(sclRight);
    EXPECT_EQ(bottom->Margin().Left(), 0);
    // Now a right scale beside the start of the bottom scale.
    EXPECT_EQ(bottom->Margin().Right(), 0 + 600 - 0);
    left->SetKind(sclLeft);
    EXPECT_EQ(bottom->Margin().Left(), 80);
    EXPECT_EQ(bottom->Margin().Right(), 0);
    left->hide();
    EXPECT_EQ(bottom->Margin().Left(), 0);
    left->show();
    EXPECT_EQ(bottom->Margin().Left(), 80);
}

TEST_F(ScaleMarginTest, SwitchingAutoMarginOffClearsTheMargins)
{
    bottom->SetAutoMargin(false);
    EXPECT_EQ(bottom->Margin().Left(), 0);
    left->resize(120, 359);
    EXPECT_EQ(bottom->Margin().Left(), 0);
    TScaleMargin copy;
    copy.SetLeft(7);
    copy.SetScrollerAdjust(9);
    int changes = 0;
    TScaleMargin target;
    target.OnChange = [&](TScaleMargin *) { ++changes; };
    target.Assign(copy);
    target.Assign(copy);
    EXPECT_EQ(target.Left(), 7);
    EXPECT_EQ(target.ScrollerAdjust(), 0);
    EXPECT_EQ(changes, 1);
}

// ---------------------------------------------------------------------------
// Panning by dragging

// Hidden: the scale disappears under the held button (rulers switched off).
// ReleaseLost: the button comes up over another window, which took the mouse
// meanwhile (a message box): the scale never sees the release itself.
// Blocked: a modal window opens while the button is held.
enum class DragEnd { Drop, ReleaseOutside, Escape, Hidden, ReleaseLost, Blocked };

struct PanCase
{
    const char *name;
    TScaleKind kind;
    bool symmetric;
    QPoint from, to;
    DragEnd end;
    double liveMin;  // Min while the mouse is held
    double min, max; // the range after the drag
};

void PrintTo(const PanCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScalePanTest : public ::testing::TestWithParam<PanCase>
{};

TEST_P(ScalePanTest, PansAndNotifiesOnce)
{
    const PanCase &c = GetParam();
    TChannel channel;
    // Bounds that are no binary fractions: restoring must be exact.
    channel.SetMin(0.1);
    channel.SetMax(100.1);
    TScale scale;
    scale.SetKind(c.kind);
    scale.SetSymmetric(c.symmetric);
    if (IsHorizontalScaleKind(c.kind))
        scale.resize(401, 41);
    else
        scale.resize(80, 401);
    scale.SetChannel(&channel);
    scale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scale));

    std::vector<TChangedFlag> channelKinds, scaleKinds;
    TObject listener;
    channel.SetListener(&listener, [&](TObject *, TChangedFlag kind) { channelKinds.push_back(kind); });
    scale.RegisterChangedEvent(&listener, [&](TObject *, TChangedFlag kind) { scaleKinds.push_back(kind); });

    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, c.from);
    EXPECT_TRUE(scale.Dragging());
    QTest::mouseMove(&scale, c.to);
    // Live: the range moves with the mouse, and nobody is told yet.
    EXPECT_NEAR(channel.Min(), c.liveMin, 1e-9);
    EXPECT_TRUE(channelKinds.empty());
    EXPECT_TRUE(scaleKinds.empty());

    switch (c.end) {
    case DragEnd::Drop: QTest::mouseRelease(&scale, Qt::LeftButton, Qt::NoModifier, c.to); break;
    case DragEnd::ReleaseOutside:
        QTest::mouseMove(&scale, QPoint(-30, -30));
        QTest::mouseRelease(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(-30, -30));
        break;
    case DragEnd::Escape:
        QTest::keyClick(&scale, Qt::Key_Escape);
        QTest::mouseRelease(&scale, Qt::LeftButton, Qt::NoModifier, c.to);
        break;
    case DragEnd::Hidden: scale.hide(); break;
    case DragEnd::ReleaseLost: {
        QWidget other;
        other.resize(50, 50);
        other.show();
        QTest::mouseRelease(&other, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        break;
    }
    case DragEnd::Blocked: {
        QWidget box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        QApplication::processEvents();
        break;
    }
    }
    EXPECT_FALSE(scale.Dragging());
    EXPECT_NEAR(channel.Min(), c.min, 1e-9);
    EXPECT_NEAR(channel.Max(), c.max, 1e-9);
    if (c.end != DragEnd::Drop) {
        EXPECT_EQ(channel.Min(), 0.1);
        EXPECT_EQ(channel.Max(), 100.1);
    }
    EXPECT_EQ(channelKinds, std::vector<TChangedFlag>{chgFormat});
    EXPECT_EQ(scaleKinds, std::vector<TChangedFlag>{chgFormat});
    EXPECT_EQ(channel.UpdateCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Scale, ScalePanTest,
    ::testing::Values(
        // 4 pixels per unit: 50 pixels to the right show 12.5 units less.
        PanCase{"DropRight", sclBottom, false, {100, 20}, {150, 20}, DragEnd::Drop, 0.1 - 12.5, 0.1 - 12.5, 100.1 - 12.5},
        PanCase{"EscapeRestores", sclBottom, false, {100, 20}, {150, 20}, DragEnd::Escape, 0.1 - 12.5, 0.1, 100.1},
        PanCase{"ReleaseElsewhereRestores", sclBottom, false, {100, 20}, {150, 20}, DragEnd::ReleaseOutside, 0.1 - 12.5, 0.1, 100.1},
        PanCase{"HidingRestores", sclBottom, false, {100, 20}, {150, 20}, DragEnd::Hidden, 0.1 - 12.5, 0.1, 100.1},
        PanCase{"LostReleaseRestores", sclBottom, false, {100, 20}, {150, 20}, DragEnd::ReleaseLost, 0.1 - 12.5, 0.1, 100.1},
        PanCase{"ModalWindowRestores", sclBottom, false, {100, 20}, {150, 20}, DragEnd::Blocked, 0.1 - 12.5, 0.1, 100.1},
        // Downward on a vertical scale shows higher values.
        PanCase{"DropDown", sclLeft, false, {40, 100}, {40, 140}, DragEnd::Drop, 0.1 + 10, 0.1 + 10, 100.1 + 10},
        PanCase{"VerticalEscape", sclLeft, false, {40, 100}, {40, 140}, DragEnd::Escape, 0.1 + 10, 0.1, 100.1},
        // In the mirrored half of a symmetric scale the drag runs reversed:
        // 2 pixels per unit, 50 pixels to the right.
        PanCase{"MirroredHalf", sclBottom, true, {100, 20}, {150, 20}, DragEnd::Drop, 0.1 + 25, 0.1 + 25, 100.1 + 25}),
    [](const auto &tested) { return std::string(tested.param.name); });

TEST(ScalePan, ChannelDestroyedWhileDragging)
{
    auto channel = std::make_unique<TChannel>();
    TScale scale;
    Place(scale, sclBottom, channel.get());
    scale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scale));
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    ASSERT_TRUE(scale.Dragging());
    channel.reset();
    EXPECT_FALSE(scale.Dragging());
    EXPECT_EQ(scale.Channel(), nullptr);
    QTest::mouseMove(&scale, QPoint(150, 20));
    QTest::mouseRelease(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(150, 20));
    EXPECT_FALSE(scale.Dragging());
}

TEST(ScalePan, NoDragWithoutAChannel)
{
    TScale scale;
    scale.SetKind(sclBottom);
    scale.resize(401, 41);
    scale.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&scale));
    QTest::mousePress(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
    EXPECT_FALSE(scale.Dragging());
    QTest::mouseRelease(&scale, Qt::LeftButton, Qt::NoModifier, QPoint(100, 20));
}

} // namespace
