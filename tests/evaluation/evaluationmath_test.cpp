// What the range evaluations compute, on channels without a diagram: the
// decisive cases with their texts, and agreement with sums written out here
// from the formulas on irregular data.
#include "channels/Channels.h"
#include "evaluation_core/EvaluationMath.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace {

struct TPoint
{
    std::optional<double> X, Y;
};

class EvaluationMathTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDecimalSeparator(QLatin1Char('.'));
        X.SetSymbol(QStringLiteral("x"));
        Y.SetSymbol(QStringLiteral("y"));
        X.SetMin(0);
        X.SetMax(10);
        Y.SetMin(0);
        Y.SetMax(10);
        X.SetDec(2);
        Y.SetDec(2);
    }
    void Fill(const std::vector<TPoint> &points)
    {
        X.ClearValues();
        Y.ClearValues();
        for (size_t i = 0; i < points.size(); ++i) {
            if (points[i].X)
                X.SetValueAt(int(i), *points[i].X);
            if (points[i].Y)
                Y.SetValueAt(int(i), *points[i].Y);
        }
    }
    TChannel X, Y;
};

std::vector<TPoint> Line(std::initializer_list<std::pair<double, double>> xy)
{
    std::vector<TPoint> points;
    for (auto [x, y] : xy)
        points.push_back({x, y});
    return points;
}

// ------------------------------------------------------------ decisive cases

TEST_F(EvaluationMathTest, TwoPointsGiveSlopeTwoAndTheLabelOfTheFitWithIntercept)
{
    Fill(Line({{1, 2}, {3, 6}}));
    X.SetUnits(QStringLiteral("s"));
    Y.SetUnits(QStringLiteral("m"));
    const TEvaluationResult r = LineFit(ekLineFit, X, Y, 0, 1);
    EXPECT_DOUBLE_EQ(r.A, 2);
    EXPECT_NEAR(r.B, 0, 1e-12);
    // 0.003 * 10 / 10 asks for 3 decimals.
    EXPECT_EQ(r.StatusLine, QStringLiteral("A = 2.000 m/s,   B = 0.00 m   (A*x+B)"));
    EXPECT_EQ(r.Clipboard, QStringLiteral("2.000"));
}

TEST_F(EvaluationMathTest, TheFitOfXOnYPutsTheXInterceptOnTheClipboard)
{
    // x = 0.5 y + 2: the line meets y = 0 at x = 2, its slope dy/dx is 2.
    Fill(Line({{2, 0}, {3, 2}, {4, 4}}));
    const TEvaluationResult r = LineFit(ekXLineFit, X, Y, 2, 0);
    EXPECT_DOUBLE_EQ(r.A, 0.5);
    EXPECT_DOUBLE_EQ(r.B, 2);
    EXPECT_EQ(r.Clipboard, QStringLiteral("2.00"));
    EXPECT_EQ(r.StatusLine, QStringLiteral("A = 2.000,   B = 2.00"));
}

TEST_F(EvaluationMathTest, FitLabelsFollowTheLogarithmicAxes)
{
    struct TCase
    {
        int Kind;
        bool XLog, YLog;
        const char *Label;
    } cases[] = {
        {ekLineFitOrigin, false, false, "(A*x)"},     {ekLineFit, false, false, "(A*x+B)"},
        {ekLineFitOrigin, false, true, "(10^(A*x))"}, {ekLineFit, false, true, "(10^(A*x)*10^B)"},
        {ekLineFitOrigin, true, false, "(A*logx)"},   {ekLineFit, true, false, "(A*logx+B)"},
        {ekLineFitOrigin, true, true, "(x^A)"},       {ekLineFit, true, true, "(x^A*10^B)"},
    };
    for (const TCase &c : cases)
        EXPECT_EQ(LineFitLabel(c.Kind, c.XLog, c.YLog), QLatin1String(c.Label)) << c.Kind << c.XLog << c.YLog;
}

TEST_F(EvaluationMathTest, ALogarithmicYAxisFitsTheDecadesAndShowsNoUnits)
{
    Y.SetLogScale(true);
    Y.SetMin(0);
    Y.SetMax(3);
    X.SetUnits(QStringLiteral("kV"));
    Y.SetUnits(QStringLiteral("1/s"));
    // A non-positive rate on the logarithmic axis is left out, not reported.
    Fill(Line({{1, 10}, {1.5, 0}, {2, 100}}));
    const TEvaluationResult r = LineFit(ekLineFit, X, Y, 0, 2);
    EXPECT_NEAR(r.A, 1, 1e-12);
    EXPECT_NEAR(r.B, 0, 1e-12);
    EXPECT_TRUE(r.StatusLine.startsWith(QLatin1String("A = 1.00")));
    EXPECT_TRUE(r.StatusLine.endsWith(QLatin1String("   (10^(A*x)*10^B)"))) << r.StatusLine.toStdString();
    EXPECT_FALSE(r.StatusLine.contains(QLatin1String("/s"))) << r.StatusLine.toStdString();
}

TEST_F(EvaluationMathTest, FitsFailWhenTheRegressorDoesNotVaryOrNothingIsShown)
{
    struct TCase
    {
        int Kind;
        std::vector<TPoint> Points;
        double XMax;
    } cases[] = {
        {ekLineFit, Line({{2, 1}, {2, 5}}), 10},       // one x value only
        {ekXLineFit, Line({{1, 3}, {2, 3}}), 10},      // one y value only
        {ekLineFitOrigin, Line({{0, 1}, {0, 2}}), 10}, // Σx² = 0
        {ekLineFit, {{1, {}}, {{}, 2}}, 10},           // no usable point
        {ekLineFit, Line({{1, 2}, {3, 6}}), 0},        // x range of no width
    };
    for (const TCase &c : cases) {
        Fill(c.Points);
        X.SetMax(c.XMax);
        try {
            LineFit(c.Kind, X, Y, 0, 1);
            ADD_FAILURE() << "kind " << c.Kind << " made";
        } catch (const EEvaluationError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Evalution not valid."));
        }
    }
}

TEST_F(EvaluationMathTest, ThePeakSumOfAStraightLineIsZero)
{
    Fill(Line({{0, 1}, {1, 3}, {2, 5}, {3, 7}, {4, 9}}));
    Y.SetUnits(QStringLiteral("1/s"));
    const TEvaluationResult r = PeakSum(X, Y, 4, 0);
    EXPECT_EQ(r.A, 0);
    EXPECT_EQ(r.StatusLine, QStringLiteral("I = 0.00 /s"));
    EXPECT_EQ(r.Clipboard, QStringLiteral("0.00"));
    // An empty range gives 0 as well; the sum never fails.
    Fill({});
    EXPECT_EQ(PeakSum(X, Y, 0, 3).A, 0);
}

TEST_F(EvaluationMathTest, TheKEdgeOfTwoRowsIsTheirMeanWithHalfTheirDistance)
{
    X.SetUnits(QStringLiteral("pm"));
    X.SetSymbol(QStringLiteral("&l"));
    // The y channel is not consulted: row 1 has no y value.
    Fill({{40.0, 1.0}, {44.0, {}}});
    const TEvaluationResult r = XMeanValue(X, 0, 1);
    EXPECT_DOUBLE_EQ(r.A, 42);
    EXPECT_DOUBLE_EQ(r.B, 2);
    // Decimals for 0.2 x 2: one.
    EXPECT_EQ(r.StatusLine, QStringLiteral("&l =  42.0 pm ± 2.0 pm"));
    EXPECT_EQ(r.Clipboard, QStringLiteral("42.0"));
    EXPECT_EQ(X.Dec(), 2) << "the channel's decimals come back";
}

TEST_F(EvaluationMathTest, TheKEdgeNeedsTwoXValues)
{
    Fill({{40.0, 1.0}, {{}, 2.0}, {{}, 3.0}});
    try {
        XMeanValue(X, 0, 2);
        ADD_FAILURE() << "made";
    } catch (const EEvaluationError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Evaluation not valid."));
    }
}

TEST_F(EvaluationMathTest, APeakOnASlopedBaselineHasTheCentreOfTheUnslopedOne)
{
    std::vector<TPoint> flat, sloped;
    for (int i = 0; i <= 20; ++i) {
        const double x = 10 + 0.5 * i;
        const double peak = 100 * std::exp(-std::pow((x - 15) / 1.5, 2));
        flat.push_back({x, peak + 5});
        sloped.push_back({x, peak + 5 + 3 * (x - 10)});
    }
    Fill(flat);
    const TEvaluationResult a = PeakMeanValue(X, Y, 0, 20);
    Fill(sloped);
    const TEvaluationResult b = PeakMeanValue(X, Y, 20, 0);
    EXPECT_NEAR(a.A, 15, 1e-9);
    EXPECT_NEAR(b.A, a.A, 1e-9);
    EXPECT_NEAR(b.B, a.B, 1e-9);
    EXPECT_EQ(b.StatusLine, a.StatusLine);
    EXPECT_TRUE(a.StatusLine.startsWith(QLatin1String("x =  15.000,   &s = "))) << a.StatusLine.toStdString();
}

TEST_F(EvaluationMathTest, APeakWithoutNetAreaFails)
{
    struct TCase
    {
        const char *Name;
        std::vector<TPoint> Points;
    } cases[] = {
        {"rows on a sloped line", Line({{1, 2}, {2, 4}, {3, 6}, {4, 8}})},
        {"one point", Line({{1, 2}})},
        // Rows with an x value but no y value do not count for the peak.
        {"x values without y", {{1.0, 2.0}, {2.0, {}}, {3.0, {}}}},
    };
    for (const TCase &c : cases) {
        Fill(c.Points);
        try {
            PeakMeanValue(X, Y, 0, int(c.Points.size()) - 1);
            ADD_FAILURE() << c.Name;
        } catch (const EEvaluationError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Evalution not valid.")) << c.Name;
        }
    }
}

// Points on a straight line leave, in doubles, a net area of a few units in
// the last place above their chord; that is no peak either.
TEST_F(EvaluationMathTest, PointsOnAStraightLineFailWhateverTheirSlopeOffsetAndLength)
{
    struct TCase
    {
        const char *Name;
        std::vector<TPoint> Points;
    };
    // n points x = x0 + i*dx (or as typed with three decimals), y = a + b*x.
    auto straight = [](double x0, double dx, int n, double a, double b, bool typed = false) {
        std::vector<TPoint> points;
        for (int i = 0; i < n; ++i) {
            double x = x0 + i * dx;
            if (typed)
                x = QString::number(x, 'f', 3).toDouble();
            points.push_back({x, a + b * x});
        }
        return points;
    };
    // Uneven steps, the y values from the rounded x.
    auto uneven = [](double x0, int n, double a, double b) {
        std::vector<TPoint> points;
        double x = x0;
        for (int i = 0; i < n; ++i) {
            x += 0.01 + 0.007 * std::sin(1.3 * i) * std::sin(1.3 * i);
            points.push_back({x, a + b * x});
        }
        return points;
    };
    // y counts up by one per row while x is read from typed decimals.
    auto counting = [](double x0, double dx, int n, double y0) {
        std::vector<TPoint> points;
        for (int i = 0; i < n; ++i)
            points.push_back({QString::number(x0 + i * dx, 'f', 3).toDouble(), y0 + i});
        return points;
    };
    const TCase cases[] = {
        {"R = 1 ... 7 at 4.0 ... 4.6", Line({{4.0, 1}, {4.1, 2}, {4.2, 3}, {4.3, 4}, {4.4, 5}, {4.5, 6}, {4.6, 7}})},
        {"three points", straight(4.0, 0.1, 3, -39, 10)},
        {"steep, far from the origin", straight(1000, 0.01, 50, -5e4, 50)},
        {"falling", straight(2.5, 0.05, 200, 300, -3.7)},
        {"shallow on a large background", straight(20, 0.1, 1000, 1e5, 1e-3)},
        {"long", straight(0, 0.02, 5000, 7, 0.33)},
        {"negative x", straight(-30, 0.7, 30, 2, 1.1)},
        {"typed x", straight(12.5, 0.025, 41, 100, 160, true)},
        {"uneven steps", uneven(3.3, 300, 17.5, -2.25)},
        {"counts over typed x", counting(4.0, 0.1, 61, 1)},
        {"counts over typed x far out", counting(35.2, 0.05, 400, 1000)},
    };
    for (const TCase &c : cases) {
        Fill(c.Points);
        try {
            const TEvaluationResult r = PeakMeanValue(X, Y, 0, int(c.Points.size()) - 1);
            ADD_FAILURE() << c.Name << ": made " << r.StatusLine.toStdString();
        } catch (const EEvaluationError &e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Evalution not valid.")) << c.Name;
        }
        try {
            PeakMeanValue(X, Y, int(c.Points.size()) - 1, 0);
            ADD_FAILURE() << c.Name << " backwards: made";
        } catch (const EEvaluationError &) {}
    }
}

// Peaks, small ones and dips among them, keep their centre and width.
TEST_F(EvaluationMathTest, PeaksAboveTheirChordStillGiveTheirCentreAndWidth)
{
    struct TCase
    {
        const char *Name;
        std::vector<TPoint> Points;
        double Centre, Sigma, Tolerance;
    };
    // A triangle of the given heights at rows k-1, k, k+1 over the line a + b*x.
    auto triangle = [](double x0, double dx, int n, double a, double b, int k, double height) {
        std::vector<TPoint> points;
        for (int i = 0; i < n; ++i) {
            const double x = x0 + i * dx;
            const double bump = i == k ? height : (i == k - 1 || i == k + 1) ? height / 2 : 0;
            points.push_back({x, a + b * x + bump});
        }
        return points;
    };
    // Weights h/2, h, h/2 at distances dx, 0, dx: sigma^2 = dx^2 / 2.
    const TCase cases[] = {
        {"triangle on a slope", triangle(0, 1, 11, 5, 2, 6, 4), 6, std::sqrt(0.5), 1e-12},
        {"dip under a falling line", triangle(0, 0.5, 21, 50, -0.2, 8, -3), 4, 0.5 * std::sqrt(0.5), 1e-12},
        {"small peak on a large sloped background", triangle(100, 0.25, 41, 950, 0.5, 20, 1e-3), 105,
         0.25 * std::sqrt(0.5), 1e-6},
        {"one count more on R = 1 ... 7", Line({{4.0, 1}, {4.1, 2}, {4.2, 3}, {4.3, 5}, {4.4, 5}, {4.5, 6}, {4.6, 7}}),
         4.3, 0, 1e-6},
    };
    for (const TCase &c : cases) {
        Fill(c.Points);
        try {
            const TEvaluationResult r = PeakMeanValue(X, Y, 0, int(c.Points.size()) - 1);
            EXPECT_NEAR(r.A, c.Centre, c.Tolerance) << c.Name;
            EXPECT_NEAR(r.B, c.Sigma, c.Tolerance) << c.Name;
        } catch (const EEvaluationError &e) {
            ADD_FAILURE() << c.Name << ": " << e.Message().toStdString();
        }
    }
}

// ------------------------------------------------------------ independent sums

// Irregular data: uneven steps, gaps in x and in y, noise.
std::vector<TPoint> Irregular()
{
    std::vector<TPoint> points;
    unsigned seed = 12345;
    auto noise = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return double((seed >> 8) % 10000) / 10000.0 - 0.5;
    };
    double x = 3.0;
    for (int i = 0; i < 400; ++i) {
        x += 0.05 + 0.02 * (noise() + 0.5);
        const double y = 50 + 2.5 * x + 400 * std::exp(-std::pow((x - 12) / 1.7, 2)) + 4 * noise();
        if (i % 37 == 5)
            points.push_back({{}, y});
        else if (i % 53 == 7)
            points.push_back({x, {}});
        else if (i % 91 == 11)
            points.push_back({});
        else
            points.push_back({x, y});
    }
    return points;
}

std::vector<std::pair<double, double>> BothValues(const std::vector<TPoint> &points, int lo, int hi)
{
    std::vector<std::pair<double, double>> xy;
    for (int i = lo; i <= hi; ++i)
        if (points[size_t(i)].X && points[size_t(i)].Y)
            xy.push_back({*points[size_t(i)].X, *points[size_t(i)].Y});
    return xy;
}

void ExpectRelative(double actual, double expected, const char *what)
{
    EXPECT_LE(std::fabs(actual - expected), 1e-9 * std::fabs(expected)) << what << ": " << actual << " vs " << expected;
}

TEST_F(EvaluationMathTest, ResultsAgreeWithTheFormulasOnIrregularData)
{
    const std::vector<TPoint> points = Irregular();
    Fill(points);
    X.SetMax(40);
    Y.SetMax(600);
    const int lo = 30, hi = 370;
    const auto xy = BothValues(points, lo, hi);
    const double n = double(xy.size());
    double mx = 0, my = 0;
    for (auto [x, y] : xy) {
        mx += x / n;
        my += y / n;
    }
    double sxx = 0, syy = 0, sxy = 0, s2x = 0, sxyRaw = 0;
    for (auto [x, y] : xy) {
        sxx += (x - mx) * (x - mx);
        syy += (y - my) * (y - my);
        sxy += (x - mx) * (y - my);
        s2x += x * x;
        sxyRaw += x * y;
    }

    // Least squares in centred form.
    const TEvaluationResult fit = LineFit(ekLineFit, X, Y, hi, lo);
    ExpectRelative(fit.A, sxy / sxx, "slope");
    ExpectRelative(fit.B, my - sxy / sxx * mx, "intercept");
    // Through the origin.
    ExpectRelative(LineFit(ekLineFitOrigin, X, Y, lo, hi).A, sxyRaw / s2x, "slope through the origin");
    // x on y.
    const TEvaluationResult xfit = LineFit(ekXLineFit, X, Y, lo, hi);
    ExpectRelative(xfit.A, sxy / syy, "slope of x on y");
    ExpectRelative(xfit.B, mx - sxy / syy * my, "x intercept");

    // K-edge: every row with an x value, y or not.
    std::vector<double> xs;
    for (int i = lo; i <= hi; ++i)
        if (points[size_t(i)].X)
            xs.push_back(*points[size_t(i)].X);
    double mean = 0;
    for (double x : xs)
        mean += x / double(xs.size());
    double ss = 0;
    for (double x : xs)
        ss += (x - mean) * (x - mean);
    const TEvaluationResult edge = XMeanValue(X, lo, hi);
    ExpectRelative(edge.A, mean, "K-edge mean");
    ExpectRelative(edge.B, std::sqrt(ss / (double(xs.size()) * (double(xs.size()) - 1))), "K-edge standard error");

    // Peak centre: centre of gravity of the trapezoids above the chord, and
    // the weighted spread of the points around it.
    // Plain variables, not a structured binding: the lambdas below take them.
    const double x0 = xy.front().first, y0 = xy.front().second;
    const double xl = xy.back().first, yl = xy.back().second;
    auto net = [&](double x, double y) { return y - (y0 + (yl - y0) * (x - x0) / (xl - x0)); };
    double area = 0, moment = 0;
    for (size_t k = 1; k < xy.size(); ++k) {
        const auto [xa, ya] = xy[k - 1];
        const auto [xb, yb] = xy[k];
        const double piece = (xb - xa) * (net(xa, ya) + net(xb, yb)) / 2;
        area += piece;
        moment += piece * (xa + xb) / 2;
    }
    const double centre = moment / area;
    double w = 0, spread = 0;
    for (auto [x, y] : xy) {
        w += net(x, y);
        spread += net(x, y) * (x - centre) * (x - centre);
    }
    const TEvaluationResult peak = PeakMeanValue(X, Y, lo, hi);
    ExpectRelative(peak.A, centre, "peak centre");
    ExpectRelative(peak.B, std::sqrt(std::fabs(spread / w)), "peak sigma");

    // Peak sum: the trapezoid integral over the point count of what lies
    // above the chord from the first to the last point.
    const double k = double(xy.size());
    double trapezoid = 0;
    for (size_t j = 1; j < xy.size(); ++j) {
        auto above = [&](size_t i) { return xy[i].second - (y0 + (yl - y0) * double(i) / (k - 1)); };
        trapezoid += (above(j - 1) + above(j)) / 2;
    }
    ExpectRelative(PeakSum(X, Y, lo, hi).A, trapezoid, "peak sum");
}

} // namespace
