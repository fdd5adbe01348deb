#include "ExperimentErrors.h"

#include "NumberText.h"

#include <cmath>

namespace {

// hc/e in pm·kV for h = 6.626·10^-34 Js, as the Planck result takes it.
constexpr double PlanckSlope = 1240;
constexpr double PlanckConstant = 6.626;

// Whether an error shows at all in six decimals; NaN does not.
bool Tellable(double sigma)
{
    return sigma >= 5e-7;
}

// The error with two significant digits.
QString ErrorText(double sigma)
{
    return FormatFixed(sigma, DecimalsFor(sigma / 20));
}

} // namespace

TPlanckWithError PlanckFromSlope(double slope, double sigmaSlope)
{
    return {slope * PlanckConstant / PlanckSlope, std::fabs(sigmaSlope) * PlanckConstant / PlanckSlope};
}

TMoseleyWithError MoseleyFromLine(double a, double sigmaA, double b, double sigmaB)
{
    TMoseleyWithError m;
    m.R = 1e5 / (a * a);
    // dR/dA = -2·10^5/A³ = -2R/A.
    m.SigmaR = 2 * m.R * std::fabs(sigmaA / a);
    m.SigmaK = b;
    m.SigmaSigmaK = std::fabs(sigmaB);
    return m;
}

QString PlanckErrorText(const TPlanckWithError &planck)
{
    if (!Tellable(planck.SigmaH) || !std::isfinite(planck.SigmaH))
        return {};
    return QStringLiteral("   (&Dh = ") + ErrorText(planck.SigmaH) + QStringLiteral("*10^-34 Js)");
}

QString ResultErrorText(const TExperimentResult &result, const TFittedLine &line)
{
    switch (result.Kind) {
    case TExperimentResult::erPlanck:
        return PlanckErrorText(PlanckFromSlope(line.A * line.SlopeFactor, line.SigmaA * line.SlopeFactor));
    case TExperimentResult::erRydberg:
        return MoseleyErrorText(MoseleyFromLine(line.A, line.SigmaA, line.B, line.SigmaB));
    default:
        return {};
    }
}

QString MoseleyErrorText(const TMoseleyWithError &moseley)
{
    if (!std::isfinite(moseley.SigmaR) || !std::isfinite(moseley.SigmaSigmaK) ||
        (!Tellable(moseley.SigmaR) && !Tellable(moseley.SigmaSigmaK)))
        return {};
    return QStringLiteral("   (&DR = ") + ErrorText(moseley.SigmaR) + QStringLiteral("*10^7 /m,   &D&s_K = ") +
           ErrorText(moseley.SigmaSigmaK) + QStringLiteral(")");
}
