#pragma once
// The results of the experiments that follow from the diagram's general
// evaluations: λ_min of a spectrum into the Planck table, Planck's constant
// from λ_min against 1/U, λ_K of a transmission curve into the Moseley table,
// the Rydberg constant and the screening constant from Moseley's line.
//
// The evaluations know no physics; what they hand over is what they show:
// the result line of the diagram's status line and the bare number they put
// on the clipboard. Any evaluation that gives one of the three kinds of
// number below takes part, the window's and the headless tool's alike.
#include <QString>

#include <limits>

class TChannel;
class TMeasurement;

// What the evaluation's clipboard number is.
enum TResultNumber {
    rnNone,
    // Where a straight line x = A·y + B crosses y = 0 (the fit of the Bragg
    // and Moseley tabs, and every other edge fit that gives that crossing);
    // the status line reads "A = ..., B = ...".
    rnXCrossing,
    // The slope of a straight line y = A·x (+ B); the status line begins
    // with "A = ".
    rnSlope,
    // The x position of an absorption edge.
    rnEdge,
    // The short-wavelength limit by a fit of Kramers' law; the status line
    // reads "symbol = value ± error unit".
    rnEdgeFit,
};

// One evaluation as it was made: on the curve of y over x.
struct TEvaluationOutcome
{
    TResultNumber Number = rnNone;
    const TChannel *XChannel = nullptr;
    const TChannel *YChannel = nullptr;
    QString StatusLine;
    QString Clipboard;
    // The standard error of the clipboard number where the evaluation gives
    // one (the Kramers edge fit); NaN otherwise. It goes into the table with
    // the number.
    double Sigma = std::numeric_limits<double>::quiet_NaN();
};

// What became of it.
struct TExperimentResult
{
    enum TKind { erNone, erLambdaMin, erRydberg, erLambdaK, erPlanck };
    TKind Kind = erNone;
    // The row of the Planck or Moseley table that was written, or -1.
    int Row = -1;
    // The diagram's status line after the result (the evaluation's own when
    // nothing followed from it).
    QString StatusLine;
    // h in 10^-34 Js, R in 10^7 /m (σ_K stays in the status line's text).
    double Value = 0;
};

// Enters what follows from the evaluation into the measurement's Planck or
// Moseley table (with the number's standard error, when it has one, into the
// table's errors) and gives the status line to show. Nothing is entered when
// the evaluation does not fit one of the cases or its clipboard holds no
// number; numbers shown use the display decimal separator.
TExperimentResult EnterExperimentResult(TMeasurement &measurement, const TEvaluationOutcome &evaluation);

// The same without entering anything: the kind, the value and the status
// line the evaluation gives (Row is the Planck row of its voltage for λ_min,
// -1 for λ_K, which takes a new row each time it is entered).
TExperimentResult DescribeExperimentResult(const TMeasurement &measurement, const TEvaluationOutcome &evaluation);
