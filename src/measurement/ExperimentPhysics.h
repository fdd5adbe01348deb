#pragma once
// The physics behind the experiments' results, in one place: the constants
// the results are taken with, and Planck's constant and the Rydberg constant
// (with the screening constant) and their standard errors from the straight
// lines that the evaluations fit. The result lines and their error texts
// (ExperimentResults, ExperimentErrors) both take them from here.

// hc in keV·pm: a photon of wavelength λ has the energy hc/λ.
inline constexpr double PlanckTimesLight = 1240;
// hc/e in pm·kV for h = 6.626·10^-34 Js: the slope of λ_min over 1/U.
inline constexpr double PlanckSlope = PlanckTimesLight;
inline constexpr double PlanckConstant = 6.626;

// h in 10^-34 Js from the slope of λ_min (pm) over 1/U (1/kV).
struct TPlanckWithError
{
    double H = 0, SigmaH = 0;
};
TPlanckWithError PlanckFromSlope(double slope, double sigmaSlope);
// The same with the exact SI values of e and c (h = slope·e/c): for the
// weighted value that follows the result line with an error of a few parts
// in 10^4, which the rounded 6.626/1240 above (1.4 parts in 10^4 low) would
// shift by a good part of that error.
inline constexpr double ElementaryCharge = 1.602176634e-19; // C
inline constexpr double SpeedOfLight = 299792458;           // m/s
TPlanckWithError PlanckFromSlopeExact(double slope, double sigmaSlope);

// R in 10^7 /m and the screening constant σ_K, each with its error.
struct TMoseleyWithError
{
    double R = 0, SigmaR = 0;
    double SigmaK = 0, SigmaSigmaK = 0;
};
// Moseley's line as fitted on the 'Moseley' tab: Z = A·(1/√λ_K) + B, λ_K in pm.
// Then 1/√λ_K = (Z − σ_K)/A, so R = 10^5/A² (10^7 /m) and σ_K = B.
TMoseleyWithError MoseleyFromLine(double a, double sigmaA, double b, double sigmaB);
// Moseley's line the other way round: 1/√λ_K = a·Z + b = a·(Z − σ_K), so
// R = 10^5·a² and σ_K = −b/a; `covAB` is the covariance of a and b.
TMoseleyWithError MoseleyFromSlope(double a, double sigmaA, double b, double sigmaB, double covAB);
