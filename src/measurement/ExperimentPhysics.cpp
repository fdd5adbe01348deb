#include "measurement/ExperimentPhysics.h"

#include <algorithm>
#include <cmath>

TPlanckWithError PlanckFromSlope(double slope, double sigmaSlope)
{
    return {slope * PlanckConstant / PlanckSlope, std::fabs(sigmaSlope) * PlanckConstant / PlanckSlope};
}

TPlanckWithError PlanckFromSlopeExact(double slope, double sigmaSlope)
{
    // pm·kV = 10^-9 m·V; h in units of 10^-34 Js.
    constexpr double factor = 1e-9 * ElementaryCharge / SpeedOfLight * 1e34;
    return {slope * factor, std::fabs(sigmaSlope) * factor};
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

TMoseleyWithError MoseleyFromSlope(double a, double sigmaA, double b, double sigmaB, double covAB)
{
    TMoseleyWithError m;
    m.R = 1e5 * a * a;
    m.SigmaR = 2e5 * std::fabs(a) * sigmaA;
    m.SigmaK = -b / a;
    const double varK =
        sigmaB * sigmaB / (a * a) + b * b * sigmaA * sigmaA / (a * a * a * a) - 2 * b * covAB / (a * a * a);
    m.SigmaSigmaK = std::sqrt(std::max(0.0, varK));
    return m;
}
