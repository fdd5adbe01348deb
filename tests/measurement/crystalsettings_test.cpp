#include "measurement/BraggParams.h"
#include "measurement/CrystalSettings.h"

#include <gtest/gtest.h>
#include <cmath>

TEST(CrystalSettings, WithoutCrystalOnlyTheAngularRepresentationExists)
{
    TCrystalSettings crystal;
    crystal.SetSpacing(NaClSpacing);
    crystal.SetEnergyMode(emCopper);
    EXPECT_EQ(crystal.EnergyMode(), emCopper);
    EXPECT_EQ(crystal.EnergyLimit(), 200);

    crystal.SetSpacing(-3);
    EXPECT_EQ(crystal.Spacing(), 0);
    EXPECT_EQ(crystal.EnergyMode(), emAngular);

    crystal.SetEnergyMode(emMolybdenum);
    EXPECT_EQ(crystal.EnergyMode(), emAngular);
    crystal.SetSpacing(std::nan(""));
    EXPECT_EQ(crystal.Spacing(), 0);
}

TEST(CrystalSettings, FileLineRoundTripAndUnreadableFields)
{
    TCrystalSettings crystal;
    crystal.SetSpacing(564.02);
    crystal.SetEnergyMode(emMolybdenum);
    EXPECT_EQ(crystal.ToFileLine(), QStringLiteral("564.02 1"));

    // What cannot be read counts as 0, and the line says it was unreadable.
    const struct
    {
        const char *line;
        double spacing;
        int mode;
        bool readable;
    } cases[] = {
        {"564.02 1", 564.02, 1, true}, {"402.7 2", 402.7, 2, true},
        {"402.7\t2", 402.7, 2, true},  {"0 2", 0, 0, true}, // no crystal forces the angular representation
        {"564.02 7", 564.02, 0, true},                      // an unknown representation is the angular one
        {"abc 1", 0, 0, false},        {"abc def", 0, 0, false},
        {"NAN 1", 0, 0, false},        {"564.02 x", 564.02, 0, false},
        {"564.02", 564.02, 0, false},  {"", 0, 0, false},
    };
    for (const auto &c : cases) {
        TCrystalSettings read;
        read.SetSpacing(100);
        read.SetEnergyMode(2);
        EXPECT_EQ(read.FromFileLine(QString::fromLatin1(c.line)), c.readable) << c.line;
        EXPECT_DOUBLE_EQ(read.Spacing(), c.spacing) << c.line;
        EXPECT_EQ(read.EnergyMode(), c.mode) << c.line;
    }
}

TEST(BraggParams, RateDecimalsFollowTheGateTime)
{
    const struct
    {
        double gate;
        int decimals;
    } cases[] = {
        {1, 0}, {2.9, 0}, {3, 1}, {10, 1}, {29.9, 1}, {30, 2}, {100, 2}, {300, 3}, {1000, 3},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RateDecimalsForGateTime(c.gate), c.decimals) << c.gate;
}
