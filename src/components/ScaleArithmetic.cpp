// The arithmetic of a scale, without the widget: the transform between
// values and pixels, and the plan of its ticks.
#include "components/Scales.h"

#include "common/NumberText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Tick arithmetic works on values that are rounded images of decimal steps;
// these factors keep a value that is a hair below a step on the step.
constexpr double kStepTolerance = 1.0000001;
constexpr double kRangeTolerance = TTickPlan::RangeTolerance;
// A logarithmic plan never leaves the channel's range by more than this.
constexpr double kLogTolerance = 1e-10;
// More labelled steps than this are no scale a person reads; a tiny Scale on
// a wide range is coarsened instead of drawing millions of ticks.
constexpr double kMaxMajorSteps = 1000.0;
// Tenth steps through the decades of a logarithmic scale only up to this many
// ticks (a thousand decades).
constexpr double kMaxLogTicks = 10000.0;

bool Near(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

} // namespace

// ---------------------------------------------------------------------------
// Transform
// ---------------------------------------------------------------------------

double TScaleTransform::PixelToValue(double pixel) const
{
    if (Factor == 0.0)
        return 0.0;
    return (Scroll + pixel - Offset) / Factor;
}

TScaleTransform ComputeScaleTransform(const TScaleRange &range, bool vertical, int usable)
{
    TScaleTransform t;
    const double span = range.ZoomMax - range.ZoomMin;
    if (usable <= 0 || range.Max == range.Min || !(span > 0.0))
        return t;
    const double c = usable;
    if (!vertical) {
        t.Factor = c / (range.Max - range.Min) / span;
        if (range.Symmetric) {
            t.Factor /= 2.0;
            t.Offset = (range.Max - 2.0 * range.Min) * t.Factor;
        } else {
            t.Offset = -range.Min * t.Factor;
        }
        t.Scroll = span < 1.0 ? std::nearbyint(range.ZoomMin / span * c) : 0.0;
    } else {
        t.Factor = c / (range.Min - range.Max) / span;
        if (range.Symmetric)
            t.Factor /= 2.0;
        t.Offset = -range.Max * t.Factor;
        t.Scroll = span < 1.0 ? std::nearbyint((1.0 - range.ZoomMax) / span * c) : 0.0;
    }
    if (!std::isfinite(t.Factor) || !std::isfinite(t.Offset) || !std::isfinite(t.Scroll) || t.Factor == 0.0)
        return TScaleTransform{};
    return t;
}

// ---------------------------------------------------------------------------
// Tick plan
// ---------------------------------------------------------------------------

double LogTickPosition(double value, double minor)
{
    // The exponents of 1, 2, 2, 3 ... 9: ten tenth steps share nine multiples.
    static const double kTenths[10] = {1, 2, 2, 3, 4, 5, 6, 7, 8, 9};
    if (Near(minor, 0.1)) {
        const long long steps = std::llround(10.0 * value + 10000.0);
        const int k = static_cast<int>(((steps % 10) + 10) % 10);
        const double decade = std::floor(std::nearbyint(10.0 * value - k) / 10.0 + 0.5);
        return decade + std::log10(kTenths[k]);
    }
    if (Near(minor, 0.01)) {
        const long long steps = std::llround(100.0 * value + 10000.0);
        const int k = static_cast<int>(((steps % 100) + 100) % 100);
        const double decade = std::floor(std::nearbyint(100.0 * value - k) / 100.0 + 0.5);
        if (k == 0)
            return decade;
        if (k < 20)
            return decade + std::log10(1.0 + (k % 10) / 10.0);
        return decade + std::log10(k / 10.0);
    }
    return value;
}

double TTickPlan::Position(int i) const
{
    const double v = Value(i);
    return Log ? LogTickPosition(v, Minor) : v;
}

TTickPlan PlanTicks(const TScaleRange &range, const TTickSettings &settings)
{
    TTickPlan plan;
    plan.Log = settings.Log;
    const double f = settings.TimeFactor > 0.0 && std::isfinite(settings.TimeFactor) ? settings.TimeFactor : 1.0;
    const double width = range.Max - range.Min;
    const double span = range.ZoomMax - range.ZoomMin;

    // The visible part, widened by about one pixel on each side so that a
    // tick on the edge is not lost to rounding.
    double lo = range.Min;
    double hi = range.Max;
    if (settings.Extent > 0) {
        if (range.Symmetric) {
            hi += 2.0 * span * width / settings.Extent;
        } else {
            const double b = span * width / settings.Extent;
            hi = range.Min + range.ZoomMax * width + b;
            lo = range.Min + range.ZoomMin * width - b;
        }
    }
    hi /= f;
    lo /= f;
    if (!std::isfinite(hi) || !std::isfinite(lo))
        return plan;

    double major = range.Symmetric ? ScaleStep(settings.Scale / f, 2.0 * span * hi, 2.0 * span * lo)
                                   : ScaleStep(settings.Scale / f, hi, lo);
    // The walk goes from lo towards hi; a reversed range (Min above Max)
    // walks downward.
    const double dir = major < 0.0 ? -1.0 : 1.0;
    major = std::abs(major);
    if (!std::isfinite(major) || major == 0.0)
        return plan;
    const double extent = std::abs(hi - lo);
    while (extent / major > kMaxMajorSteps)
        major *= 10.0;

    double minor = Decade(major);
    if (major < minor * kStepTolerance)
        minor /= 10.0;
    if (major / minor > std::trunc(major * kStepTolerance / minor) * kStepTolerance)
        minor = major / 5.0; // no whole multiple of its decade, as 25
    if (settings.Log) {
        // One more decade on each side, and one decade per labelled tick.
        hi += dir;
        lo -= dir;
        if ((extent + 2.0) / 0.1 <= kMaxLogTicks) {
            minor = std::min(minor, 0.1);
            if (std::llround(major / minor) != 10)
                major = 10.0 * minor;
        } else {
            // Over thousands of decades the steps through each decade would
            // be millions of ticks that no pixel can show: the ticks stay on
            // whole exponents of the linear plan instead.
            major = std::max(1.0, std::nearbyint(major));
            minor = std::max(1.0, std::nearbyint(minor));
            if (std::fmod(major, minor) != 0.0)
                minor = 1.0;
        }
    }
    if (!(minor > 0.0) || !std::isfinite(minor))
        return plan;

    const double tol = std::abs(lo) * kRangeTolerance;
    const double m = dir * minor;
    const double M = dir * major;
    // First minor and first major tick not before lo (in walking direction).
    auto before = [&](double v) { return dir > 0 ? v < lo - tol : v > lo + tol; };
    double first = std::trunc(lo * kStepTolerance / minor) * minor;
    if (before(first))
        first += m;
    else if (!before(first - m))
        first -= m;
    double firstMajor = std::trunc(lo * kStepTolerance / major) * major;
    if (before(firstMajor))
        firstMajor += M;

    plan.Per = std::max(1, static_cast<int>(std::llround(major / minor)));
    plan.Phase = plan.Per - static_cast<int>(std::llround((firstMajor - first) / m));
    plan.Phase = ((plan.Phase % plan.Per) + plan.Per) % plan.Per;
    const double count = std::floor((hi - first) * kStepTolerance / m);
    plan.Count = count > std::numeric_limits<int>::max() / 2.0 ? -1 : static_cast<int>(count);
    plan.Minor = m * f;
    plan.First = first * f;
    plan.Major = M * f;

    if (settings.Log && !plan.Empty()) {
        // Drop the extra decades again where they leave the channel's range.
        const double low = std::min(range.Min, range.Max) - kLogTolerance;
        const double high = std::max(range.Min, range.Max) + kLogTolerance;
        auto outside = [&](double position) { return position < low || position > high; };
        while (plan.Count > 1 && outside(plan.Position(0))) {
            plan.First += plan.Minor;
            plan.Phase = (plan.Phase + 1) % plan.Per;
            --plan.Count;
        }
        while (plan.Count > 1 && outside(plan.Position(plan.Count)))
            --plan.Count;
    }
    return plan;
}
