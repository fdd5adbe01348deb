// The errors of h, R and σ_K: propagated from the line's errors, and the
// texts that follow the result lines.
#include "measurement/ExperimentErrors.h"
#include "measurement/Measurement.h"
#include "common/NumberText.h"
#include "ScanPlayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

TEST(ExperimentErrors, PlanckAndMoseleyArePropagatedFromTheLine)
{
    const TPlanckWithError h = PlanckFromSlope(1240, 12.4);
    EXPECT_DOUBLE_EQ(h.H, 6.626);
    EXPECT_DOUBLE_EQ(h.SigmaH, 0.06626);
    EXPECT_DOUBLE_EQ(PlanckFromSlope(1240, -12.4).SigmaH, 0.06626);

    // Z = A/√λ_K + B with a slope of 1/√λ_K over Z of 0.0033: R = 1.089.
    const double a = 1 / 0.0033;
    const TMoseleyWithError m = MoseleyFromLine(a, 0.01 * a, 1.2, 0.3);
    EXPECT_NEAR(m.R, 1.089, 1e-12);
    EXPECT_NEAR(m.SigmaR, 2 * 0.01 * 1.089, 1e-12) << "a relative error doubles in the square";
    EXPECT_DOUBLE_EQ(m.SigmaK, 1.2);
    EXPECT_DOUBLE_EQ(m.SigmaSigmaK, 0.3);
}

TEST(ExperimentErrors, TheTextsGiveTwoDigitsInTheDisplaySeparator)
{
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(PlanckErrorText({6.626, 0.06626}), QStringLiteral("   (&Dh = 0,066*10^-34 Js)"));
    EXPECT_EQ(MoseleyErrorText({1.089, 0.02178, 1.2, 0.3}),
              QStringLiteral("   (&DR = 0,022*10^7 /m,   &D&s_K = 0,30)"));
    SetDecimalSeparator(QLatin1Char('.'));
    EXPECT_EQ(PlanckErrorText({6.6, 0.5}), QStringLiteral("   (&Dh = 0.50*10^-34 Js)"));
    // No error to tell (two points on the line): no text.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(PlanckErrorText({6.6, nan}), QString());
    EXPECT_EQ(MoseleyErrorText({1.1, nan, 1.2, nan}), QString());
    // Points exactly on the line: no scatter, no error to tell.
    EXPECT_EQ(PlanckErrorText({6.6, 0}), QString());
    EXPECT_EQ(PlanckErrorText({6.6, 1e-13}), QString());
}

TEST(ExperimentErrors, TheErrorsFollowThePlanckAndTheMoseleyResultOnly)
{
    SetDecimalSeparator(QLatin1Char('.'));
    TExperimentResult planck;
    planck.Kind = TExperimentResult::erPlanck;
    EXPECT_EQ(ResultErrorText(planck, {1240, 12.4, 0, 0, 1}), QStringLiteral("   (&Dh = 0.066*10^-34 Js)"));
    // The slope in the axes' units.
    EXPECT_EQ(ResultErrorText(planck, {1.24, 0.0124, 0, 0, 1000}), QStringLiteral("   (&Dh = 0.066*10^-34 Js)"));
    TExperimentResult moseley;
    moseley.Kind = TExperimentResult::erRydberg;
    EXPECT_EQ(ResultErrorText(moseley, {1 / 0.0033, 0.01 / 0.0033, 1.2, 0.3}),
              QStringLiteral("   (&DR = 0.022*10^7 /m,   &D&s_K = 0.30)"));
    for (const auto kind : {TExperimentResult::erNone, TExperimentResult::erLambdaMin, TExperimentResult::erLambdaK}) {
        TExperimentResult other;
        other.Kind = kind;
        EXPECT_EQ(ResultErrorText(other, {1240, 12.4, 1, 1}), QString()) << kind;
    }
}

TEST(ExperimentErrors, AKramersEdgeEntersThePlanckTableAsTheStraightLineEdgeDoes)
{
    SetDecimalSeparator(QLatin1Char('.'));
    TMeasurement m;
    m.ApplyCrystal(564.02, 0);
    TPlayedScan scan;
    scan.U = 35;
    scan.Stop = 8;
    PlayScan(m, scan);
    m.FRateChannels.Channel(0)->Setdt(35);
    TEvaluationOutcome e;
    e.Number = rnEdgeFit;
    e.XChannel = &m.LambdaChannel;
    e.YChannel = m.FRateChannels.Channel(0);
    e.StatusLine = QStringLiteral("&l_min = 35.47 ± 0.10 pm");
    e.Clipboard = QStringLiteral("35.47");
    const TExperimentResult r = EnterExperimentResult(m, e);
    EXPECT_EQ(r.Kind, TExperimentResult::erLambdaMin);
    EXPECT_EQ(m.UChannel.ValueAt(0), 35);
    EXPECT_EQ(m.LambdaMinChannel.ValueAt(0), 35.47);
    EXPECT_EQ(r.StatusLine, QStringLiteral("&lmin = 35.47 ± 0.10 pm"));
    // On the angle axis nothing is entered.
    e.XChannel = &m.ThetaChannel;
    EXPECT_EQ(EnterExperimentResult(m, e).Kind, TExperimentResult::erNone);
}

} // namespace
