#include "evaluation_core/KramersFit.h"

#include "channels/Channels.h"
#include "common/NumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <limits>
#include <numbers>

namespace {

// The parameters in the order of the normal equations: λ₀, A, B, C.
constexpr size_t Count = 4;
using TVector = std::array<double, Count>;
using TMatrix = std::array<TVector, Count>;

[[noreturn]] void NotValid()
{
    throw EEvaluationError(EvaluationNotValid());
}

// The inverse of a symmetric positive definite matrix by Cholesky; false
// when it is (numerically) singular.
template<size_t N>
bool Invert(const std::array<std::array<double, N>, N> &m, std::array<std::array<double, N>, N> &inverse)
{
    std::array<std::array<double, N>, N> l{};
    for (size_t j = 0; j < N; ++j) {
        double d = m[j][j];
        for (size_t k = 0; k < j; ++k)
            d -= l[j][k] * l[j][k];
        if (!std::isfinite(d) || !(d > 1e-13 * std::fabs(m[j][j])) || m[j][j] == 0)
            return false;
        l[j][j] = std::sqrt(d);
        for (size_t i = j + 1; i < N; ++i) {
            double s = m[i][j];
            for (size_t k = 0; k < j; ++k)
                s -= l[i][k] * l[j][k];
            l[i][j] = s / l[j][j];
        }
    }
    // Columns of L⁻¹, then (L⁻¹)ᵀ L⁻¹.
    std::array<std::array<double, N>, N> li{};
    for (size_t c = 0; c < N; ++c) {
        for (size_t i = c; i < N; ++i) {
            double s = i == c ? 1 : 0;
            for (size_t k = c; k < i; ++k)
                s -= l[i][k] * li[k][c];
            li[i][c] = s / l[i][i];
        }
    }
    for (size_t i = 0; i < N; ++i)
        for (size_t j = 0; j < N; ++j) {
            double s = 0;
            for (size_t k = std::max(i, j); k < N; ++k)
                s += li[k][i] * li[k][j];
            inverse[i][j] = s;
        }
    return true;
}

// How far above the edge u lies, relative to the edge (0 below it).
double Above(double lambda0, double u)
{
    return u > lambda0 ? u / lambda0 - 1 : 0;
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
    bool FreeC = false; // the efficiency slope C fitted, or held at zero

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
    // The normal equations J'WJ and J'Wr at p.
    void Normal(const TKramersParameters &p, TMatrix &m, TVector &g) const
    {
        m = {};
        g = {};
        for (size_t i = 0; i < Points.size(); ++i) {
            const double u = Points[i].U;
            const double x = Above(p.Lambda0, u), s = x / (u * u);
            TVector j{0, s * (1 + p.C * x), 1, FreeC ? p.A * s * x : 0};
            if (u > p.Lambda0)
                j[0] = -p.A / (p.Lambda0 * p.Lambda0) * ((1 + p.C * x) / u + p.C * s * u);
            const double r = Points[i].Rate - KramersRate(p, u);
            for (size_t a = 0; a < Count; ++a) {
                g[a] += W[i] * j[a] * r;
                for (size_t b = 0; b < Count; ++b)
                    m[a][b] += W[i] * j[a] * j[b];
            }
        }
        // C held at zero: a unit row keeps the matrix invertible and the step nil.
        if (!FreeC)
            m[3][3] = 1;
    }
    // A, B and C by weighted least squares with the edge held at lambda0:
    // the model is linear in A, A·C and B there.
    bool Linear(double lambda0, TKramersParameters &p) const { return Linear(lambda0, W, p); }
    bool Linear(double lambda0, const std::vector<double> &w, TKramersParameters &p) const
    {
        using T3 = std::array<std::array<double, 3>, 3>;
        T3 m{}, inverse;
        std::array<double, 3> v{};
        for (size_t i = 0; i < Points.size(); ++i) {
            const double x = Above(lambda0, Points[i].U), s = x / (Points[i].U * Points[i].U);
            const std::array<double, 3> f{s, 1, s * x};
            for (size_t a = 0; a < 3; ++a) {
                v[a] += w[i] * f[a] * Points[i].Rate;
                for (size_t b = 0; b < 3; ++b)
                    m[a][b] += w[i] * f[a] * f[b];
            }
        }
        if (!FreeC) {
            m[2] = {0, 0, 1};
            m[0][2] = m[1][2] = 0;
            v[2] = 0;
        }
        if (!Invert(m, inverse))
            return false;
        std::array<double, 3> c{};
        for (size_t a = 0; a < 3; ++a)
            for (size_t b = 0; b < 3; ++b)
                c[a] += inverse[a][b] * v[b];
        p.Lambda0 = lambda0;
        p.A = c[0];
        p.B = c[1];
        p.C = c[0] != 0 ? c[2] / c[0] : 0;
        return true;
    }
    // The deviance with the edge held at lambda0 and the other parameters at
    // their best there: the model is linear in them, so reweighted least
    // squares from the solution's weights reaches the likelihood's optimum
    // in a few rounds.
    double Profile(double lambda0, const TKramersParameters &solution) const
    {
        TKramersParameters p = solution;
        std::vector<double> w(Points.size());
        for (size_t i = 0; i < Points.size(); ++i)
            w[i] = Weight(KramersRate(p, Points[i].U), Points[i].GateTime);
        double best = std::numeric_limits<double>::infinity();
        for (int round = 0; round < 3; ++round) {
            if (!Linear(lambda0, w, p))
                break;
            best = std::min(best, Deviance(p));
            for (size_t i = 0; i < Points.size(); ++i)
                w[i] = Weight(std::max(KramersRate(p, Points[i].U), 0.0), Points[i].GateTime);
        }
        return best;
    }
    // Where the profiled deviance has risen by rise from its minimum at the
    // solution, on the side of direction (+1 or -1); NaN when it does not
    // within the points or the profile cannot be taken there.
    double Crossing(const TKramersParameters &solution, double minimum, double rise, double step, int direction) const
    {
        const double lo = Points.front().U, hi = Points.back().U;
        const double at = solution.Lambda0;
        double inside = at, outside = at;
        for (int k = 0; k < 60; ++k, step *= 2) {
            outside = at + direction * step;
            if (outside <= lo || outside >= hi)
                return std::numeric_limits<double>::quiet_NaN();
            const double d = Profile(outside, solution);
            // A background driven below zero there: the profile cannot tell.
            if (!std::isfinite(d))
                return std::numeric_limits<double>::quiet_NaN();
            if (!(d - minimum < rise))
                break;
            inside = outside;
            if (k == 59)
                return std::numeric_limits<double>::quiet_NaN();
        }
        // Twenty halvings: a millionth of the step, far below the error's last digit.
        for (int k = 0; k < 20; ++k) {
            const double middle = (inside + outside) / 2;
            const double d = Profile(middle, solution);
            if (!std::isfinite(d))
                return std::numeric_limits<double>::quiet_NaN();
            (d - minimum < rise ? inside : outside) = middle;
        }
        return (inside + outside) / 2;
    }
};

bool Finite(const TKramersParameters &p)
{
    return std::isfinite(p.Lambda0) && std::isfinite(p.A) && std::isfinite(p.B) && std::isfinite(p.C);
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
    case kaEnergy: return x > 0 ? 1 / x : std::numeric_limits<double>::quiet_NaN();
    default: return x > 0 ? x : std::numeric_limits<double>::quiet_NaN();
    }
}

double KramersAxisValue(TKramersAxis axis, double u)
{
    switch (axis) {
    case kaAngle:
        return u > 0 && u < 1 ? std::asin(u) * 180 / std::numbers::pi : std::numeric_limits<double>::quiet_NaN();
    case kaEnergy: return u > 0 ? 1 / u : std::numeric_limits<double>::quiet_NaN();
    default: return u;
    }
}

double KramersRate(const TKramersParameters &p, double u)
{
    const double x = Above(p.Lambda0, u);
    return p.B + p.A * x / (u * u) * (1 + p.C * x);
}

namespace {

// The fit of one model (C free or held at zero); nothing when it does not
// converge or shows no edge.
std::optional<TKramersSolution> Solve(TProblem problem, bool gateTimeKnown)
{
    std::vector<TKramersPoint> &points = problem.Points;
    const size_t n = points.size();
    const double uMin = points.front().U, uMax = points.back().U;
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
        return std::nullopt;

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
        return std::nullopt;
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
            for (size_t a = 0; a < Count; ++a)
                damped[a][a] *= 1 + damping;
            TMatrix inverse;
            if (!Invert(damped, inverse)) {
                damping *= 10;
                continue;
            }
            TVector step{};
            for (size_t a = 0; a < Count; ++a)
                for (size_t b = 0; b < Count; ++b)
                    step[a] += inverse[a][b] * g[b];
            const TKramersParameters trial{p.Lambda0 + step[0], p.A + step[1], p.B + step[2], p.C + step[3]};
            const double d =
                trial.Lambda0 > 0 && Finite(trial) ? problem.Deviance(trial) : std::numeric_limits<double>::infinity();
            if (d <= deviance) {
                accepted = true;
                damping = std::max(damping / 10, 1e-12);
                // Small against the parameters' own size, or against what
                // the points can tell (about the square roots of J'WJ's
                // diagonal).
                bool small = true;
                const double value[Count] = {p.Lambda0, p.A, p.B, p.C};
                for (size_t a = 0; a < Count; ++a)
                    small =
                        small && std::fabs(step[a]) <= 1e-12 * std::fabs(value[a]) + 1e-9 / std::sqrt(m[a][a] + 1e-300);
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
        return std::nullopt;

    // The errors from the covariance at the solution.
    problem.WeightsFromModel(p);
    TMatrix m, covariance;
    TVector g;
    problem.Normal(p, m, g);
    if (!Invert(m, covariance))
        return std::nullopt;
    const double chi2 = problem.Sum(p);
    const double reduced = chi2 / double(n - (problem.FreeC ? Count : Count - 1));
    // Counting statistics give the scatter; more scatter than that widens
    // the errors, less never narrows them. Without gate times the scatter
    // is all there is.
    const double scale = gateTimeKnown ? std::max(1.0, reduced) : reduced;
    TKramersSolution r;
    r.P = p;
    // The edge's error from where the profiled deviance rises by one (by the
    // widening where there is one) on either side: the law has a kink at
    // the edge, so the curvature at the solution says little when the edge
    // sits on or beside a point, and the fit would claim a tenth of its
    // real error there.
    const double local = std::sqrt(covariance[0][0] * scale);
    const double minimum = problem.Deviance(p);
    const double up = problem.Crossing(p, minimum, scale, local / 4, +1);
    const double down = problem.Crossing(p, minimum, scale, local / 4, -1);
    r.SigmaLambda0 = std::isfinite(up) && std::isfinite(down) ? (up - down) / 2 : local;
    r.SigmaA = std::sqrt(covariance[1][1] * scale);
    r.SigmaB = std::sqrt(covariance[2][2] * scale);
    r.ChiSquare = chi2;
    r.Points = int(n);
    r.Iterations = iterations;

    // An edge: rising, told apart from the scatter, inside the points with
    // some of them below it and three above.
    const auto above =
        std::count_if(points.begin(), points.end(), [&](const TKramersPoint &q) { return q.U > p.Lambda0; });
    if (!(p.A > 0) || above < 3 || size_t(above) == n || !std::isfinite(r.SigmaLambda0)
        || !(r.SigmaLambda0 < uMax - uMin) || !(p.A > 3 * r.SigmaA))
        return std::nullopt;
    r.Deviance = problem.Deviance(p);
    return r;
}

} // namespace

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

    // The efficiency of window, crystal and counter changes slowly with the
    // wavelength, which bends the measured continuum away from the law and
    // pulls the edge by a fixed amount: small against the counting error of
    // one short scan, but the same in every scan, so that it adds up in the
    // line through the edges of several. Its first order, C, is fitted;
    // where the counts are too few for the fit with C free to show an edge,
    // the plain law's fit stands.
    problem.FreeC = false;
    const std::optional<TKramersSolution> plain = Solve(problem, gateTimeKnown);
    if (!plain)
        NotValid();
    if (n < 6)
        return *plain;
    problem.FreeC = true;
    const std::optional<TKramersSolution> bent = Solve(problem, gateTimeKnown);
    return bent ? *bent : *plain;
}

QString KramersEdgeSymbol(TKramersAxis axis)
{
    switch (axis) {
    case kaAngle: return QStringLiteral("&b_min");
    case kaEnergy: return QStringLiteral("E_max");
    default: return QStringLiteral("&l_min");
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
    case kaAngle: e.EdgeError = su * 180 / std::numbers::pi / std::sqrt(1 - u0 * u0); break;
    case kaEnergy: e.EdgeError = su / (u0 * u0); break;
    default: e.EdgeError = su; break;
    }
    if (!std::isfinite(e.Edge) || !std::isfinite(e.EdgeError))
        NotValid();
    KramersEdgeText(e, x);
    return e;
}

void KramersEdgeText(TKramersEdge &e, const TChannel &x)
{
    // Two digits of the error.
    const int decimals = DecimalsFor(e.EdgeError / 20);
    e.StatusLine = KramersEdgeSymbol(e.Axis) + QStringLiteral(" = ") + FormatFixed(e.Edge, decimals)
                   + QStringLiteral(" ± ") + FormatValueUnit(e.EdgeError, decimals, x.Units());
    e.Clipboard = FormatFixed(e.Edge, decimals);
}
