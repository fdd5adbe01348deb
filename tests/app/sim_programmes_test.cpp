// The simulator's programmes: each is the scan list of one experiment, and
// the scans it makes show what that experiment's tab evaluates (the
// short-wavelength limit moving with U, the absorbers' K edges).
#include "SimApparatus.h"
#include "SimOptions.h"
#include "SimPhysics.h"
#include "SimProgrammes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double TwoDNaCl = 564.02;

double AngleOf(double lambdaPm)
{
    return std::asin(lambdaPm / TwoDNaCl) * 180.0 / M_PI;
}

TSimOptions Parse(const std::vector<std::string> &args)
{
    TSimOptions options;
    const std::string error = ParseSimOptions(args, options);
    EXPECT_EQ(error, "");
    return options;
}

// Counts per scan and angle (in tenths of a degree) of a whole programme run
// in virtual time.
using TScanCounts = std::vector<std::map<int, long>>;

TScanCounts RunProgramme(const std::string &programme)
{
    TSimOptions options = Parse({"--programme", programme, "--seed", "11", "--idle", "0.5"});
    const std::size_t scans = options.Apparatus.Scans.size();
    TSimApparatus apparatus(options.Apparatus);
    TScanCounts counts(scans);
    for (long k = 0; k < 2000000 && apparatus.ScansCompleted() < int(scans); ++k) {
        const int scan = apparatus.ScansCompleted();
        apparatus.NextLine();
        if (apparatus.Values().N >= 0)
            counts[std::size_t(scan)][int(std::lround(apparatus.Values().BetaT * 10))] = apparatus.Values().N;
    }
    EXPECT_EQ(apparatus.ScansCompleted(), int(scans));
    return counts;
}

long Sum(const std::map<int, long> &scan, double from, double to)
{
    long total = 0;
    for (const auto &[tenths, n] : scan)
        if (tenths >= std::lround(from * 10) && tenths <= std::lround(to * 10))
            total += n;
    return total;
}

} // namespace

TEST(SimProgrammes, ScanLists)
{
    std::vector<std::string> names;
    for (const TSimProgramme &p : SimProgrammes())
        names.push_back(p.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"bragg", "planck", "transmission", "moseley", "classroom"}));
    EXPECT_EQ(SimProgrammeList(), "bragg, planck, transmission, moseley or classroom");

    // bragg: today's demo, the default scan for ever.
    const TSimOptions bragg = Parse({"--programme", "Bragg"});
    ASSERT_EQ(bragg.Apparatus.Scans.size(), 1u);
    EXPECT_TRUE(bragg.Apparatus.AutoScan);
    EXPECT_EQ(bragg.Apparatus.Scans[0].U, 35.0);
    EXPECT_EQ(bragg.Apparatus.Scans[0].Beta1, 4.0);
    EXPECT_EQ(bragg.Apparatus.Scans[0].Beta2, 30.0);

    const TSimOptions planck = Parse({"--programme=planck"});
    EXPECT_FALSE(planck.Apparatus.AutoScan);
    std::vector<double> voltages;
    for (const TScanSettings &s : planck.Apparatus.Scans) {
        voltages.push_back(s.U);
        // Every scan starts short of its limit hc/U and ends past it.
        EXPECT_LT(s.Beta1, AngleOf(HcKeVPm / s.U) - 0.5) << s.U;
        EXPECT_GT(s.Beta2, AngleOf(HcKeVPm / s.U) + 1.0) << s.U;
        EXPECT_EQ(s.Absorber, "none");
    }
    EXPECT_EQ(voltages, (std::vector<double>{20, 22.5, 25, 27.5, 30, 32.5, 35}));

    // The reference without a foil comes first: transmissions divide by scan 0.
    auto foils = [](const TSimOptions &o) {
        std::vector<std::string> list;
        for (const TScanSettings &s : o.Apparatus.Scans)
            list.push_back(s.Absorber);
        return list;
    };
    EXPECT_EQ(foils(Parse({"--programme", "transmission"})), (std::vector<std::string>{"none", "Zr"}));
    const TSimOptions moseley = Parse({"--programme", "moseley"});
    EXPECT_EQ(foils(moseley), (std::vector<std::string>{"none", "Zr", "Mo", "Ag", "In"}));
    for (const TScanSettings &s : moseley.Apparatus.Scans) {
        EXPECT_EQ(s.U, 35.0);
        EXPECT_LT(s.Beta1, AngleOf(FindAbsorber("In")->KEdgePm) - 0.3);
        EXPECT_GT(s.Beta2, AngleOf(FindAbsorber("Zr")->KEdgePm) + 1.0);
    }

    // classroom: all of them once, in the order of the tabs.
    const TSimOptions classroom = Parse({"--programme", "classroom"});
    EXPECT_FALSE(classroom.Apparatus.AutoScan);
    EXPECT_EQ(classroom.Apparatus.Scans.size(), 1u + 7u + 2u + 5u);
    EXPECT_EQ(classroom.Apparatus.Scans[1].U, 20.0);
    EXPECT_EQ(classroom.Apparatus.Scans.back().Absorber, "In");

    // A programme adds to the scans given before it.
    const TSimOptions both = Parse({"--scan", "U=10", "--programme", "transmission"});
    ASSERT_EQ(both.Apparatus.Scans.size(), 3u);
    EXPECT_EQ(both.Apparatus.Scans[0].U, 10.0);

    TSimOptions unknown;
    EXPECT_EQ(ParseSimOptions({"--programme", "laue"}, unknown),
              "unknown programme laue (bragg, planck, transmission, moseley or classroom)");
    EXPECT_EQ(ParseSimOptions({"--programme"}, unknown), "--programme needs a value");
    EXPECT_NE(SimUsage().find("  --programme NAME"), std::string::npos);
    EXPECT_NE(SimUsage().find("moseley"), std::string::npos);
}

TEST(SimProgrammes, PlanckLimitMovesWithTheVoltage)
{
    const TScanCounts counts = RunProgramme("planck");
    ASSERT_EQ(counts.size(), 7u);
    for (std::size_t k = 0; k < counts.size(); ++k) {
        const double u = 20.0 + 2.5 * double(k);
        const double edge = AngleOf(HcKeVPm / u);
        SCOPED_TRACE(u);
        // Short of the limit only the background (0.5/s) is counted; past
        // it the continuum rises.
        const long below = Sum(counts[k], 3.0, edge - 0.3);
        const int belowSteps = int(std::lround((edge - 0.3 - 3.0) * 10)) + 1;
        EXPECT_LT(below, 3 * belowSteps + 10);
        const long above = Sum(counts[k], edge + 0.5, edge + 0.9);
        EXPECT_GT(above, 10 * below / belowSteps * 5 + 50);
    }
}

TEST(SimProgrammes, AbsorbersShowTheirEdges)
{
    const TScanCounts transmission = RunProgramme("transmission");
    ASSERT_EQ(transmission.size(), 2u);
    // Zr passes K-alpha (71.1 pm, 7.2 degrees) and swallows K-beta (63.1 pm, 6.4 degrees).
    auto ratio = [](const std::map<int, long> &with, const std::map<int, long> &without, double a, double b) {
        return double(Sum(with, a, b)) / double(std::max(1L, Sum(without, a, b)));
    };
    EXPECT_GT(ratio(transmission[1], transmission[0], 7.1, 7.4), 0.4);
    EXPECT_LT(ratio(transmission[1], transmission[0], 6.3, 6.6), 0.15);

    const TScanCounts moseley = RunProgramme("moseley");
    ASSERT_EQ(moseley.size(), 5u);
    const char *foils[] = {"Zr", "Mo", "Ag", "In"};
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(foils[k]);
        const double edge = AngleOf(FindAbsorber(foils[k])->KEdgePm);
        const double shortSide = ratio(moseley[std::size_t(k) + 1], moseley[0], edge - 0.5, edge - 0.15);
        const double longSide = ratio(moseley[std::size_t(k) + 1], moseley[0], edge + 0.15, edge + 0.5);
        EXPECT_GT(longSide, 3 * shortSide);
    }
}
