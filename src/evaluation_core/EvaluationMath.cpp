#include "evaluation_core/EvaluationMath.h"

#include "channels/Channels.h"
#include "common/NumberText.h"
#include "common/UnitStrings.h"

#include <QCoreApplication>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

QString EvaluationNotValid()
{
    return QCoreApplication::translate("TEvaluation", "Evaluation not valid.");
}

QString EvalutionNotValid()
{
    return QCoreApplication::translate("TEvaluation", "Evalution not valid.");
}

TTemporaryDecimals::TTemporaryDecimals(TChannel &channel, int decimals)
    : FChannel(channel), FFormer(channel.Dec()), FModified(channel.Modified())
{
    FChannel.BeginUpdate();
    FChannel.SetDec(decimals);
}

TTemporaryDecimals::~TTemporaryDecimals()
{
    FChannel.SetDec(FFormer);
    FChannel.EndUpdate(chgSilent);
    FChannel.SetModified(FModified);
}

namespace {

// The rows lo ... hi in order, limited to rows that can hold values.
struct TRows
{
    int Lo, Hi;
    TRows(int first, int last, int count)
    {
        Lo = std::max(0, std::min(first, last));
        Hi = std::min(std::max(first, last), count - 1);
    }
};

int RowCount(const TChannel &x, const TChannel &y)
{
    return std::max(x.Count(), y.Count());
}

// Calls span(xs, ys, n) for the runs of consecutive rows in the range that
// hold both values, in row order: n values of x at xs and of y at ys. A
// block whose slots all hold values is one run, read straight from the
// channels' storage.
template<class F>
void ForSpans(const TChannel &x, const TChannel &y, const TRows &rows, F span)
{
    constexpr int B = TChannel::BlockSize;
    if (rows.Lo > rows.Hi)
        return;
    const int blocks = std::min(x.BlockCount(), y.BlockCount());
    for (int b = rows.Lo / B; b <= rows.Hi / B && b < blocks; ++b) {
        const int lo = std::max(rows.Lo - b * B, 0), hi = std::min(rows.Hi - b * B, B - 1);
        const std::bitset<B> &vx = x.BlockValid(b), &vy = y.BlockValid(b);
        const double *px = x.BlockValues(b), *py = y.BlockValues(b);
        if (vx.all() && vy.all()) {
            span(px + lo, py + lo, hi - lo + 1);
            continue;
        }
        const std::bitset<B> both = vx & vy;
        for (int s = lo; s <= hi;) {
            if (!both[size_t(s)]) {
                ++s;
                continue;
            }
            int e = s;
            while (e < hi && both[size_t(e + 1)])
                ++e;
            span(px + s, py + s, e - s + 1);
            s = e + 1;
        }
    }
}

// The same over the rows of one channel that hold a value.
template<class F>
void ForSpans(const TChannel &x, const TRows &rows, F span)
{
    ForSpans(x, x, rows, [&](const double *xs, const double *, int n) { span(xs, n); });
}

// Adds K sums over the terms of a run of n points to total: term(i, t) puts
// the K terms of point i into t. Four partial sums per quantity are kept side
// by side and added pairwise at the end, so that the additions do not wait
// for each other and a long series loses less to rounding than in one running
// sum; a caller adds run after run into its totals.
template<int K, class F>
inline void AddUp(int n, double (&total)[K], F term)
{
    double l0[K] = {}, l1[K] = {}, l2[K] = {}, l3[K] = {};
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        double t0[K], t1[K], t2[K], t3[K];
        term(i, t0);
        term(i + 1, t1);
        term(i + 2, t2);
        term(i + 3, t3);
#pragma GCC unroll 8
        for (int k = 0; k < K; ++k) {
            l0[k] += t0[k];
            l1[k] += t1[k];
            l2[k] += t2[k];
            l3[k] += t3[k];
        }
    }
    for (; i < n; ++i) {
        double t[K];
        term(i, t);
#pragma GCC unroll 8
        for (int k = 0; k < K; ++k)
            l0[k] += t[k];
    }
#pragma GCC unroll 8
    for (int k = 0; k < K; ++k)
        total[k] += (l0[k] + l1[k]) + (l2[k] + l3[k]);
}

// A sum of rounded terms, with the size of the rounding noise it carries.
// Data that lie on a straight line leave a net area above their chord of a few
// units in the last place instead of exactly 0; a sum no larger than the
// rounding of the terms it was made of counts as 0.
class TRoundedSum
{
public:
    // term: the rounded value added; magnitude: the size of the numbers whose
    // rounding went into it.
    void Add(double term, double magnitude)
    {
        FSum += term;
        FMagnitude += std::fabs(magnitude);
        ++FTerms;
    }
    // Sums of terms and of magnitudes that were added up elsewhere.
    void AddTotals(double sum, double magnitude, int terms)
    {
        FSum += sum;
        FMagnitude += magnitude;
        FTerms += terms;
    }
    double Value() const { return FSum; }
    bool IsNoise() const
    {
        // A few units for each term and one for each addition.
        const double units = 16.0 + FTerms;
        return !(std::fabs(FSum) > units * std::numeric_limits<double>::epsilon() * FMagnitude);
    }

private:
    double FSum = 0;
    double FMagnitude = 0;
    int FTerms = 0;
};

} // namespace

TEvaluationResult XMeanValue(TChannel &x, int first, int last)
{
    const TRows rows(first, last, x.Count());
    int n = 0;
    double sum[1] = {0};
    ForSpans(x, rows, [&](const double *v, int k) {
        n += k;
        AddUp(k, sum, [&](int i, double(&t)[1]) { t[0] = v[i]; });
    });
    if (n <= 1)
        throw EEvaluationError(EvaluationNotValid());
    const double mean = sum[0] / n;
    double sq[1] = {0};
    ForSpans(x, rows, [&](const double *v, int k) {
        AddUp(k, sq, [&](int i, double(&t)[1]) { t[0] = (mean - v[i]) * (mean - v[i]); });
    });
    const double squares = sq[0];
    TEvaluationResult r;
    r.A = mean;
    r.B = std::sqrt(squares / n / (n - 1));
    const TTemporaryDecimals decimals(x, DecimalsFor(0.2 * r.B));
    r.StatusLine = x.GetSymbolValueUnitString(mean);
    r.Clipboard = x.GetValueString(true, mean);
    r.StatusLine += QStringLiteral(" ± ") + x.GetValueUnitString(r.B);
    return r;
}

TEvaluationResult PeakMeanValue(TChannel &x, TChannel &y, int first, int last)
{
    const TRows rows(first, last, RowCount(x, y));
    // The baseline runs through the first and the last point of the range.
    bool any = false;
    double x0 = 0, y0 = 0, xl = 0, yl = 0;
    ForSpans(x, y, rows, [&](const double *xs, const double *ys, int n) {
        if (!any) {
            x0 = xs[0];
            y0 = ys[0];
            any = true;
        }
        xl = xs[n - 1];
        yl = ys[n - 1];
    });
    const double m = xl != x0 ? (yl - y0) / (xl - x0) : 0;
    auto base = [x0, y0, m](double px) { return (px - x0) * m + y0; };
    // How large the numbers are that went into a point's height above the
    // baseline: its own y, the baseline's terms, and the rounding of its x
    // times the slope (a last-place error in x is an error of m times that in y).
    const double ay0 = std::fabs(y0), am = std::fabs(m), ax0 = std::fabs(x0);
    auto magnitude = [x0, ay0, am, ax0](double px, double py) {
        return std::fabs(py) + ay0 + am * (std::fabs(px - x0) + std::fabs(px) + ax0);
    };

    // Trapezoids between neighbouring points: area (with the magnitude of
    // its rounding) and moment about x = 0.
    double sums[3] = {0, 0, 0};
    int trapezoids = 0;
    bool havePrevious = false;
    double xp = 0, yp = 0, magp = 0;
    ForSpans(x, y, rows, [&](const double *xs, const double *ys, int n) {
        // A point's height above the baseline and its magnitude.
        auto net = [&](int i) { return ys[i] - base(xs[i]); };
        auto trapezoid = [](double xa, double ya, double ma, double xb, double yb, double mb, double(&t)[3]) {
            const double mid = (yb + ya) / 2 * (xb - xa);
            t[0] = mid;
            t[1] = std::fabs((mb + ma) / 2 * (xb - xa));
            t[2] = (xb + xa) / 2 * mid;
        };
        int from = 0;
        if (!havePrevious) {
            xp = xs[0];
            yp = net(0);
            magp = magnitude(xs[0], ys[0]);
            from = 1;
        }
        // Each point once, with the one before it carried along.
        AddUp(n - from, sums, [&](int k, double(&t)[3]) {
            const int i = from + k;
            const double x1 = xs[i], y1 = net(i), m1 = magnitude(xs[i], ys[i]);
            trapezoid(xp, yp, magp, x1, y1, m1, t);
            xp = x1;
            yp = y1;
            magp = m1;
        });
        trapezoids += n - from;
        havePrevious = true;
    });
    TRoundedSum area;
    area.AddTotals(sums[0], sums[1], trapezoids);
    const double moment = sums[2];
    if (area.IsNoise())
        throw EEvaluationError(EvalutionNotValid());
    const double mean = moment / area.Value();
    double weights[3] = {0, 0, 0};
    int points = 0;
    ForSpans(x, y, rows, [&](const double *xs, const double *ys, int n) {
        points += n;
        AddUp(n, weights, [&](int i, double(&t)[3]) {
            const double w = ys[i] - base(xs[i]);
            t[0] = w;
            t[1] = std::fabs(magnitude(xs[i], ys[i]));
            t[2] = w * (xs[i] - mean) * (xs[i] - mean);
        });
    });
    TRoundedSum weight;
    weight.AddTotals(weights[0], weights[1], points);
    const double spread = weights[2];
    if (weight.IsNoise())
        throw EEvaluationError(EvalutionNotValid());
    TEvaluationResult r;
    r.A = mean;
    r.B = std::sqrt(std::fabs(spread / weight.Value()));
    const TTemporaryDecimals decimals(x, x.Dec() + 1);
    r.StatusLine = x.GetSymbolValueUnitString(mean) + QStringLiteral(",   &s = ") + x.GetValueUnitString(r.B);
    r.Clipboard = x.GetValueString(true, mean);
    return r;
}

QString LineFitLabel(int kind, bool xLog, bool yLog)
{
    static const char *const origin[4] = {"(A*x)", "(10^(A*x))", "(A*logx)", "(x^A)"};
    static const char *const intercept[4] = {"(A*x+B)", "(10^(A*x)*10^B)", "(A*logx+B)", "(x^A*10^B)"};
    const int index = 2 * int(xLog) + int(yLog);
    return QLatin1String(kind == ekLineFitOrigin ? origin[index] : intercept[index]);
}

void LineFitText(TEvaluationResult &r, int kind, TChannel &x, TChannel &y, double xSpan, double ySpan)
{
    const double vx = x.RangeWidth() / x.TimeUnitFactor() * xSpan;
    const double vy = y.RangeWidth() / y.TimeUnitFactor() * ySpan;
    if (vx == 0 || vy == 0)
        throw EEvaluationError(EvalutionNotValid());
    const int decimals = DecimalsFor(0.003 * vy / vx);
    QString ux, uy;
    if (!x.LogScale() && !y.LogScale()) {
        ux = x.Units();
        uy = y.Units();
    }
    const QString slopeUnit = DivideUnits(uy, ux);
    const double fx = x.TimeUnitFactor(), fy = y.TimeUnitFactor();
    const double shown = (kind == ekXLineFit ? 1 / r.A : r.A) * fx / fy;
    r.StatusLine = FormatSymbolValueUnit(QStringLiteral("A"), shown, decimals, slopeUnit);
    r.Clipboard = FormatFixed(shown, decimals);
    const QString gap = QStringLiteral("   ");
    switch (kind) {
    case ekLineFitOrigin: r.StatusLine += gap + LineFitLabel(kind, x.LogScale(), y.LogScale()); break;
    case ekLineFit:
        r.StatusLine += QStringLiteral(",   B = ") + y.GetValueString(true, r.B);
        if (!uy.isEmpty())
            r.StatusLine += QLatin1Char(' ') + (uy.startsWith(QLatin1String("1/")) ? uy.mid(1) : uy);
        r.StatusLine += gap + LineFitLabel(kind, x.LogScale(), y.LogScale());
        break;
    default:
        // B is where the line meets y = 0; that is the result users want.
        r.StatusLine += QStringLiteral(",   B = ") + x.GetValueUnitString(r.B);
        r.Clipboard = x.GetValueString(true, r.B);
        break;
    }
}

TEvaluationResult LineFit(int kind, TChannel &x, TChannel &y, int first, int last, double xSpan, double ySpan)
{
    const bool regressOnY = kind == ekXLineFit;
    TChannel &g = regressOnY ? y : x;
    TChannel &h = regressOnY ? x : y;
    const bool gLog = g.LogScale(), hLog = h.LogScale();
    double sums[5] = {0, 0, 0, 0, 0}; // n, sg, sh, sgg, sgh
    ForSpans(x, y, TRows(first, last, RowCount(x, y)), [&](const double *xs, const double *ys, int count) {
        const double *gs = regressOnY ? ys : xs, *hs = regressOnY ? xs : ys;
        if (!gLog && !hLog) {
            AddUp(count, sums, [&](int i, double(&t)[5]) {
                const double vg = gs[i], vh = hs[i];
                t[0] = 1;
                t[1] = vg;
                t[2] = vh;
                t[3] = vg * vg;
                t[4] = vg * vh;
            });
            return;
        }
        AddUp(count, sums, [&](int i, double(&t)[5]) {
            double vg = gs[i], vh = hs[i];
            if ((gLog && vg <= 0) || (hLog && vh <= 0)) {
                t[0] = t[1] = t[2] = t[3] = t[4] = 0;
                return;
            }
            vg = gLog ? std::log10(vg) : vg;
            vh = hLog ? std::log10(vh) : vh;
            t[0] = 1;
            t[1] = vg;
            t[2] = vh;
            t[3] = vg * vg;
            t[4] = vg * vh;
        });
    });
    const double n = sums[0], sg = sums[1], sh = sums[2], sgg = sums[3], sgh = sums[4];
    TEvaluationResult r;
    if (kind == ekLineFitOrigin) {
        if (sgg == 0)
            throw EEvaluationError(EvalutionNotValid());
        r.A = sgh / sgg;
        r.B = 0;
    } else {
        const double d = n * sgg - sg * sg;
        if (d == 0)
            throw EEvaluationError(EvalutionNotValid());
        r.A = (n * sgh - sg * sh) / d;
        r.B = (sgg * sh - sg * sgh) / d;
    }
    LineFitText(r, kind, x, y, xSpan, ySpan);
    return r;
}

TLineFitErrors LineFitErrors(int kind, const TChannel &x, const TChannel &y, int first, int last)
{
    const bool regressOnY = kind == ekXLineFit;
    const bool gLog = (regressOnY ? y : x).LogScale(), hLog = (regressOnY ? x : y).LogScale();
    const TRows rows(first, last, RowCount(x, y));
    // Calls term(g, h, t) for the points of the fit, with zeros in t for the
    // points a logarithmic axis leaves out, and adds the K terms up.
    auto sumOver = [&](auto &totals, auto term) {
        using TTotals = std::remove_reference_t<decltype(totals)>;
        constexpr int K = std::extent_v<TTotals>;
        ForSpans(x, y, rows, [&](const double *xs, const double *ys, int count) {
            const double *gs = regressOnY ? ys : xs, *hs = regressOnY ? xs : ys;
            if (!gLog && !hLog) {
                AddUp(count, totals, [&](int i, double(&t)[K]) { term(gs[i], hs[i], t); });
                return;
            }
            AddUp(count, totals, [&](int i, double(&t)[K]) {
                const double vg = gs[i], vh = hs[i];
                if ((gLog && vg <= 0) || (hLog && vh <= 0)) {
                    for (int k = 0; k < K; ++k)
                        t[k] = 0;
                    return;
                }
                term(gLog ? std::log10(vg) : vg, hLog ? std::log10(vh) : vh, t);
            });
        });
    };
    TLineFitErrors e;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    if (kind == ekLineFitOrigin) {
        double s[3] = {0, 0, 0}; // n, sgg, sgh
        sumOver(s, [](double g, double h, double(&t)[3]) {
            t[0] = 1;
            t[1] = g * g;
            t[2] = g * h;
        });
        const double n = s[0], sgg = s[1], sgh = s[2];
        e.Points = int(n);
        if (sgg == 0 || n < 2) {
            e.A = sgg != 0 ? sgh / sgg : nan;
            e.SigmaA = nan;
            return e;
        }
        e.A = sgh / sgg;
        const double a = e.A;
        double squares[1] = {0};
        sumOver(squares, [a](double g, double h, double(&t)[1]) { t[0] = (h - a * g) * (h - a * g); });
        e.SigmaA = std::sqrt(squares[0] / (n - 1) / sgg);
        return e;
    }
    // First the sums about the first point, which give the means and a first
    // slope; then the sums about the means, which keep them exact enough for
    // large x, with the scatter about the line.
    bool any = false;
    double g0 = 0, h0 = 0;
    ForSpans(x, y, rows, [&](const double *xs, const double *ys, int count) {
        const double *gs = regressOnY ? ys : xs, *hs = regressOnY ? xs : ys;
        for (int i = 0; i < count && !any; ++i)
            if ((!gLog || gs[i] > 0) && (!hLog || hs[i] > 0)) {
                g0 = gLog ? std::log10(gs[i]) : gs[i];
                h0 = hLog ? std::log10(hs[i]) : hs[i];
                any = true;
            }
    });
    double s[5] = {0, 0, 0, 0, 0}; // n, and about the first point: sg, sh, sgg, sgh
    sumOver(s, [g0, h0](double g, double h, double(&t)[5]) {
        const double dg = g - g0, dh = h - h0;
        t[0] = 1;
        t[1] = dg;
        t[2] = dh;
        t[3] = dg * dg;
        t[4] = dg * dh;
    });
    const double n = s[0];
    e.Points = int(n);
    if (n == 0) {
        e.A = e.B = e.SigmaA = e.SigmaB = nan;
        return e;
    }
    const double mg = g0 + s[1] / n, mh = h0 + s[2] / n;
    const double sgg1 = s[3] - s[1] * s[1] / n, sgh1 = s[4] - s[1] * s[2] / n;
    const double a1 = sgg1 != 0 ? sgh1 / sgg1 : 0;
    double c[3] = {0, 0, 0}; // about the means: sgg, sgh, and the squares about the line
    sumOver(c, [mg, mh, a1](double g, double h, double(&t)[3]) {
        const double dg = g - mg, dh = h - mh;
        t[0] = dg * dg;
        t[1] = dg * dh;
        t[2] = (dh - a1 * dg) * (dh - a1 * dg);
    });
    const double sgg = c[0], sgh = c[1];
    if (sgg == 0 || n < 3) {
        e.A = sgg != 0 ? sgh / sgg : nan;
        e.B = sgg != 0 ? mh - e.A * mg : nan;
        e.SigmaA = e.SigmaB = nan;
        return e;
    }
    e.A = sgh / sgg;
    e.B = mh - e.A * mg;
    const double s2 = c[2] / (n - 2);
    e.SigmaA = std::sqrt(s2 / sgg);
    e.SigmaB = std::sqrt(s2 * (1 / n + mg * mg / sgg));
    return e;
}

TEvaluationResult PeakSum(TChannel &x, TChannel &y, int first, int last)
{
    double total[1] = {0}, y0 = 0, yl = 0;
    int k = 0;
    ForSpans(x, y, TRows(first, last, RowCount(x, y)), [&](const double *, const double *ys, int n) {
        if (k == 0)
            y0 = ys[0];
        yl = ys[n - 1];
        k += n;
        AddUp(n, total, [&](int i, double(&t)[1]) { t[0] = ys[i]; });
    });
    double sum = total[0];
    sum -= k * (y0 + yl) / 2;
    TEvaluationResult r;
    r.A = sum;
    r.StatusLine = QStringLiteral("I = ") + y.GetValueUnitString(sum);
    r.Clipboard = y.GetValueString(true, sum);
    return r;
}
