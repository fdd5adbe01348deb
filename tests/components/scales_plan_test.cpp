// Transform and tick arithmetic of the scales, without a widget.
#include "components/Scales.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct TransformCase
{
    const char *name;
    TScaleRange range;
    bool vertical;
    int usable;
    double factor;
    double offset;
    double scroll;
    std::vector<std::pair<double, int>> pixels; // value -> pixel
};

void PrintTo(const TransformCase &c, std::ostream *os)
{
    *os << c.name;
}

class ScaleTransformTest : public ::testing::TestWithParam<TransformCase>
{};

TEST_P(ScaleTransformTest, MapsValuesToPixels)
{
    const TransformCase &c = GetParam();
    const TScaleTransform t = ComputeScaleTransform(c.range, c.vertical, c.usable);
    EXPECT_DOUBLE_EQ(t.Factor, c.factor);
    EXPECT_DOUBLE_EQ(t.Offset, c.offset);
    EXPECT_DOUBLE_EQ(t.Scroll, c.scroll);
    for (const auto &[value, pixel] : c.pixels) {
        EXPECT_EQ(t.ValueToPixel(value), pixel) << "value " << value;
        if (t.Valid() && std::abs(pixel) < 32000) {
            EXPECT_NEAR(t.PixelToValue(pixel), value, 0.5 / std::abs(t.Factor)) << "pixel " << pixel;
        } else if (!t.Valid()) {
            EXPECT_EQ(t.PixelToValue(pixel), 0.0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scale, ScaleTransformTest,
    ::testing::Values(
        TransformCase{"Horizontal", {0, 100, 0, 1, false}, false, 400, 4, 0, 0, {{0, 0}, {25, 100}, {100, 400}}},
        TransformCase{"HorizontalOffset", {-50, 50, 0, 1, false}, false, 200, 2, 100, 0, {{-50, 0}, {0, 100}, {50, 200}}},
        TransformCase{"VerticalGrowsUpward", {0, 100, 0, 1, false}, true, 200, -2, 200, 0, {{100, 0}, {0, 200}, {25, 150}}},
        // 25 ... 50 visible: 16 pixels per unit, scrolled by a whole plot width.
        TransformCase{"ZoomedQuarter", {0, 100, 0.25, 0.5, false}, false, 400, 16, 0, 400, {{25, 0}, {50, 400}, {30, 80}}},
        TransformCase{"VerticalZoomedLowerHalf", {0, 100, 0, 0.5, false}, true, 200, -4, 400, 200, {{50, 0}, {0, 200}}},
        // Mirrored around Min: Min in the middle, Max at the end, 2 Min - Max at the start.
        TransformCase{"Symmetric", {0, 100, 0, 1, true}, false, 400, 2, 200, 0, {{0, 200}, {100, 400}, {-100, 0}}},
        TransformCase{"SymmetricVertical", {10, 110, 0, 1, true}, true, 400, -2, 220, 0, {{10, 200}, {110, 0}, {-90, 400}}},
        TransformCase{"EmptyRange", {5, 5, 0, 1, false}, false, 400, 0, 0, 0, {{5, 0}, {100, 0}}},
        TransformCase{"NoRoom", {0, 100, 0, 1, false}, false, 0, 0, 0, 0, {{50, 0}}},
        TransformCase{"NoZoomSpan", {0, 100, 0.5, 0.5, false}, true, 300, 0, 0, 0, {{50, 0}}},
        // A deep zoom: pixels stay inside what a drawing device can take.
        TransformCase{"PixelLimits",
                      {0, 100, 0.5, 0.5 + 0x1p-30, false},
                      false,
                      400,
                      0x1p32,
                      0,
                      400 * 0x1p29,
                      {{50, 0}, {100, 32000}, {0, -32000}}}),
    [](const auto &tested) { return std::string(tested.param.name); });

TEST(ScaleTransform, NotANumberMapsToZero)
{
    const TScaleTransform t = ComputeScaleTransform({0, 100, 0, 1, false}, false, 400);
    EXPECT_EQ(t.ValueToPixel(std::nan("")), 0);
    EXPECT_EQ(t.ValueToPixel(1e300), 32000);
}

// ---------------------------------------------------------------------------

struct PlanCase
{
    const char *name;
    TScaleRange range;
    TTickSettings settings;
    double major;
    double minor;
    std::vector<double> ticks;  // positions of all ticks, in order (empty: not checked)
    std::vector<double> majors; // positions of the major ticks
    int count;                  // expected Count (-2: not checked)
};

void PrintTo(const PlanCase &c, std::ostream *os)
{
    *os << c.name;
}

class TickPlanTest : public ::testing::TestWithParam<PlanCase>
{};

TEST_P(TickPlanTest, PlansTicks)
{
    const PlanCase &c = GetParam();
    const TTickPlan plan = PlanTicks(c.range, c.settings);
    ASSERT_FALSE(plan.Empty());
    EXPECT_NEAR(plan.Major, c.major, 1e-9 * std::abs(c.major));
    EXPECT_NEAR(plan.Minor, c.minor, 1e-9 * std::abs(c.minor));
    if (c.count != -2) {
        EXPECT_EQ(plan.Count, c.count);
    }
    std::vector<double> majors;
    for (int i = 0; i <= plan.Count; ++i) {
        if (plan.IsMajor(i))
            majors.push_back(plan.Position(i));
        if (!c.ticks.empty() && i < static_cast<int>(c.ticks.size())) {
            EXPECT_NEAR(plan.Position(i), c.ticks[i], 1e-9) << "tick " << i;
        }
    }
    if (!c.ticks.empty()) {
        EXPECT_EQ(plan.Count + 1, static_cast<int>(c.ticks.size()));
    }
    if (c.majors.empty())
        return;
    ASSERT_EQ(majors.size(), c.majors.size());
    for (size_t i = 0; i < majors.size(); ++i)
        EXPECT_NEAR(majors[i], c.majors[i], 1e-9 * std::max(1.0, std::abs(c.majors[i]))) << "major " << i;
}

std::vector<double> LogDecadeTicks()
{
    std::vector<double> ticks;
    for (int n = -1; n < 1; ++n)
        for (double k : {1, 2, 2, 3, 4, 5, 6, 7, 8, 9})
            ticks.push_back(n + std::log10(k));
    ticks.push_back(1.0);
    return ticks;
}

INSTANTIATE_TEST_SUITE_P(
    Scale, TickPlanTest,
    ::testing::Values(
        PlanCase{"Scale25", {0, 100}, {25, 1, false, 400}, 25, 5, {}, {0, 25, 50, 75, 100}, 20},
        PlanCase{"Scale10", {0, 100}, {10, 1, false, 400}, 10, 1, {}, {0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}, 100},
        // The plan starts from the channel's Scale and only refines it.
        PlanCase{"ScaleTooWide", {0, 3}, {25, 1, false, 0}, 1, 0.1, {}, {0, 1, 2, 3}, 30},
        PlanCase{"AcrossZero", {-50, 50}, {25, 1, false, 400}, 25, 5, {}, {-50, -25, 0, 25, 50}, 20},
        PlanCase{"Reversed", {100, 0}, {25, 1, false, 400}, -25, -5, {}, {100, 75, 50, 25, 0}, 20},
        PlanCase{"Logarithmic", {-1, 1}, {1, 1, true, 400}, 1, 0.1, LogDecadeTicks(), {-1, 0, 1}, 20},
        PlanCase{"MinutesOver600s", {0, 600}, {300, 60, false, 400}, 300, 60, {}, {0, 300, 600}, 10},
        PlanCase{"MinutesOver60s", {0, 60}, {30, 60, false, 400}, 30, 6, {}, {0, 30, 60}, 10},
        // Zoomed to 25 ... 50: the step is refined to 10 with mid ticks at 25, 35, 45.
        PlanCase{"Zoomed",
                 {0, 100, 0.25, 0.5},
                 {25, 1, false, 400},
                 10,
                 1,
                 {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                  38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50},
                 {30, 40, 50},
                 25},
        PlanCase{"Symmetric", {0, 100, 0, 1, true}, {25, 1, false, 400}, 25, 5, {}, {0, 25, 50, 75, 100}, 20},
        // A Scale far too fine for the range is coarsened, never millions of ticks.
        PlanCase{"TinyScale", {0, 1e6}, {1e-3, 1, false, 400}, 10000, 1000, {}, {}, -2}),
    [](const auto &tested) { return std::string(tested.param.name); });

TEST(TickPlan, MidTicksLieHalfwayBetweenMajorTicks)
{
    const TTickPlan plan = PlanTicks({0, 100, 0.25, 0.5}, {25, 1, false, 400});
    std::vector<double> mids;
    for (int i = 0; i <= plan.Count; ++i)
        if (plan.IsMid(i))
            mids.push_back(plan.Position(i));
    EXPECT_EQ(mids, (std::vector<double>{25, 35, 45}));
}

TEST(TickPlan, TinyScaleStaysReadable)
{
    const TTickPlan plan = PlanTicks({0, 1e6}, {1e-3, 1, false, 400});
    ASSERT_FALSE(plan.Empty());
    EXPECT_LE(plan.Count, 10001);
    EXPECT_GE(plan.Major, 1e6 / 1000);
}

TEST(TickPlan, LogarithmicPlanStaysInsideTheRange)
{
    // The last two span thousands of decades (exponents typed in as counts):
    // their plans stay a few thousand ticks on whole exponents instead of
    // tenth steps through every decade, which took seconds to draw.
    for (const auto &[lo, hi] :
         std::vector<std::pair<double, double>>{{-1, 1}, {0, 3.1501}, {-0.0001, 2.2}, {-2.5, -0.5}, {-1, 2000}, {-1e8, 1e8}}) {
        const TTickPlan plan = PlanTicks({lo, hi}, {1, 1, true, 300});
        ASSERT_FALSE(plan.Empty()) << lo << " " << hi;
        EXPECT_LE(plan.Count, 11000) << lo << " " << hi;
        for (int i = 0; hi - lo > 1000 && i <= plan.Count; ++i) {
            if (plan.IsMajor(i)) {
                EXPECT_EQ(plan.Position(i), std::nearbyint(plan.Position(i))) << lo << " " << hi;
            }
        }
        EXPECT_GE(plan.Position(0), lo - 1e-10) << lo << " " << hi;
        EXPECT_LE(plan.Position(plan.Count), hi + 1e-10) << lo << " " << hi;
        for (int i = 1; i <= plan.Count; ++i)
            EXPECT_GE(plan.Position(i), plan.Position(i - 1)) << "ticks run upward";
    }
}

TEST(TickPlan, HundredthStepsOfALogarithmicDecade)
{
    struct
    {
        double value;
        double position;
    } const cases[] = {{0.0, 0.0},
                       {0.05, std::log10(1.5)},
                       {0.15, std::log10(1.5)},
                       {0.2, std::log10(2.0)},
                       {0.57, std::log10(5.7)},
                       {1.0, 1.0},
                       {-0.95, -1 + std::log10(1.5)}};
    for (const auto &c : cases)
        EXPECT_NEAR(LogTickPosition(c.value, 0.01), c.position, 1e-12) << c.value;
    EXPECT_EQ(LogTickPosition(0.37, 0.05), 0.37);
}

TEST(TickPlan, EmptyAndUndefinedRanges)
{
    EXPECT_TRUE(PlanTicks({0, std::nan("")}, {25, 1, false, 400}).Empty());
    EXPECT_TRUE(PlanTicks({0, INFINITY}, {25, 1, false, 400}).Empty());
    const TTickPlan flat = PlanTicks({5, 5}, {25, 1, false, 400});
    EXPECT_LE(flat.Count, 1);
}

} // namespace
