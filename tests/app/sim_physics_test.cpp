// The simulator's physics: the short-wavelength limit of the continuum, the
// anode's lines at the Bragg angles, absorber edges, counting statistics.
#include "SimApparatus.h"
#include "SimPhysics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <ostream>
#include <string>

namespace {

double Degrees(double radians)
{
    return radians * 180.0 / std::numbers::pi;
}

TSimPhysics Physics(const char *anode = "Mo", const char *crystal = "NaCl")
{
    return TSimPhysics(*FindAnode(anode), *FindCrystal(crystal));
}

// The crystal angle of the highest rate in a coupled scan over [from, to].
double PeakAngle(const TSimPhysics &physics, double u, double from, double to)
{
    double best = from, bestRate = -1;
    for (double beta = from; beta <= to; beta += 0.005) {
        const double rate = physics.Rate(u, 1.0, beta, 2 * beta, nullptr);
        if (rate > bestRate) {
            bestRate = rate;
            best = beta;
        }
    }
    return best;
}

} // namespace

TEST(SimPhysics, NoReflectionBelowTheShortWavelengthLimit)
{
    const TSimPhysics physics = Physics();
    for (double u : {15.0, 20.0, 25.0, 30.0, 35.0}) {
        SCOPED_TRACE(u);
        const double limit = Degrees(std::asin(1239.84 / u / 564.02));
        for (double beta = 0.5; beta < limit - 0.05; beta += 0.1)
            EXPECT_NEAR(physics.Rate(u, 1.0, beta, 2 * beta, nullptr), physics.Background(), 1e-9) << beta;
        // Kramers' continuum rises from zero at the limit.
        EXPECT_GT(physics.Rate(u, 1.0, limit + 1.0, 2 * (limit + 1.0), nullptr), physics.Background() + 10);
    }
}

TEST(SimPhysics, ScannedCountsBelowTheLimitAreBackgroundOnly)
{
    // U = 20 kV: the limit 62.0 pm lies at 6.3 degrees on NaCl.
    TApparatusConfig config;
    config.Seed = 7;
    config.IdleSeconds = 0;
    TScanSettings scan;
    ASSERT_EQ(ParseScanSettings("U=20,I=1,b1=2,b2=6,db=0.1,dt=1", scan), "");
    config.Scans = {scan};
    TSimApparatus apparatus(config);
    long total = 0;
    int steps = 0;
    for (int k = 0; k < 5000 && apparatus.ScansCompleted() == 0; ++k) {
        apparatus.NextLine();
        if (apparatus.Values().N >= 0) {
            total += apparatus.Values().N;
            ++steps;
        }
    }
    EXPECT_EQ(steps, 41);
    // 41 gates of 1 s at 0.5/s background: about 20 counts, never hundreds.
    EXPECT_LT(total, 60);
}

struct TLineCase
{
    const char *Anode;
    const char *Crystal;
    double LinePm;
    int Order;
};

void PrintTo(const TLineCase &c, std::ostream *os)
{
    *os << c.Anode << " on " << c.Crystal << ", " << c.LinePm << " pm, order " << c.Order;
}

class SimLinePeak : public testing::TestWithParam<TLineCase>
{};

TEST_P(SimLinePeak, KAlphaAtTheBraggAngle)
{
    const TLineCase c = GetParam();
    const TSimPhysics physics = Physics(c.Anode, c.Crystal);
    const double expected = Degrees(std::asin(c.Order * c.LinePm / physics.Crystal().TwoDPm));
    EXPECT_NEAR(PeakAngle(physics, 35.0, expected - 0.5, expected + 0.5), expected, 0.02);
}

INSTANTIATE_TEST_SUITE_P(Lines, SimLinePeak,
                         testing::Values(TLineCase{"Mo", "NaCl", 71.08, 1},  // 7.24 degrees
                                         TLineCase{"Mo", "NaCl", 71.08, 2},  // 14.6 degrees
                                         TLineCase{"Mo", "NaCl", 63.09, 1},  // K-beta, 6.42 degrees
                                         TLineCase{"Mo", "LiF", 71.08, 1},   // 10.2 degrees
                                         TLineCase{"Cu", "NaCl", 154.18, 1}, // 15.9 degrees
                                         TLineCase{"Cu", "LiF", 139.22, 1}),
                         [](const testing::TestParamInfo<TLineCase> &tested) {
                             return std::string(tested.param.Anode) + "_" + tested.param.Crystal + "_"
                                    + std::to_string(static_cast<int>(tested.param.LinePm)) + "pm_order"
                                    + std::to_string(tested.param.Order);
                         });

TEST(SimPhysics, HigherOrdersAreWeaker)
{
    const TSimPhysics physics = Physics();
    double previous = 1e300;
    for (int order = 1; order <= 3; ++order) {
        const double beta = physics.BraggAngle(71.08, order);
        const double peak = physics.Rate(35, 1, beta, 2 * beta, nullptr);
        EXPECT_LT(peak, previous) << order;
        previous = peak;
    }
    EXPECT_LT(physics.BraggAngle(71.08, 8), 0); // 8·71.08 pm > 2d: no reflection
}

TEST(SimPhysics, LinesOnlyAboveTheExcitationVoltage)
{
    struct
    {
        const char *Anode;
        double LinePm, Below, Above;
    } cases[] = {
        {"Mo", 71.08, 19.5, 25.0},
        {"Cu", 154.18, 8.5, 12.0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Anode);
        const TSimPhysics physics = Physics(c.Anode);
        const double peak = physics.BraggAngle(c.LinePm, 1);
        auto contrast = [&](double u) {
            const double on = physics.Rate(u, 1, peak, 2 * peak, nullptr);
            const double beside = physics.Rate(u, 1, peak + 1.0, 2 * (peak + 1.0), nullptr);
            return on / beside;
        };
        EXPECT_LT(contrast(c.Below), 1.2);
        EXPECT_GT(contrast(c.Above), 2.0);
    }
}

TEST(SimPhysics, RateProportionalToTheEmissionCurrent)
{
    const TSimPhysics physics = Physics();
    for (double beta : {5.0, 7.24, 12.0, 20.0}) {
        const double full = physics.Rate(35, 1.0, beta, 2 * beta, nullptr) - physics.Background();
        const double part = physics.Rate(35, 0.4, beta, 2 * beta, nullptr) - physics.Background();
        EXPECT_NEAR(part, 0.4 * full, 1e-9 * full) << beta;
    }
    EXPECT_EQ(physics.Rate(35, 0.0, 7.24, 14.48, nullptr), physics.Background());
}

TEST(SimPhysics, CounterOffTheReflectionSeesOnlyBackground)
{
    const TSimPhysics physics = Physics();
    const double peak = physics.BraggAngle(71.08, 1);
    EXPECT_GT(physics.Rate(35, 1, peak, 2 * peak, nullptr), 1000);
    EXPECT_NEAR(physics.Rate(35, 1, peak, 2 * peak + 5, nullptr), physics.Background(), 1e-6);
}

TEST(SimPhysics, AbsorberEdges)
{
    for (const char *name : {"Zr", "Mo", "Ag", "In"}) {
        SCOPED_TRACE(name);
        const TAbsorberData *foil = FindAbsorber(name);
        ASSERT_NE(foil, nullptr);
        const double edge = foil->KEdgePm;
        // Just short of the edge the foil absorbs far more than just beyond it.
        const double shortSide = TSimPhysics::Transmission(foil, edge - 0.2);
        const double longSide = TSimPhysics::Transmission(foil, edge + 0.2);
        EXPECT_GT(longSide, 4 * shortSide);
        // Away from the edge the absorption goes with lambda^3.
        for (double lambda : {0.5 * edge, 0.7 * edge, 1.2 * edge}) {
            const double ratio = std::log(TSimPhysics::Transmission(foil, 1.1 * lambda))
                                 / std::log(TSimPhysics::Transmission(foil, lambda));
            EXPECT_NEAR(ratio, 1.1 * 1.1 * 1.1, 1e-9) << lambda;
        }
    }
    EXPECT_EQ(TSimPhysics::Transmission(nullptr, 50.0), 1.0);
    // The edge shows in a scan: Zr passes Mo K-alpha and stops K-beta.
    const TSimPhysics physics = Physics();
    const TAbsorberData *zr = FindAbsorber("zr");
    auto through = [&](double lambda) {
        const double beta = physics.BraggAngle(lambda, 1);
        return (physics.Rate(35, 1, beta, 2 * beta, zr) - physics.Background())
               / (physics.Rate(35, 1, beta, 2 * beta, nullptr) - physics.Background());
    };
    EXPECT_GT(through(71.08), 0.4);
    EXPECT_LT(through(63.09), 0.1);
}

TEST(SimPhysics, CountsFollowPoissonStatistics)
{
    std::mt19937_64 rng(11);
    const double mean = 100;
    const int draws = 4000;
    double sum = 0, squares = 0;
    for (int k = 0; k < draws; ++k) {
        const double n = static_cast<double>(DrawCounts(rng, mean, 1.0));
        sum += n;
        squares += n * n;
    }
    const double average = sum / draws;
    const double variance = squares / draws - average * average;
    EXPECT_NEAR(average, mean, 1.0);   // 6 standard errors
    EXPECT_NEAR(variance, mean, 15.0); // variance equals the mean
    EXPECT_EQ(DrawCounts(rng, 0.0, 1.0), 0);
}
