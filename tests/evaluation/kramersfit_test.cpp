// The Kramers edge fit on synthetic spectra: exact data on every axis, the
// coverage of its standard error under counting noise, ranges without an
// edge, and the texts it gives.
#include "channels/Channels.h"
#include "evaluation_core/KramersFit.h"
#include "common/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// NaCl at 35 kV: λ_min = hc/eU.
constexpr double Lambda0 = 35.424;
constexpr double AmplitudeA = 2.0e5; // about 100 /s at the maximum
constexpr double Background = 4;
constexpr double GateTime = 2;
constexpr double Spacing = 564.02;

double Truth(double lambda)
{
    return KramersRate({Lambda0, AmplitudeA, Background}, lambda);
}

// λ = 26 ... 60 pm in steps of 0.5 pm.
std::vector<double> Wavelengths(double from = 26, double to = 60, double step = 0.5)
{
    std::vector<double> l;
    for (double x = from; x <= to + 1e-9; x += step)
        l.push_back(x);
    return l;
}

std::vector<TKramersPoint> Exact(const std::vector<double> &lambdas, const std::function<double(double)> &rate)
{
    std::vector<TKramersPoint> points;
    for (const double l : lambdas)
        points.push_back({l, rate(l), GateTime});
    return points;
}

std::vector<TKramersPoint> Counted(const std::vector<double> &lambdas, std::mt19937 &random,
                                   const std::function<double(double)> &rate)
{
    std::vector<TKramersPoint> points;
    for (const double l : lambdas) {
        std::poisson_distribution<int> counts(rate(l) * GateTime);
        points.push_back({l, counts(random) / GateTime, GateTime});
    }
    return points;
}

void ExpectNotValid(const std::vector<TKramersPoint> &points, bool gateTimeKnown = true)
{
    try {
        FitKramers(points, gateTimeKnown);
        ADD_FAILURE() << "the fit was accepted";
    } catch (const EEvaluationError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Evaluation not valid."));
    }
}

TEST(KramersFit, ExactDataGiveTheEdgeBackWithOrWithoutBackgroundAndGateTime)
{
    for (const double b : {0.0, Background, 50.0})
        for (const bool known : {true, false}) {
            SCOPED_TRACE(testing::Message() << "B " << b << (known ? " counted" : " no gate time"));
            const auto points = Exact(Wavelengths(), [b](double l) {
                return KramersRate({Lambda0, AmplitudeA, b}, l);
            });
            const TKramersSolution s = FitKramers(points, known);
            EXPECT_NEAR(s.P.Lambda0, Lambda0, 1e-6 * Lambda0);
            EXPECT_NEAR(s.P.A, AmplitudeA, 1e-6 * AmplitudeA);
            EXPECT_NEAR(s.P.B, b, 1e-6 * (b + 1));
            EXPECT_TRUE(std::isfinite(s.SigmaLambda0));
        }
}

TEST(KramersFit, AnEdgeBetweenTwoPointsAndTheRangeInAnyOrderGiveTheSameEdge)
{
    auto points = Exact(Wavelengths(20, 50, 1.3), Truth);
    std::reverse(points.begin(), points.end());
    EXPECT_NEAR(FitKramers(points).P.Lambda0, Lambda0, 1e-6 * Lambda0);
}

TEST(KramersFit, UnderCountingNoiseTheEdgeLiesWithinTwoStandardErrorsInNinetyOfAHundredTrials)
{
    std::mt19937 random(19);
    int within = 0, failed = 0;
    double meanError = 0;
    for (int trial = 0; trial < 100; ++trial) {
        try {
            const TKramersSolution s = FitKramers(Counted(Wavelengths(), random, Truth));
            meanError += s.SigmaLambda0 / 100;
            if (std::fabs(s.P.Lambda0 - Lambda0) <= 2 * s.SigmaLambda0)
                ++within;
        } catch (const EEvaluationError &) {
            ++failed;
        }
    }
    EXPECT_EQ(failed, 0);
    EXPECT_GE(within, 90);
    // An error that covers by being huge would pass the count; it must not.
    EXPECT_LT(meanError, 0.5);
    std::printf("Kramers fit: %d of 100 trials within 2 sigma, mean sigma %.3f pm\n", within, meanError);
}

// Coverage of the stated error over many counted spectra: how many edges lie
// within one and two errors of the truth, and how many fits were refused.
struct TCoverage
{
    int One = 0, Two = 0, Failed = 0;
};

TCoverage CoverageOver(int trials, const std::vector<double> &lambdas, const std::function<double(double)> &rate,
                       double truth, unsigned seed)
{
    std::mt19937 random(seed);
    TCoverage c;
    for (int trial = 0; trial < trials; ++trial) {
        try {
            const TKramersSolution s = FitKramers(Counted(lambdas, random, rate));
            const double miss = std::fabs(s.P.Lambda0 - truth);
            c.One += miss <= s.SigmaLambda0;
            c.Two += miss <= 2 * s.SigmaLambda0;
        } catch (const EEvaluationError &) {
            ++c.Failed;
        }
    }
    return c;
}

TEST(KramersFit, AnEdgeOnAMeasuredPointGetsAnErrorThatHoldsTheTruthAsOftenAsItClaims)
{
    // The law has a kink at the edge: with the edge just beside a measured
    // point the curvature at the solution claimed a fraction of the real
    // error, and one edge in eight lay outside two errors. A bright spectrum
    // over a low background, where the points next to the edge weigh most.
    const std::vector<double> grid = Wavelengths(26, 56, 1.0);
    for (const double edge : {35.0, 35.02, 35.5}) {
        SCOPED_TRACE(edge);
        const auto rate = [&](double l) { return KramersRate({edge, 10 * AmplitudeA, 0.5}, l); };
        const TCoverage c = CoverageOver(200, grid, rate, edge, 7);
        EXPECT_EQ(c.Failed, 0);
        EXPECT_GE(c.One, 200 * 0.58);
        EXPECT_LE(c.One, 200 * 0.80);
        EXPECT_GE(c.Two, 200 * 0.90);
    }
}

TEST(KramersFit, AnEfficiencyFallingAboveTheEdgeDoesNotPullTheEdge)
{
    // Window and counter swallow more of the longer wavelengths: a spectrum
    // falling by a few per cent over the range. The plain law takes the bend
    // for a shifted edge; with the efficiency slope fitted the edge stays.
    const auto bent = [](double l) {
        const double r = l / 250;
        return Background + (KramersRate({Lambda0, AmplitudeA, 0}, l)) * std::exp(-r * r * r);
    };
    const TKramersSolution exact = FitKramers(Exact(Wavelengths(28, 56, 0.5), bent));
    EXPECT_NEAR(exact.P.Lambda0, Lambda0, 0.002);
    EXPECT_LT(exact.P.C, 0);
    // Under counting noise long gate times: the edges scatter about the truth.
    std::mt19937 random(3);
    double sum = 0, sumError = 0;
    const int trials = 100;
    for (int trial = 0; trial < trials; ++trial) {
        std::vector<TKramersPoint> points;
        for (const double l : Wavelengths(28, 56, 0.5)) {
            std::poisson_distribution<int> counts(bent(l) * 50);
            points.push_back({l, counts(random) / 50.0, 50});
        }
        const TKramersSolution s = FitKramers(points);
        sum += s.P.Lambda0 - Lambda0;
        sumError += s.SigmaLambda0;
    }
    // The mean is off by less than a quarter of one fit's error (the plain
    // law's was about one error).
    EXPECT_LT(std::fabs(sum / trials), 0.25 * sumError / trials);
}

TEST(KramersFit, RangesWithoutAnEdgeFail)
{
    std::mt19937 random(7);
    // Flat, exact and counted; falling (far above the edge); below the edge only.
    ExpectNotValid(Exact(Wavelengths(), [](double) { return 40.0; }));
    ExpectNotValid(Counted(Wavelengths(), random, [](double) { return 40.0; }));
    ExpectNotValid(Exact(Wavelengths(75, 110), Truth));
    ExpectNotValid(Counted(Wavelengths(75, 110), random, Truth));
    ExpectNotValid(Counted(Wavelengths(20, 35), random, Truth));
    // Too few points, and none at all.
    ExpectNotValid(Exact({30, 36, 40, 44}, Truth));
    ExpectNotValid({});
    // A falling edge is no rising one.
    ExpectNotValid(Exact(Wavelengths(), [](double l) { return 200 - 3 * l; }), false);
}

// --------------------------------------------------------- on channels

class KramersChannelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetDecimalSeparator(QLatin1Char('.'));
        R.SetSymbol(QStringLiteral("R_0"));
        R.SetUnits(QStringLiteral("1/s"));
    }
    void Fill(TChannel &x, const std::function<double(double)> &axisOf, const std::vector<TKramersPoint> &points)
    {
        for (size_t i = 0; i < points.size(); ++i) {
            x.SetValueAt(int(i), axisOf(points[i].U));
            R.SetValueAt(int(i), points[i].Rate);
        }
    }
    TChannel R;
};

TEST_F(KramersChannelsTest, OnEveryAxisTheEdgeComesBackInTheAxisQuantity)
{
    struct TCase
    {
        const char16_t *Unit;
        std::function<double(double)> FromLambda;
        double Edge;
        const char *Status;
    };
    const double beta0 = std::asin(Lambda0 / Spacing) * 180 / std::numbers::pi;
    const double e0 = 1239.84198 / Lambda0;
    const TCase cases[] = {
        {u"pm", [](double l) { return l; }, Lambda0, "&l_min = "},
        {u"°", [](double l) { return std::asin(l / Spacing) * 180 / std::numbers::pi; }, beta0, "&b_min = "},
        {u"keV", [](double l) { return 1239.84198 / l; }, e0, "E_max = "},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.Unit).toStdString());
        TChannel x;
        x.SetUnits(QString::fromUtf16(c.Unit));
        Fill(x, c.FromLambda, Exact(Wavelengths(), Truth));
        const TKramersEdge e = KramersEdgeFit(x, R, 0, x.Count() - 1, GateTime);
        EXPECT_NEAR(e.Edge, c.Edge, 1e-6 * c.Edge);
        EXPECT_TRUE(e.StatusLine.startsWith(QLatin1String(c.Status))) << e.StatusLine.toStdString();
        EXPECT_TRUE(e.StatusLine.endsWith(QLatin1Char(' ') + QString::fromUtf16(c.Unit))) << e.StatusLine.toStdString();
        EXPECT_NEAR(ParseNumber(e.Clipboard), c.Edge, e.EdgeError / 5);
    }
}

TEST_F(KramersChannelsTest, TheStatusLineGivesTheErrorToTwoDigitsWhateverTheOrderOfTheRows)
{
    std::mt19937 random(3);
    TChannel x;
    x.SetUnits(QStringLiteral("pm"));
    Fill(
        x, [](double l) { return l; }, Counted(Wavelengths(), random, Truth));
    // Rows in either order, with the gate time of the scan.
    const TKramersEdge e = KramersEdgeFit(x, R, x.Count() - 1, 0, GateTime);
    const TKramersEdge same = KramersEdgeFit(x, R, 0, x.Count() - 1, GateTime);
    EXPECT_EQ(e.StatusLine, same.StatusLine);
    const int decimals = DecimalsFor(e.EdgeError / 20);
    EXPECT_EQ(e.StatusLine, QStringLiteral("&l_min = ") + FormatFixed(e.Edge, decimals) + QStringLiteral(" ± ")
                                + FormatFixed(e.EdgeError, decimals) + QStringLiteral(" pm"));
    EXPECT_EQ(e.Clipboard, FormatFixed(e.Edge, decimals));
    EXPECT_DOUBLE_EQ(e.XFrom, 26);
    EXPECT_DOUBLE_EQ(e.XTo, 60);
}

} // namespace
