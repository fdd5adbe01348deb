#pragma once
// The standard errors of the experiments' results, for the classroom: h from
// the straight line of λ_min over 1/U, R and σ_K from Moseley's line. They
// follow the result lines as they stand, in a parenthesis of their own.
//
// The inputs are what a straight-line fit tells of itself (its coefficients
// and their standard errors, LineFitErrors of the evaluations), so nothing
// here needs a diagram.
#include <QString>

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
// separator. An error that is not a number gives an empty text.
QString PlanckErrorText(const TPlanckWithError &planck);
// "   (&DR = 0.012*10^7 /m,   &D&s_K = 0.45)".
QString MoseleyErrorText(const TMoseleyWithError &moseley);
