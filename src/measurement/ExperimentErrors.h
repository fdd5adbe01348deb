#pragma once
// The standard errors of the experiments' results, for the classroom: h from
// the straight line of λ_min over 1/U, R and σ_K from Moseley's line. They
// follow the result lines as they stand, in a parenthesis of their own.
//
// The inputs are what a straight-line fit tells of itself (its coefficients
// and their standard errors, LineFitErrors of the evaluations), so nothing
// here needs a diagram.
#include "ExperimentResults.h"

#include <QString>

#include <limits>

// h in 10^-34 Js from the slope of λ_min (pm) over 1/U (1/kV).
struct TPlanckWithError
{
    double H = 0, SigmaH = 0;
};
TPlanckWithError PlanckFromSlope(double slope, double sigmaSlope);

// Moseley's line as fitted on the 'Moseley' tab: Z = A·(1/√λ_K) + B, λ_K in pm.
// Then 1/√λ_K = (Z − σ_K)/A, so R = 10^5/A² (10^7 /m) and σ_K = B.
struct TMoseleyWithError
{
    double R = 0, SigmaR = 0;
    double SigmaK = 0, SigmaSigmaK = 0;
};
TMoseleyWithError MoseleyFromLine(double a, double sigmaA, double b, double sigmaB);

// "   (&Dh = 0.052*10^-34 Js)": two digits of the error, the display decimal
// separator. An error that is not a number (too few points) or too small to
// show in six decimals (points on the line) gives an empty text.
QString PlanckErrorText(const TPlanckWithError &planck);
// "   (&DR = 0.012*10^7 /m,   &D&s_K = 0.45)".
QString MoseleyErrorText(const TMoseleyWithError &moseley);

// The straight line an evaluation fitted: A and B in the fit's own
// coordinates with their standard errors, and the factor that turns A into
// the slope it shows (the axes' time units).
struct TFittedLine
{
    double A = 0;
    double SigmaA = std::numeric_limits<double>::quiet_NaN();
    double B = 0;
    double SigmaB = std::numeric_limits<double>::quiet_NaN();
    double SlopeFactor = 1;
};

// The errors that follow the status line of a result of EnterExperimentResult
// made from that line: h after the Planck result, R and σ_K after Moseley's;
// empty for every other result.
QString ResultErrorText(const TExperimentResult &result, const TFittedLine &line);
