#pragma once
// The short-wavelength limit by a fit of Kramers' law to the rising edge of
// the continuum, with its standard error; beside the straight line through
// the edge, which lands short of hc/eU because the continuum is curved there.
//
// The model is R(λ) = A·(λ/λ₀ − 1)/λ²·(1 + C·(λ/λ₀ − 1)) for λ > λ₀, 0 below,
// plus a constant background B; C is the first order of the slowly falling
// efficiency of window, crystal and counter (held at 0 where the counts
// cannot tell it). Each rate is weighted by its counting statistics: a rate R
// measured with gate time t came from R·t counts, so its variance is R/t
// (taken at the model, which is the Poisson likelihood's own weighting).
//
// The fit works on a variable u proportional to the wavelength: λ itself, sin β
// on an angle axis (nλ = 2d·sin β), 1/E on an energy axis (λ = hc/E). The law
// keeps its form under u = c·λ (A absorbs c²), so no crystal spacing or
// physical constant is needed, and the edge comes back in the axis quantity.
#include "evaluation_core/EvaluationMath.h"

#include <QString>

#include <functional>
#include <vector>

class TChannel;

// What the x axis shows.
enum TKramersAxis : int { kaWavelength = 0, kaAngle = 1, kaEnergy = 2 };

// Told by the channel's unit: "°" angle, "keV"/"eV" energy, else wavelength.
TKramersAxis KramersAxisOf(const TChannel &x);
// The fit variable of an axis value and back (NaN where there is none).
double KramersVariable(TKramersAxis axis, double x);
double KramersAxisValue(TKramersAxis axis, double u);

struct TKramersPoint
{
    double U;        // fit variable
    double Rate;     // measured rate
    double GateTime; // s; the rate came from Rate·GateTime counts
};

struct TKramersParameters
{
    double Lambda0 = 0; // the edge, in the fit variable
    double A = 0;
    double B = 0;
    double C = 0; // first-order change of the detection efficiency above the edge
};

// The model's rate at u.
double KramersRate(const TKramersParameters &p, double u);

struct TKramersSolution
{
    TKramersParameters P;
    double SigmaLambda0 = 0, SigmaA = 0, SigmaB = 0; // one standard error
    double ChiSquare = 0;
    double Deviance = 0; // twice the negative log-likelihood less its minimum
    int Points = 0;
    int Iterations = 0;
};

// The weighted least-squares fit. With gateTimeKnown false the weights are
// relative only and the errors are scaled by the scatter of the points.
// Raises EEvaluationError with "Evaluation not valid." when the fit does not
// converge or the points show no edge (flat, falling, or the edge outside
// the points).
TKramersSolution FitKramers(const std::vector<TKramersPoint> &points, bool gateTimeKnown = true);

// The gate time of the scan that filled a rate column, 0 when unknown. The
// evaluation library knows nothing of scans; whoever starts a fit says it.
using TGateTimeSource = std::function<double(const TChannel &rate)>;

struct TKramersEdge
{
    TKramersAxis Axis = kaWavelength;
    TKramersSolution Fit;
    double Edge = 0;           // in the axis quantity
    double EdgeError = 0;      // one standard error, in the axis quantity
    double XFrom = 0, XTo = 0; // the axis values the fit spans
    QString StatusLine;
    QString Clipboard;
};

// Fits the rows first ... last (either order) that hold both values of the x
// and the rate channel. gateTime <= 0: unknown (the weights are relative).
// "&l_min = 28.35 ± 0.12 pm" (β_min on an angle axis, E_max on an energy
// axis), the bare edge on the clipboard.
TKramersEdge KramersEdgeFit(const TChannel &x, const TChannel &y, int first, int last, double gateTime = 0);

// The symbol under which the edge of that axis is reported.
QString KramersEdgeSymbol(TKramersAxis axis);
// The status line and clipboard number of an edge whose Edge, EdgeError and
// Axis stand in `e` already, on the x channel `x`.
void KramersEdgeText(TKramersEdge &e, const TChannel &x);
