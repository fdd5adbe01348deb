#pragma once
// What the range evaluations compute, on plain channels and without a
// diagram: the evaluation classes run it when they are made, the headless
// tool runs it on a file, and tests hold it against their own sums.
//
// Every function takes the rows first ... last (in either order) of an x and
// a y channel, and gives the numbers, the status-line text (formula markup)
// and the bare number for the clipboard. Results are formatted at a number of
// decimals chosen for the result; the channels' own decimals are back as they
// were afterwards, and no listener hears of the change.
#include "common/ZarnErrors.h"

#include <QString>

class TChannel;

// An evaluation that cannot be made from the data it was given.
class EEvaluationError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// The two texts of an invalid evaluation: the K-edge says "Evaluation", the
// peak centre and the line fits say "Evalution"; both stay as users know them.
QString EvaluationNotValid();
QString EvalutionNotValid();

// The kind codes of measurement-file records.
enum TEvaluationKind : int {
    ekTextMark = 0,
    ekVertMark = 1,
    ekHorzMark = 2,
    ekDistMark = 3,
    ekYMeanValue = 10,
    ekXMeanValue = 11,
    ekPoissonMeanValue = 12,
    ekPeakMeanValue = 13,
    ekFormFaktor = 14,
    ekWelligkeit = 15,
    ekLineFit = 20,
    ekLineFitOrigin = 21,
    ekXLineFit = 22,
    ekParabolaFit = 30,
    ekParabolaFitOrigin = 31,
    ekHyperbola1Fit = 40,
    ekHyperbola2Fit = 41,
    ekEnvelopFit = 42,
    ekPoissonFit = 43,
    ekGaussFit = 44,
    ekExpFit = 45,
    ekFreeFit = 46,
    ekPeakIntegral = 50,
    ekXIntegral = 51,
    ekPeakSum = 55,
    ekXSum = 56,
    ekEquivPoint = 60,
    ekSystoleDiastole = 61,
};

struct TEvaluationResult
{
    // K-edge: mean x and its standard error; peak centre: centre and sigma;
    // line fits: slope A and intercept B in the fit's own coordinates (decimal
    // logarithms on logarithmic channels); peak sum: the sum and 0.
    double A = 0;
    double B = 0;
    QString StatusLine;
    QString Clipboard;
};

// The K-edge: mean and standard error of the x values of the rows (the y
// channel is not consulted). Fewer than two x values: "Evaluation not valid.".
TEvaluationResult XMeanValue(TChannel &x, int first, int last);

// The peak centre: centre of gravity and width of the peak above the straight
// line through its first and last point (rows holding both values), by the
// trapezoid rule. No net area or weight, or none beyond the rounding noise of
// the sums (points on a straight line): "Evalution not valid.".
TEvaluationResult PeakMeanValue(TChannel &x, TChannel &y, int first, int last);

// Least squares through the rows holding both values: y = A*x + B (ekLineFit),
// y = A*x (ekLineFitOrigin) or x = A*y + B (ekXLineFit); a logarithmic
// channel takes part with the decimal logarithms of its positive values.
// xSpan and ySpan are the widths of the diagram's zoom window (1 unzoomed):
// with them the decimals of the slope follow what the diagram shows.
// "Evalution not valid." when the regressor does not vary or nothing is shown.
// The status line and clipboard number of a straight line whose A and B
// stand in `r` already, as LineFit gives them (a line read from a file).
// Raises EEvaluationError where the axes span nothing.
void LineFitText(TEvaluationResult &r, int kind, TChannel &x, TChannel &y, double xSpan = 1, double ySpan = 1);
TEvaluationResult LineFit(int kind, TChannel &x, TChannel &y, int first, int last, double xSpan = 1, double ySpan = 1);

// The standard errors of a straight-line fit, from the scatter of its points
// about the line (ordinary least squares, the same points and coordinates as
// LineFit). A and B as LineFit gives them; for ekLineFitOrigin B and its
// error are 0. Too few points to tell a scatter (two for a line through the
// origin, three otherwise) or a regressor that does not vary: the errors are NaN.
struct TLineFitErrors
{
    double A = 0, B = 0;
    double SigmaA = 0, SigmaB = 0;
    int Points = 0;
};
TLineFitErrors LineFitErrors(int kind, const TChannel &x, const TChannel &y, int first, int last);

// "(A*x+B)" and its relatives: the formula of a fit of kind ekLineFit or
// ekLineFitOrigin on these axes.
QString LineFitLabel(int kind, bool xLog, bool yLog);

// The peak sum: the y values of the rows holding both values, less the straight
// line between the first and the last of them counted once per point. This is
// the trapezoid integral over the row index of the peak above that chord. It
// never fails; an empty range gives 0.
TEvaluationResult PeakSum(TChannel &x, TChannel &y, int first, int last);

// While it lives, the channel shows `decimals` decimals; afterwards it shows
// its own again. Nobody hears of either change, and the channel's modified
// mark stays as it was.
class TTemporaryDecimals
{
public:
    TTemporaryDecimals(TChannel &channel, int decimals);
    ~TTemporaryDecimals();
    TTemporaryDecimals(const TTemporaryDecimals &) = delete;
    TTemporaryDecimals &operator=(const TTemporaryDecimals &) = delete;

private:
    TChannel &FChannel;
    int FFormer;
    bool FModified;
};
