#include "KramersFit.h"

#include "Channels.h"
#include "NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

using TVector = std::array<double, 3>;
using TMatrix = std::array<TVector, 3>;

[[noreturn]] void NotValid()
{
    throw EEvaluationError(EvaluationNotValid());
}

// The inverse of a symmetric positive definite 3x3 matrix; false when it is
// (numerically) singular.
bool Invert(const TMatrix &m, TMatrix &inverse)
{
    TMatrix c;
    c[0][0] = m[1][1] * m[2][2] - m[1][2] * m[2][1];
    c[0][1] = m[0][2] * m[2][1] - m[0][1] * m[2][2];
    c[0][2] = m[0][1] * m[1][2] - m[0][2] * m[1][1];
    c[1][0] = m[1][2] * m[2][0] - m[1][0] * m[2][2];
    c[1][1] = m[0][0] * m[2][2] - m[0][2] * m[2][0];
    c[1][2] = m[0][2] * m[1][0] - m[0][0] * m[1][2];
    c[2][0] = m[1][0] * m[2][1] - m[1][1] * m[2][0];
    c[2][1] = m[0][1] * m[2][0] - m[0][0] * m[2][1];
    c[2][2] = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    const double det = m[0][0] * c[0][0] + m[0][1] * c[1][0] + m[0][2] * c[2][0];
    const double scale = std::fabs(m[0][0] * m[1][1] * m[2][2]);
    if (!std::isfinite(det) || det <= 1e-14 * scale || scale == 0)
        return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            inverse[size_t(i)][size_t(j)] = c[size_t(i)][size_t(j)] / det;
    return true;
}

// The shape of the law without its amplitude.
double Shape(double lambda0, double u)
{
    return u > lambda0 ? (u / lambda0 - 1) / (u * u) : 0;
}

// One count at least: a point that counted nothing still has a variance.
double Weight(double rate, double gateTime)
{
    return gateTime / std::max(rate, 1 / gateTime);
}

struct TProblem
{
    std::vector<TKramersPoint> Points;
    std::vector<double> W;

    void WeightsFromData()
    {
        W.resize(Points.size());
        for (size_t i = 0; i < Points.size(); ++i)
            W[i] = Weight(Points[i].Rate, Points[i].GateTime);
    }
    void WeightsFromModel(const TKramersParameters &p)
    {
        W.resize(Points.size());
        for (size_t i = 0; i < Points.size(); ++i)
            W[i] = Weight(KramersRate(p, Points[i].U), Points[i].GateTime);
    }
    double Sum(const TKramersParameters &p) const
    {
        double s = 0;
        for (size_t i = 0; i < Points.size(); ++i) {
            const double r = Points[i].Rate - KramersRate(p, Points[i].U);
            s += W[i] * r * r;
        }
        return s;
    }
    // Twice the negative log-likelihood of the counts, less its minimum;
    // infinite where the model rate is negative or zero under counts.
    double Deviance(const TKramersParameters &p) const
    {
        double d = 0;
        for (const TKramersPoint &q : Points) {
            const double m = KramersRate(p, q.U);
            if (m < 0 || (m == 0 && q.Rate > 0))
                return std::numeric_limits<double>::infinity();
            d += q.GateTime * (m - q.Rate + (q.Rate > 0 ? q.Rate * std::log(q.Rate / m) : 0));
        }
        return 2 * d;
    }
    // The normal equations J'WJ and J'Wr at p (parameters λ₀, A, B).
    void Normal(const TKramersParameters &p, TMatrix &m, TVector &g) const
    {
        m = {};
        g = {};
        for (size_t i = 0; i < Points.size(); ++i) {
            const double u = Points[i].U;
            TVector j{0, Shape(p.Lambda0, u), 1};
            if (u > p.Lambda0)
                j[0] = -p.A / (p.Lambda0 * p.Lambda0 * u);
            const double r = Points[i].Rate - KramersRate(p, u);
            for (size_t a = 0; a < 3; ++a) {
                g[a] += W[i] * j[a] * r;
                for (size_t b = 0; b < 3; ++b)
                    m[a][b] += W[i] * j[a] * j[b];
            }
        }
    }
    // A and B by weighted least squares with the edge held at lambda0.
    bool Linear(double lambda0, TKramersParameters &p) const
    {
        double sw = 0, sf = 0, sff = 0, sr = 0, sfr = 0;
        for (size_t i = 0; i < Points.size(); ++i) {
            const double f = Shape(lambda0, Points[i].U), w = W[i], r = Points[i].Rate;
            sw += w;
            sf += w * f;
            sff += w * f * f;
            sr += w * r;
            sfr += w * f * r;
        }
        const double d = sw * sff - sf * sf;
        if (!(d > 1e-14 * sw * sff))
            return false;
        p.Lambda0 = lambda0;
        p.A = (sw * sfr - sf * sr) / d;
        p.B = (sff * sr - sf * sfr) / d;
        return true;
    }
};

bool Finite(const TKramersParameters &p)
{
    return std::isfinite(p.Lambda0) && std::isfinite(p.A) && std::isfinite(p.B);
}

} // namespace

TKramersAxis KramersAxisOf(const TChannel &x)
{
    const QString &unit = x.Units();
    if (unit == QStringLiteral("°"))
        return kaAngle;
    if (unit == QLatin1String("keV") || unit == QLatin1String("eV"))
        return kaEnergy;
    return kaWavelength;
}

double KramersVariable(TKramersAxis axis, double x)
{
    switch (axis) {
    case kaAngle:
        return x > 0 && x < 90 ? std::sin(x * std::numbers::pi / 180) : std::numeric_limits<double>::quiet_NaN();
    case kaEnergy:
        return x > 0 ? 1 / x : std::numeric_limits<double>::quiet_NaN();
    default:
        return x > 0 ? x : std::numeric_limits<double>::quiet_NaN();
    }
}

double KramersAxisValue(TKramersAxis axis, double u)
{
    switch (axis) {
    case kaAngle:
        return u > 0 && u < 1 ? std::asin(u) * 180 / std::numbers::pi : std::numeric_limits<double>::quiet_NaN();
    case kaEnergy:
        return u > 0 ? 1 / u : std::numeric_limits<double>::quiet_NaN();
    default:
        return u;
    }
}

double KramersRate(const TKramersParameters &p, double u)
{
    return p.B + p.A * Shape(p.Lambda0, u);
}

TKramersSolution FitKramers(const std::vector<TKramersPoint> &input, bool gateTimeKnown)
{
    TProblem problem;
    for (const TKramersPoint &point : input)
        if (std::isfinite(point.U) && point.U > 0 && std::isfinite(point.Rate) && point.Rate >= 0)
            problem.Points.push_back({point.U, point.Rate, gateTimeKnown && point.GateTime > 0 ? point.GateTime : 1});
    std::vector<TKramersPoint> &points = problem.Points;
    const size_t n = points.size();
    // Three parameters, and points on both sides of the edge.
    if (n < 5)
        NotValid();
    std::sort(points.begin(), points.end(), [](const TKramersPoint &a, const TKramersPoint &b) { return a.U < b.U; });
    const double uMin = points.front().U, uMax = points.back().U;
    if (!(uMax > uMin))
        NotValid();

    // Start: the best edge among the points and the midpoints between them,
    // with at least three points above it; A and B are linear there.
    problem.WeightsFromData();
    TKramersParameters p;
    double best = std::numeric_limits<double>::infinity();
    for (size_t k = 0; k + 3 < n; ++k)
        for (const double lambda0 : {points[k].U, (points[k].U + points[k + 1].U) / 2}) {
            TKramersParameters trial;
            if (!problem.Linear(lambda0, trial) || !(trial.A > 0))
                continue;
            const double s = problem.Sum(trial);
            if (s < best) {
                best = s;
                p = trial;
            }
        }
    if (!std::isfinite(best))
        NotValid();

    // Gauss-Newton with Levenberg-Marquardt damping on the Poisson deviance,
    // a fixed objective (weights re-taken from the model at every step
    // would let the edge hop to and fro across a point for ever). Its
    // Gauss-Newton step is the weighted least-squares step with the
    // variances at the model.
    if (p.B <= 0) {
        double top = 0;
        for (const TKramersPoint &q : points)
            top = std::max(top, q.Rate);
        p.B = 1e-9 * top + 1e-300;
    }
    double deviance = problem.Deviance(p);
    if (!std::isfinite(deviance))
        NotValid();
    double damping = 1e-3;
    bool converged = false;
    int iterations = 0;
    while (!converged && iterations < 500) {
        ++iterations;
        problem.WeightsFromModel(p);
        TMatrix m;
        TVector g;
        problem.Normal(p, m, g);
        bool accepted = false;
        while (!accepted && damping < 1e12) {
            TMatrix damped = m;
            for (size_t a = 0; a < 3; ++a)
                damped[a][a] *= 1 + damping;
            TMatrix inverse;
            if (!Invert(damped, inverse)) {
                damping *= 10;
                continue;
            }
            TVector step{};
            for (size_t a = 0; a < 3; ++a)
                for (size_t b = 0; b < 3; ++b)
                    step[a] += inverse[a][b] * g[b];
            const TKramersParameters trial{p.Lambda0 + step[0], p.A + step[1], p.B + step[2]};
            const double d = trial.Lambda0 > 0 && Finite(trial) ? problem.Deviance(trial)
                                                               : std::numeric_limits<double>::infinity();
            if (d <= deviance) {
                accepted = true;
                damping = std::max(damping / 10, 1e-12);
                // Small against the parameters' own size, or against what
                // the points can tell (about the square roots of J'WJ's
                // diagonal).
                bool small = true;
                const double value[3] = {p.Lambda0, p.A, p.B};
                for (size_t a = 0; a < 3; ++a)
                    small = small && std::fabs(step[a]) <= 1e-12 * std::fabs(value[a]) + 1e-9 / std::sqrt(m[a][a] + 1e-300);
                converged = small || deviance - d <= 1e-14 * deviance;
                p = trial;
                deviance = d;
            } else {
                damping *= 10;
            }
        }
        // No step lowers the deviance: p is its minimum.
        if (!accepted)
            converged = true;
    }
    if (!converged || !Finite(p) || !(p.Lambda0 > 0))
        NotValid();

    // The errors from the covariance at the solution.
    problem.WeightsFromModel(p);
    TMatrix m, covariance;
    TVector g;
    problem.Normal(p, m, g);
    if (!Invert(m, covariance))
        NotValid();
    const double chi2 = problem.Sum(p);
    const double reduced = chi2 / double(n - 3);
    // Counting statistics give the scatter; more scatter than that widens
    // the errors, less never narrows them. Without gate times the scatter
    // is all there is.
    const double scale = gateTimeKnown ? std::max(1.0, reduced) : reduced;
    TKramersSolution r;
    r.P = p;
    r.SigmaLambda0 = std::sqrt(covariance[0][0] * scale);
    r.SigmaA = std::sqrt(covariance[1][1] * scale);
    r.SigmaB = std::sqrt(covariance[2][2] * scale);
    r.ChiSquare = chi2;
    r.Points = int(n);
    r.Iterations = iterations;

    // An edge: rising, told apart from the scatter, inside the points with
    // some of them below it and three above.
    const auto above = std::count_if(points.begin(), points.end(), [&](const TKramersPoint &q) { return q.U > p.Lambda0; });
    if (!(p.A > 0) || above < 3 || size_t(above) == n || !std::isfinite(r.SigmaLambda0) ||
        !(r.SigmaLambda0 < uMax - uMin) || !(p.A > 3 * r.SigmaA))
        NotValid();
    return r;
}

QString KramersEdgeSymbol(TKramersAxis axis)
{
    switch (axis) {
    case kaAngle:
        return QStringLiteral("&b_min");
    case kaEnergy:
        return QStringLiteral("E_max");
    default:
        return QStringLiteral("&l_min");
    }
}

TKramersEdge KramersEdgeFit(const TChannel &x, const TChannel &y, int first, int last, double gateTime)
{
    TKramersEdge e;
    e.Axis = KramersAxisOf(x);
    const int lo = std::max(0, std::min(first, last));
    const int hi = std::min(std::max(first, last), std::max(x.Count(), y.Count()) - 1);
    std::vector<TKramersPoint> points;
    bool any = false;
    for (int i = lo; i <= hi; ++i) {
        const double *px = x.FindValueAt(i);
        const double *py = px ? y.FindValueAt(i) : nullptr;
        if (!py)
            continue;
        const double u = KramersVariable(e.Axis, *px);
        if (!std::isfinite(u))
            continue;
        points.push_back({u, *py, gateTime});
        e.XFrom = any ? std::min(e.XFrom, *px) : *px;
        e.XTo = any ? std::max(e.XTo, *px) : *px;
        any = true;
    }
    e.Fit = FitKramers(points, gateTime > 0);
    const double u0 = e.Fit.P.Lambda0, su = e.Fit.SigmaLambda0;
    e.Edge = KramersAxisValue(e.Axis, u0);
    switch (e.Axis) {
    case kaAngle:
        e.EdgeError = su * 180 / std::numbers::pi / std::sqrt(1 - u0 * u0);
        break;
    case kaEnergy:
        e.EdgeError = su / (u0 * u0);
        break;
    default:
        e.EdgeError = su;
        break;
    }
    if (!std::isfinite(e.Edge) || !std::isfinite(e.EdgeError))
        NotValid();
    // Two digits of the error.
    const int decimals = DecimalsFor(e.EdgeError / 20);
    e.StatusLine = KramersEdgeSymbol(e.Axis) + QStringLiteral(" = ") + FormatFixed(e.Edge, decimals) +
                   QStringLiteral(" ± ") + FormatValueUnit(e.EdgeError, decimals, x.Units());
    e.Clipboard = FormatFixed(e.Edge, decimals);
    return e;
}
