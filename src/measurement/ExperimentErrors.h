#pragma once
// The standard errors of the experiments' results, for the classroom: h from
// the straight line of λ_min over 1/U, R and σ_K from Moseley's line. They
// follow the result lines as they stand, in a parenthesis of their own.
//
// The inputs are what a straight-line fit tells of itself (its coefficients
// and their standard errors, LineFitErrors of the evaluations), so nothing
// here needs a diagram.
#include "measurement/ExperimentPhysics.h"
#include "measurement/ExperimentResults.h"

#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

class TMeasurement;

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

// A point of a table's straight line with the standard error of its y value
// (NaN where its evaluation gave none).
struct TTablePoint
{
    double X = 0, Y = 0;
    double SigmaY = std::numeric_limits<double>::quiet_NaN();
};

// The points of the Planck line (1/U, λ_min) and of the Moseley line
// (Z, 1/√λ_K, whose error follows from λ_K's as σ/(2·λ_K^1.5)) in the rows
// first ... last, each with the error its table keeps.
std::vector<TTablePoint> PlanckPoints(const TMeasurement &m, int first, int last);
std::vector<TTablePoint> MoseleyPoints(const TMeasurement &m, int first, int last);

// The straight line y = A·x (+ B) through the points and its standard errors.
// When every point has an error, the fit weights each by 1/σ² and the errors
// follow from the points' (Weighted); where the points scatter more than
// their errors explain (χ²/ν > 1) they are widened by √(χ²/ν) (Widened).
// When a point has none, the errors come from the scatter about the line,
// times Student's t for ν = n - 1 (through the origin) or n - 2 degrees of
// freedom, so that one error holds 68.3 % as a normal error would (Scatter).
// Too few points for either: NaN errors.
struct TTableLine
{
    enum TBasis { tbNone, tbWeighted, tbWidened, tbScatter };
    TBasis Basis = tbNone;
    double A = 0, B = 0;
    double SigmaA = std::numeric_limits<double>::quiet_NaN();
    double SigmaB = std::numeric_limits<double>::quiet_NaN();
    double CovAB = 0;
    // √(χ²/ν) of a weighted fit (1 with no degree of freedom), Student's
    // factor of a scatter fit.
    double Factor = 1;
    int Points = 0;
};
TTableLine FitTableLine(const std::vector<TTablePoint> &points, bool throughOrigin);

// Student's t for nu degrees of freedom at the two-sided probability of one
// normal standard error (68.27 %): 1.84 for one, 1.32 for two, towards 1.
double StudentFactor(int nu);

// The numbers behind that error text: h (10^-34 Js) or R (10^7 /m) and σ_K
// with their standard errors, as the text states them (the weighted values
// where the table's points have errors, else the values of the status line
// with the errors from the scatter), the basis of the errors, the number of
// points and the factor the errors were widened by. Kind trNone where the
// text is empty.
struct TTableResultErrors
{
    enum TKind { trNone, trPlanck, trMoseley };
    TKind Kind = trNone;
    TTableLine::TBasis Basis = TTableLine::tbNone;
    int Points = 0;
    double Factor = 1;
    double Value = 0, SigmaValue = std::numeric_limits<double>::quiet_NaN();
    double SigmaK = 0, SigmaSigmaK = std::numeric_limits<double>::quiet_NaN();
};
TTableResultErrors TableResultErrors(const TExperimentResult &result, int kind, const TMeasurement &m, int first,
                                     int last);

// The error text after the Planck or Moseley result of a line fit of `kind`
// over the rows first ... last of the measurement's table, as the window and
// zarn-cli show it: the weighted value and its error when the table's
// points have errors, else the error of the result shown from the scatter
// with Student's t. Empty for every other result and where no error is known.
QString TableResultErrorText(const TExperimentResult &result, int kind, const TMeasurement &m, int first, int last);

// Every form of the status line of Moseley's line (R and σ_K, followed by
// each kind of error text), with numbers as long as they come: what a
// display must have room for. In the present language.
QStringList MoseleyStatusLineForms();

// ------------------------------------------------------------------ the K-edge

// A point of a transmission curve: x, the transmission and its standard error.
struct TStepPoint
{
    double X = 0, T = 0, SigmaT = 0;
};

// Where the transmission steps up at an absorption edge, from the counts.
// The steep part is the run of neighbouring points around the largest rise
// whose every rise stands out of its counting error by more than two standard
// errors; the edge is where that run crosses half its height (by straight
// lines between the points), its error follows from the points' errors. The
// rows tell only that the edge lies between the two points where the run
// crosses that height, anywhere there (a sharp edge), or nearly so (an edge
// as wide as a few rows, or one a line's flank blurs): their spacing over √12
// adds in quadrature. No significant rise: NaN.
struct TTransmissionStep
{
    double Edge = std::numeric_limits<double>::quiet_NaN();
    double SigmaEdge = std::numeric_limits<double>::quiet_NaN();
};
TTransmissionStep TransmissionStep(std::vector<TStepPoint> points);

// The standard error of λ_K as the K-edge evaluation gives it (the mean x of
// the rows first ... last) on the transmission column `trans` over x: the
// error of the step's place from the Poisson counts of the two rates of each
// transmission (σ_T/T = √(1/N_k + 1/N_0), N = rate × gate time of its scan),
// and the distance of the mean from that place, in quadrature. NaN where the
// column is no transmission of the measurement, a gate time is unknown or the
// step does not stand out of the counts.
double KEdgeSigma(const TMeasurement &m, const TChannel &x, const TChannel &trans, int first, int last, double mean);

// "   (&Dl_K = 0.29 pm)" after the K-edge's line; empty for an error that is
// not a number.
QString KEdgeErrorText(double sigma, const QString &unit);
