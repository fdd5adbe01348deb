#include "measurement/ExperimentErrors.h"

#include "measurement/BraggParams.h"
#include "measurement/Measurement.h"
#include "common/NumberText.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

namespace {

// Whether an error shows at all in six decimals; NaN does not.
bool Tellable(double sigma)
{
    return sigma >= 5e-7;
}

// The error with two significant digits.
QString ErrorText(double sigma)
{
    return FormatFixed(sigma, DecimalsFor(sigma / 20));
}

// A value with `decimals`, or as many as its error shows where that has more.
QString ValueText(double value, double sigma, int decimals)
{
    return FormatFixed(value, std::isfinite(sigma) && sigma > 0 ? std::max(decimals, DecimalsFor(sigma / 20)) : decimals);
}

} // namespace

QString PlanckErrorText(const TPlanckWithError &planck)
{
    if (!Tellable(planck.SigmaH) || !std::isfinite(planck.SigmaH))
        return {};
    return QStringLiteral("   (&Dh = ") + ErrorText(planck.SigmaH) + QStringLiteral("*10^-34 Js)");
}

QString ResultErrorText(const TExperimentResult &result, const TFittedLine &line)
{
    switch (result.Kind) {
    case TExperimentResult::erPlanck:
        return PlanckErrorText(PlanckFromSlope(line.A * line.SlopeFactor, line.SigmaA * line.SlopeFactor));
    case TExperimentResult::erRydberg:
        return MoseleyErrorText(MoseleyFromLine(line.A, line.SigmaA, line.B, line.SigmaB));
    default: return {};
    }
}

QString MoseleyErrorText(const TMoseleyWithError &moseley)
{
    if (!std::isfinite(moseley.SigmaR) || !std::isfinite(moseley.SigmaSigmaK)
        || (!Tellable(moseley.SigmaR) && !Tellable(moseley.SigmaSigmaK)))
        return {};
    return QStringLiteral("   (&DR = ") + ErrorText(moseley.SigmaR) + QStringLiteral("*10^7 /m,   &D&s_K = ")
           + ErrorText(moseley.SigmaSigmaK) + QStringLiteral(")");
}

// ---------------------------------------------------------- the tables' lines

namespace {

// The rows lo ... hi of the table's columns that hold both values.
template<class F>
void ForTableRows(const TChannel &x, const TChannel &y, int first, int last, F f)
{
    const int lo = std::max(0, std::min(first, last));
    const int hi = std::min(std::max(first, last), std::max(x.Count(), y.Count()) - 1);
    for (int row = lo; row <= hi; ++row) {
        const double *px = x.FindValueAt(row), *py = y.FindValueAt(row);
        if (px && py)
            f(row, *px, *py);
    }
}

double StudentDensity(double t, double nu)
{
    return std::exp(std::lgamma((nu + 1) / 2) - std::lgamma(nu / 2) - 0.5 * std::log(nu * std::numbers::pi)
                    - (nu + 1) / 2 * std::log1p(t * t / nu));
}

// P(0 < T < t) by Simpson's rule.
double StudentHalfProbability(double t, double nu)
{
    constexpr int steps = 400;
    const double h = t / steps;
    double sum = StudentDensity(0, nu) + StudentDensity(t, nu);
    for (int k = 1; k < steps; ++k)
        sum += (k % 2 ? 4 : 2) * StudentDensity(k * h, nu);
    return sum * h / 3;
}

QString TableText(const char *text)
{
    return QCoreApplication::translate("ExperimentErrors", text);
}

} // namespace

double StudentFactor(int nu)
{
    if (nu <= 0)
        return std::numeric_limits<double>::quiet_NaN();
    // The probability of |T| below one normal standard error's, 0.6827 / 2 on each side.
    const double target = std::erf(1 / std::numbers::sqrt2) / 2;
    double lo = 1, hi = 4;
    for (int i = 0; i < 60; ++i) {
        const double mid = (lo + hi) / 2;
        (StudentHalfProbability(mid, nu) < target ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

std::vector<TTablePoint> PlanckPoints(const TMeasurement &m, int first, int last)
{
    std::vector<TTablePoint> points;
    ForTableRows(m.U1Channel, m.LambdaMinChannel, first, last, [&](int row, double x, double y) {
        const std::optional<double> sigma = m.LambdaMinErrors.At(m.LambdaMinChannel, row);
        points.push_back({x, y, sigma ? *sigma : std::nan("")});
    });
    return points;
}

std::vector<TTablePoint> MoseleyPoints(const TMeasurement &m, int first, int last)
{
    std::vector<TTablePoint> points;
    ForTableRows(m.Z1Channel, m.LambdaK1Channel, first, last, [&](int row, double x, double y) {
        const std::optional<double> sigma = m.LambdaKErrors.At(m.LambdaKChannel, row);
        const double *lambda = m.LambdaKChannel.FindValueAt(row);
        // d(λ^-1/2)/dλ = -λ^-3/2 / 2.
        const double sigmaY = sigma && lambda && *lambda > 0 ? *sigma / (2 * *lambda * std::sqrt(*lambda)) : std::nan("");
        points.push_back({x, y, sigmaY});
    });
    return points;
}

TTableLine FitTableLine(const std::vector<TTablePoint> &points, bool throughOrigin)
{
    TTableLine line;
    line.Points = int(points.size());
    const int parameters = throughOrigin ? 1 : 2;
    const int nu = line.Points - parameters;
    if (line.Points < parameters)
        return line;
    const bool weighted = std::all_of(points.begin(), points.end(),
                                      [](const TTablePoint &p) { return p.SigmaY > 0 && std::isfinite(p.SigmaY); });
    // Weighted sums; the scatter fit weighs every point alike. About the
    // weighted mean of x, which keeps them exact for large x.
    auto weight = [&](const TTablePoint &p) { return weighted ? 1 / (p.SigmaY * p.SigmaY) : 1.0; };
    double sw = 0, mx = 0, my = 0;
    for (const TTablePoint &p : points) {
        sw += weight(p);
        mx += weight(p) * p.X;
        my += weight(p) * p.Y;
    }
    mx /= sw;
    my /= sw;
    double varA = 0, varB = 0, cov = 0;
    if (throughOrigin) {
        double sxx = 0, sxy = 0;
        for (const TTablePoint &p : points) {
            sxx += weight(p) * p.X * p.X;
            sxy += weight(p) * p.X * p.Y;
        }
        if (sxx == 0)
            return line;
        line.A = sxy / sxx;
        line.B = 0;
        varA = 1 / sxx;
    } else {
        double sxx = 0, sxy = 0;
        for (const TTablePoint &p : points) {
            sxx += weight(p) * (p.X - mx) * (p.X - mx);
            sxy += weight(p) * (p.X - mx) * (p.Y - my);
        }
        if (sxx == 0)
            return line;
        line.A = sxy / sxx;
        line.B = my - line.A * mx;
        varA = 1 / sxx;
        varB = 1 / sw + mx * mx / sxx;
        cov = -mx / sxx;
    }
    double chi2 = 0;
    for (const TTablePoint &p : points) {
        const double r = p.Y - line.A * p.X - line.B;
        chi2 += weight(p) * r * r;
    }
    double scale = 1;
    if (weighted) {
        line.Basis = TTableLine::tbWeighted;
        if (nu > 0 && chi2 / nu > 1) {
            line.Basis = TTableLine::tbWidened;
            line.Factor = std::sqrt(chi2 / nu);
            scale = chi2 / nu;
        }
    } else {
        if (nu <= 0)
            return line;
        line.Basis = TTableLine::tbScatter;
        line.Factor = StudentFactor(nu);
        scale = chi2 / nu * line.Factor * line.Factor;
    }
    line.SigmaA = std::sqrt(varA * scale);
    line.SigmaB = throughOrigin ? 0 : std::sqrt(varB * scale);
    line.CovAB = cov * scale;
    return line;
}

TTableResultErrors TableResultErrors(const TExperimentResult &result, int kind, const TMeasurement &m, int first, int last)
{
    // The line fit kinds of the evaluations: y = A·x + B, y = A·x, x = A·y + B.
    constexpr int lineFit = 20, lineFitOrigin = 21, xLineFit = 22;
    TTableResultErrors e;
    if (result.Kind == TExperimentResult::erPlanck && (kind == lineFit || kind == lineFitOrigin)) {
        const TTableLine line = FitTableLine(PlanckPoints(m, first, last), kind == lineFitOrigin);
        // The weighted value is finer than the result line's rounded
        // constants; the scatter's error goes with the result line's value.
        const TPlanckWithError h = line.Basis == TTableLine::tbScatter ? PlanckFromSlope(line.A, line.SigmaA)
                                                                       : PlanckFromSlopeExact(line.A, line.SigmaA);
        if (line.Basis == TTableLine::tbNone || !Tellable(h.SigmaH) || !std::isfinite(h.SigmaH))
            return e;
        e.Kind = TTableResultErrors::trPlanck;
        e.Basis = line.Basis;
        e.Points = line.Points;
        e.Factor = line.Factor;
        e.Value = h.H;
        e.SigmaValue = h.SigmaH;
        return e;
    }
    if (result.Kind == TExperimentResult::erRydberg && kind == xLineFit) {
        std::vector<TTablePoint> points = MoseleyPoints(m, first, last);
        const bool weighted = !points.empty() && std::all_of(points.begin(), points.end(), [](const TTablePoint &p) {
            return p.SigmaY > 0 && std::isfinite(p.SigmaY);
        });
        if (!weighted) {
            // The line as the result has it, Z over 1/√λ_K: its scatter in Z.
            for (TTablePoint &p : points) {
                std::swap(p.X, p.Y);
                p.SigmaY = std::nan("");
            }
            const TTableLine line = FitTableLine(points, false);
            if (line.Basis != TTableLine::tbScatter)
                return e;
            const TMoseleyWithError r = MoseleyFromLine(line.A, line.SigmaA, line.B, line.SigmaB);
            if (!std::isfinite(r.SigmaR) || !std::isfinite(r.SigmaSigmaK)
                || (!Tellable(r.SigmaR) && !Tellable(r.SigmaSigmaK)))
                return e;
            e.Kind = TTableResultErrors::trMoseley;
            e.Basis = line.Basis;
            e.Points = line.Points;
            e.Factor = line.Factor;
            e.Value = r.R;
            e.SigmaValue = r.SigmaR;
            e.SigmaK = r.SigmaK;
            e.SigmaSigmaK = r.SigmaSigmaK;
            return e;
        }
        // 1/√λ_K = a·Z + b with the errors in 1/√λ_K.
        const TTableLine line = FitTableLine(points, false);
        if (line.Basis == TTableLine::tbNone || line.A == 0 || !std::isfinite(line.SigmaA))
            return e;
        const TMoseleyWithError r = MoseleyFromSlope(line.A, line.SigmaA, line.B, line.SigmaB, line.CovAB);
        e.Kind = TTableResultErrors::trMoseley;
        e.Basis = line.Basis;
        e.Points = line.Points;
        e.Factor = line.Factor;
        e.Value = r.R;
        e.SigmaValue = r.SigmaR;
        e.SigmaK = r.SigmaK;
        e.SigmaSigmaK = r.SigmaSigmaK;
        return e;
    }
    return e;
}

QString TableResultErrorText(const TExperimentResult &result, int kind, const TMeasurement &m, int first, int last)
{
    const TTableResultErrors e = TableResultErrors(result, kind, m, first, last);
    if (e.Kind == TTableResultErrors::trPlanck) {
        switch (e.Basis) {
        case TTableLine::tbWeighted:
            return TableText(QT_TRANSLATE_NOOP("ExperimentErrors",
                                               "   (weighted by the errors of &l_min: h = %1, &Dh = %2*10^-34 Js)"))
                .arg(ValueText(e.Value, e.SigmaValue, 3), ErrorText(e.SigmaValue));
        case TTableLine::tbWidened:
            return TableText(
                       QT_TRANSLATE_NOOP("ExperimentErrors",
                                         "   (weighted by the errors of &l_min, widened by &Ö(&c^2 /&n) = %3: h = %1, "
                                         "&Dh = %2*10^-34 Js)"))
                .arg(ValueText(e.Value, e.SigmaValue, 3), ErrorText(e.SigmaValue), FormatFixed(e.Factor, 2));
        default:
            return TableText(
                       QT_TRANSLATE_NOOP("ExperimentErrors",
                                         "   (from the scatter of %2 points with Student's t: &Dh = %1*10^-34 Js)"))
                .arg(ErrorText(e.SigmaValue), QString::number(e.Points));
        }
    }
    if (e.Kind == TTableResultErrors::trMoseley) {
        if (e.Basis == TTableLine::tbScatter)
            return TableText(
                       QT_TRANSLATE_NOOP("ExperimentErrors",
                                         "   (from the scatter of %3 points with Student's t: &DR = %1*10^7 /m,   "
                                         "&D&s_K = %2)"))
                .arg(ErrorText(e.SigmaValue), ErrorText(e.SigmaSigmaK), QString::number(e.Points));
        const QString values[] = {ValueText(e.Value, e.SigmaValue, 3), ErrorText(e.SigmaValue),
                                  ValueText(e.SigmaK, e.SigmaSigmaK, 2), ErrorText(e.SigmaSigmaK)};
        if (e.Basis == TTableLine::tbWidened)
            return TableText(
                       QT_TRANSLATE_NOOP("ExperimentErrors",
                                         "   (weighted by the errors of &l_K, widened by &Ö(&c^2 /&n) = %5: R = %1, "
                                         "&DR = %2*10^7 /m,   &s_K = %3, &D&s_K = %4)"))
                .arg(values[0], values[1], values[2], values[3], FormatFixed(e.Factor, 2));
        return TableText(QT_TRANSLATE_NOOP(
                             "ExperimentErrors",
                             "   (weighted by the errors of &l_K: R = %1, &DR = %2*10^7 /m,   &s_K = %3, &D&s_K = %4)"))
            .arg(values[0], values[1], values[2], values[3]);
    }
    return {};
}

QStringList MoseleyStatusLineForms()
{
    // Two-digit values, σ_K with the sign it can have, R with three decimals.
    const QString r = FormatFixed(10.973, 3), sigmaK = FormatFixed(-10.23, 2), factor = FormatFixed(10.23, 2);
    const QString sigmaR = ErrorText(0.0123), sigmaSigmaK = ErrorText(0.123);
    const QString head = QStringLiteral("R = ") + r + QStringLiteral("*10^7 /m,   &s_K = ") + sigmaK;
    const TMoseleyWithError errors{10.973, 0.0123, -10.23, 0.123};
    return {
        head,
        head + MoseleyErrorText(errors),
        head
            + TableText(QT_TRANSLATE_NOOP("ExperimentErrors",
                                          "   (from the scatter of %3 points with Student's t: &DR = %1*10^7 /m,   "
                                          "&D&s_K = %2)"))
                  .arg(sigmaR, sigmaSigmaK, QStringLiteral("100")),
        head
            + TableText(QT_TRANSLATE_NOOP(
                            "ExperimentErrors",
                            "   (weighted by the errors of &l_K: R = %1, &DR = %2*10^7 /m,   &s_K = %3, &D&s_K = %4)"))
                  .arg(r, sigmaR, sigmaK, sigmaSigmaK),
        head
            + TableText(QT_TRANSLATE_NOOP("ExperimentErrors",
                                          "   (weighted by the errors of &l_K, widened by &Ö(&c^2 /&n) = %5: R = %1, "
                                          "&DR = %2*10^7 /m,   &s_K = %3, &D&s_K = %4)"))
                  .arg(r, sigmaR, sigmaK, sigmaSigmaK, factor),
    };
}

// ------------------------------------------------------------------ the K-edge

TTransmissionStep TransmissionStep(std::vector<TStepPoint> points)
{
    TTransmissionStep r;
    std::erase_if(points, [](const TStepPoint &p) {
        return !std::isfinite(p.X) || !std::isfinite(p.T) || !std::isfinite(p.SigmaT) || p.SigmaT < 0;
    });
    std::sort(points.begin(), points.end(), [](const TStepPoint &a, const TStepPoint &b) { return a.X < b.X; });
    const size_t n = points.size();
    if (n < 2)
        return r;
    auto rise = [&](size_t i) { return points[i + 1].T - points[i].T; };
    auto steep = [&](size_t i) { return rise(i) > 2 * std::hypot(points[i].SigmaT, points[i + 1].SigmaT); };
    size_t j = 0;
    for (size_t i = 1; i + 1 < n; ++i)
        if (rise(i) > rise(j))
            j = i;
    if (!steep(j) || !(points[j + 1].X > points[j].X))
        return r;
    // The run a ... b of points whose every rise is steep.
    size_t a = j, b = j + 1;
    while (a > 0 && steep(a - 1))
        --a;
    while (b + 1 < n && steep(b))
        ++b;
    // Half the run's height, by straight lines between its points (the run
    // rises throughout, so it crosses that height once).
    size_t crossed = a;
    auto crossing = [&](const std::vector<double> &t) {
        const double half = (t[a] + t[b]) / 2;
        for (size_t i = a; i < b; ++i)
            if (t[i + 1] >= half && t[i + 1] > t[i]) {
                crossed = i;
                return points[i].X
                       + std::clamp((half - t[i]) / (t[i + 1] - t[i]), 0.0, 1.0) * (points[i + 1].X - points[i].X);
            }
        return std::numeric_limits<double>::quiet_NaN();
    };
    std::vector<double> t(n);
    for (size_t i = 0; i < n; ++i)
        t[i] = points[i].T;
    r.Edge = crossing(t);
    const size_t pair = crossed;
    // The error by the crossing's derivatives after each transmission of the run.
    double variance = 0;
    for (size_t k = a; k <= b; ++k) {
        const double h = std::max(1e-6 * std::fabs(t[k]), 1e-3 * points[k].SigmaT);
        if (!(h > 0))
            continue;
        std::vector<double> up = t, down = t;
        up[k] += h;
        down[k] -= h;
        const double derivative = (crossing(up) - crossing(down)) / (2 * h);
        variance += derivative * derivative * points[k].SigmaT * points[k].SigmaT;
    }
    // The straight line between the two points is a guess: where between
    // them the edge lies, the rows do not tell.
    const double spacing = points[pair + 1].X - points[pair].X;
    variance += spacing * spacing / 12;
    r.SigmaEdge = std::sqrt(variance);
    if (!std::isfinite(r.Edge) || !std::isfinite(r.SigmaEdge))
        return {};
    return r;
}

double KEdgeSigma(const TMeasurement &m, const TChannel &x, const TChannel &trans, int first, int last, double mean)
{
    const double none = std::numeric_limits<double>::quiet_NaN();
    int k = -1;
    for (int i = 0; i < m.FTransChannels.Count(); ++i)
        if (m.FTransChannels.Channel(i) == &trans)
            k = i + 1;
    if (k < 1 || k >= m.FRateChannels.Count())
        return none;
    const TChannel *reference = m.FRateChannels.Channel(0), *rate = m.FRateChannels.Channel(k);
    auto gateTime = [](const TChannel *column) {
        const auto *scan = dynamic_cast<const TBraggParams *>(column->AttachedObject());
        return scan ? scan->dt : 0.0;
    };
    const double t0 = gateTime(reference), tk = gateTime(rate);
    if (!(t0 > 0) || !(tk > 0))
        return none;
    const int lo = std::max(0, std::min(first, last));
    const int hi = std::min(std::max(first, last), std::max(x.Count(), trans.Count()) - 1);
    std::vector<TStepPoint> points;
    for (int row = lo; row <= hi; ++row) {
        const double *px = x.FindValueAt(row), *pt = trans.FindValueAt(row);
        const double *p0 = reference->FindValueAt(row), *pk = rate->FindValueAt(row);
        if (!px || !pt || !p0 || !pk || !(*p0 > 0))
            continue;
        // One count at least: a rate that counted nothing still has an error.
        const double n0 = std::max(*p0 * t0, 1.0), nk = std::max(*pk * tk, 1.0);
        points.push_back({*px, *pt, std::fabs(*pt) * std::sqrt(1 / nk + 1 / n0)});
    }
    const TTransmissionStep step = TransmissionStep(std::move(points));
    if (!std::isfinite(step.Edge))
        return none;
    return std::hypot(step.SigmaEdge, mean - step.Edge);
}

QString KEdgeErrorText(double sigma, const QString &unit)
{
    if (!std::isfinite(sigma) || !Tellable(sigma))
        return {};
    return QStringLiteral("   (&D&l_K = ") + ErrorText(sigma) + QStringLiteral(" ") + unit + QStringLiteral(")");
}
