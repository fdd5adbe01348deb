// The standard errors of the straight-line fits against the textbook formulas
// (worked out independently for a small table), in all three fits; exact
// lines, too few points and logarithmic channels.
#include "channels/Channels.h"
#include "evaluation_core/EvaluationMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class LineFitErrorsTest : public ::testing::Test
{
protected:
    void Fill(std::initializer_list<std::pair<double, double>> points)
    {
        X.ClearValues();
        Y.ClearValues();
        int i = 0;
        for (auto [x, y] : points) {
            X.SetValueAt(i, x);
            Y.SetValueAt(i, y);
            ++i;
        }
    }
    TChannel X, Y;
};

TEST_F(LineFitErrorsTest, EveryFitAgreesWithTheTextbookFormulas)
{
    Fill({{1, 2.1}, {2, 3.9}, {3, 6.2}, {4, 7.8}, {5, 10.1}});
    struct TCase
    {
        int Kind;
        double A, B, SigmaA, SigmaB;
    } cases[] = {
        {ekLineFit, 1.99, 0.05, 0.0597215762239, 0.198074060223},
        {ekXLineFit, 0.501158456734, -0.0169739095396, 0.0150401874242, 0.099971436813},
        {ekLineFitOrigin, 2.00363636364, 0, 0.0222866375857, 0},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Kind);
        // Rows in either order.
        const TLineFitErrors e = LineFitErrors(c.Kind, X, Y, 4, 0);
        EXPECT_EQ(e.Points, 5);
        EXPECT_NEAR(e.A, c.A, 1e-10);
        EXPECT_NEAR(e.B, c.B, 1e-10);
        EXPECT_NEAR(e.SigmaA, c.SigmaA, 1e-10);
        EXPECT_NEAR(e.SigmaB, c.SigmaB, 1e-10);
        // The same line as the evaluation's.
        const TEvaluationResult r = LineFit(c.Kind, X, Y, 0, 4);
        EXPECT_NEAR(e.A, r.A, 1e-10);
        EXPECT_NEAR(e.B, r.B, 1e-10);
    }
}

TEST_F(LineFitErrorsTest, ExactLinesHaveNoErrorAndTooFewPointsNoNumber)
{
    Fill({{1, 3}, {2, 5}, {3, 7}});
    EXPECT_NEAR(LineFitErrors(ekLineFit, X, Y, 0, 2).SigmaA, 0, 1e-12);
    Fill({{1, 3}, {2, 5}});
    EXPECT_TRUE(std::isnan(LineFitErrors(ekLineFit, X, Y, 0, 1).SigmaA));
    EXPECT_FALSE(std::isnan(LineFitErrors(ekLineFitOrigin, X, Y, 0, 1).SigmaA));
    Fill({{1, 3}});
    EXPECT_TRUE(std::isnan(LineFitErrors(ekLineFitOrigin, X, Y, 0, 0).SigmaA));
    // A regressor that does not vary.
    Fill({{2, 3}, {2, 5}, {2, 7}});
    EXPECT_TRUE(std::isnan(LineFitErrors(ekLineFit, X, Y, 0, 2).SigmaA));
}

TEST_F(LineFitErrorsTest, ALogarithmicChannelTakesPartWithItsLogarithms)
{
    Fill({{1, 10}, {2, 100}, {3, 1000}, {4, 0}, {5, 1e5 * 1.1}});
    Y.SetLogScale(true);
    const TLineFitErrors e = LineFitErrors(ekLineFit, X, Y, 0, 4);
    EXPECT_EQ(e.Points, 4) << "the zero has no logarithm";
    EXPECT_NEAR(e.A, LineFit(ekLineFit, X, Y, 0, 4).A, 1e-12);
}

} // namespace
