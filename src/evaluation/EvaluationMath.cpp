#include "EvaluationMath.h"

#include "Channels.h"
#include "NumberText.h"
#include "UnitStrings.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <limits>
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

// Calls f(x, y) for every row in the range that holds both values.
template <class F>
void ForPoints(const TChannel &x, const TChannel &y, const TRows &rows, F f)
{
    for (int i = rows.Lo; i <= rows.Hi; ++i) {
        const double *px = x.FindValueAt(i);
        if (!px)
            continue;
        const double *py = y.FindValueAt(i);
        if (py)
            f(*px, *py);
    }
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
    double sum = 0;
    for (int i = rows.Lo; i <= rows.Hi; ++i)
        if (const double *v = x.FindValueAt(i)) {
            ++n;
            sum += *v;
        }
    if (n <= 1)
        throw EEvaluationError(EvaluationNotValid());
    const double mean = sum / n;
    double squares = 0;
    for (int i = rows.Lo; i <= rows.Hi; ++i)
        if (const double *v = x.FindValueAt(i))
            squares += (mean - *v) * (mean - *v);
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
    ForPoints(x, y, rows, [&](double px, double py) {
        if (!any) {
            x0 = px;
            y0 = py;
            any = true;
        }
        xl = px;
        yl = py;
    });
    const double m = xl != x0 ? (yl - y0) / (xl - x0) : 0;
    auto base = [&](double px) { return (px - x0) * m + y0; };
    // How large the numbers are that went into a point's height above the
    // baseline: its own y, the baseline's terms, and the rounding of its x
    // times the slope (a last-place error in x is an error of m times that in y).
    auto magnitude = [&](double px, double py) {
        return std::fabs(py) + std::fabs(y0) + std::fabs(m) * (std::fabs(px - x0) + std::fabs(px) + std::fabs(x0));
    };

    TRoundedSum area;
    double moment = 0;
    bool havePrevious = false;
    double xp = 0, yp = 0, magp = 0;
    ForPoints(x, y, rows, [&](double px, double py) {
        const double net = py - base(px);
        const double mag = magnitude(px, py);
        if (havePrevious) {
            const double mid = (net + yp) / 2 * (px - xp);
            area.Add(mid, (mag + magp) / 2 * (px - xp));
            moment += (px + xp) / 2 * mid;
        }
        xp = px;
        yp = net;
        magp = mag;
        havePrevious = true;
    });
    if (area.IsNoise())
        throw EEvaluationError(EvalutionNotValid());
    const double mean = moment / area.Value();
    TRoundedSum weight;
    double spread = 0;
    ForPoints(x, y, rows, [&](double px, double py) {
        const double w = py - base(px);
        weight.Add(w, magnitude(px, py));
        spread += w * (px - mean) * (px - mean);
    });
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
    case ekLineFitOrigin:
        r.StatusLine += gap + LineFitLabel(kind, x.LogScale(), y.LogScale());
        break;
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
    double n = 0, sg = 0, sh = 0, sgg = 0, sgh = 0;
    ForPoints(x, y, TRows(first, last, RowCount(x, y)), [&](double px, double py) {
        double vg = regressOnY ? py : px, vh = regressOnY ? px : py;
        if (gLog) {
            if (vg <= 0)
                return;
            vg = std::log10(vg);
        }
        if (hLog) {
            if (vh <= 0)
                return;
            vh = std::log10(vh);
        }
        n += 1;
        sg += vg;
        sh += vh;
        sgg += vg * vg;
        sgh += vg * vh;
    });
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
    std::vector<std::pair<double, double>> points;
    ForPoints(x, y, TRows(first, last, RowCount(x, y)), [&](double px, double py) {
        double vg = regressOnY ? py : px, vh = regressOnY ? px : py;
        if ((gLog && vg <= 0) || (hLog && vh <= 0))
            return;
        points.emplace_back(gLog ? std::log10(vg) : vg, hLog ? std::log10(vh) : vh);
    });
    TLineFitErrors e;
    e.Points = int(points.size());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double n = double(points.size());
    if (kind == ekLineFitOrigin) {
        double sgg = 0, sgh = 0;
        for (auto [g, h] : points) {
            sgg += g * g;
            sgh += g * h;
        }
        if (sgg == 0 || points.size() < 2) {
            e.A = sgg != 0 ? sgh / sgg : nan;
            e.SigmaA = nan;
            return e;
        }
        e.A = sgh / sgg;
        double squares = 0;
        for (auto [g, h] : points)
            squares += (h - e.A * g) * (h - e.A * g);
        e.SigmaA = std::sqrt(squares / (n - 1) / sgg);
        return e;
    }
    // About the means, which keeps the sums exact enough for large x.
    double mg = 0, mh = 0;
    for (auto [g, h] : points) {
        mg += g / n;
        mh += h / n;
    }
    double sgg = 0, sgh = 0;
    for (auto [g, h] : points) {
        sgg += (g - mg) * (g - mg);
        sgh += (g - mg) * (h - mh);
    }
    if (sgg == 0 || points.size() < 3) {
        e.A = sgg != 0 ? sgh / sgg : nan;
        e.B = sgg != 0 ? mh - e.A * mg : nan;
        e.SigmaA = e.SigmaB = nan;
        return e;
    }
    e.A = sgh / sgg;
    e.B = mh - e.A * mg;
    double squares = 0;
    for (auto [g, h] : points)
        squares += (h - e.A * g - e.B) * (h - e.A * g - e.B);
    const double s2 = squares / (n - 2);
    e.SigmaA = std::sqrt(s2 / sgg);
    e.SigmaB = std::sqrt(s2 * (1 / n + mg * mg / sgg));
    return e;
}

TEvaluationResult PeakSum(TChannel &x, TChannel &y, int first, int last)
{
    double sum = 0, y0 = 0, yl = 0;
    int k = 0;
    ForPoints(x, y, TRows(first, last, RowCount(x, y)), [&](double, double py) {
        if (k == 0)
            y0 = py;
        yl = py;
        sum += py;
        ++k;
    });
    sum -= k * (y0 + yl) / 2;
    TEvaluationResult r;
    r.A = sum;
    r.StatusLine = QStringLiteral("I = ") + y.GetValueUnitString(sum);
    r.Clipboard = y.GetValueString(true, sum);
    return r;
}
