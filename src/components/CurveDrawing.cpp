// Drawing a curve: the lines through its points in pixels (straight, Catmull-Rom
// or Akima), the min-max decimation of long series, and the pass over a range
// of rows that draws them with their marks and bars.
#include "components/Curves.h"

#include "common/CurvePalette.h"
#include "components/Diagrams.h"
#include "components/PixelColumns.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>


namespace {

int PaletteIndex(const QColor &c)
{
    return CurvePaletteIndex(c.rgb());
}

QColor PaletteColor(int index)
{
    return QColor::fromRgb(CurvePaletteColor(index));
}

int LimitPixel(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::lround(std::clamp(v, -32000.0, 32000.0)));
}

QPoint RoundPoint(double x, double y)
{
    return QPoint(LimitPixel(x), LimitPixel(y));
}

void Emit(QPolygon &out, QPoint start, QPoint p)
{
    if (out.isEmpty())
        out << start;
    out << p;
}

// Min-max decimation of a straight line: of the points that fall into one
// pixel column only the first, the lowest, the highest and the last go on, in
// the order they came. All of them lie in the column, so the line through the
// four covers the same pixels there as the line through all, and a spike of a
// single point stays visible. The extremes are found on the values (the map
// to pixels, logarithm included, is monotonic), so only the points that go on
// are mapped.
class TColumnDecimator
{
public:
    struct TValue
    {
        double X, Y;
    };

    template<class Sink>
    void Add(int column, TValue v, Sink &&sink)
    {
        if (FCount > 0 && column != FColumn)
            Flush(sink);
        if (FCount == 0) {
            FColumn = column;
            FFirst = FMin = FMax = FLast = v;
            FMinAt = FMaxAt = 0;
            FCount = 1;
            return;
        }
        if (v.Y < FMin.Y) {
            FMin = v;
            FMinAt = FCount;
        } else if (v.Y > FMax.Y) {
            FMax = v;
            FMaxAt = FCount;
        }
        FLast = v;
        ++FCount;
    }

    template<class Sink>
    void Flush(Sink &&sink)
    {
        if (FCount == 0)
            return;
        sink(FFirst);
        if (FCount > 1) {
            const int last = FCount - 1;
            const bool minFirst = FMinAt < FMaxAt;
            const int at[2] = {minFirst ? FMinAt : FMaxAt, minFirst ? FMaxAt : FMinAt};
            const TValue value[2] = {minFirst ? FMin : FMax, minFirst ? FMax : FMin};
            for (int k = 0; k < 2; ++k)
                if (at[k] != 0 && at[k] != last)
                    sink(value[k]);
            sink(FLast);
        }
        FCount = 0;
    }

private:
    TValue FFirst{}, FMin{}, FMax{}, FLast{};
    int FColumn = 0;
    int FMinAt = 0, FMaxAt = 0;
    int FCount = 0;
};

// The points of a line in pixels, passed on in order. With Merge, the points
// that share one pixel column are kept back until the line leaves the column;
// then only the first, the lowest, the highest and the last of them go on, in
// the order they came: where overdraw is idempotent that covers the same
// pixels. The points of the last column stay as they are (the end of a line
// is drawn by its own rule), and so does everything with Merge off.
class TPixelRuns
{
public:
    explicit TPixelRuns(bool merge) : FMerge(merge)
    {
        FRun.clear();
        FOut.clear();
    }

    void Add(QPoint p)
    {
        if (!FMerge) {
            FOut.push_back(p);
            return;
        }
        if (!FRun.empty() && p.x() != FRun.front().x())
            PassRun(true);
        FRun.push_back(p);
    }

    // Hands everything kept to the line.
    void Flush(TLineBuilder &line, std::vector<QPolygon> &polys)
    {
        PassRun(false);
        line.AddStraight(FOut.data(), int(FOut.size()), polys);
        FOut.clear();
    }

private:
    void PassRun(bool merge)
    {
        const size_t n = FRun.size();
        if (!merge || n < 4) {
            FOut.insert(FOut.end(), FRun.begin(), FRun.end());
            FRun.clear();
            return;
        }
        size_t minAt = 0, maxAt = 0;
        for (size_t k = 1; k < n; ++k) {
            if (FRun[k].y() < FRun[minAt].y())
                minAt = k;
            else if (FRun[k].y() > FRun[maxAt].y())
                maxAt = k;
        }
        FOut.push_back(FRun.front());
        const size_t first = std::min(minAt, maxAt), second = std::max(minAt, maxAt);
        for (size_t at : {first, second})
            if (at != 0 && at != n - 1)
                FOut.push_back(FRun[at]);
        FOut.push_back(FRun.back());
        FRun.clear();
    }

    bool FMerge;
    // Kept from one drawing to the next, so that their room is allocated once.
    static thread_local std::vector<QPoint> FRun, FOut;
};

thread_local std::vector<QPoint> TPixelRuns::FRun, TPixelRuns::FOut;


double LogOf(double v)
{
    return v > 0 ? std::log10(v) : -10;
}

} // namespace

// ---------------------------------------------------------------- lines

void TLineBuilder::CatmullMiddle(QPoint p0, QPoint p1, QPoint p2, QPoint p3, QPolygon &out) const
{
    const double dt = 10.0 / (std::abs(p2.x() - p1.x()) + std::abs(p2.y() - p1.y()) + 1);
    auto at = [&](double t) {
        const double w0 = -t * (1 - t) * (1 - t) / 2;
        const double w1 = 1 + t * t * (3 * t - 5) / 2;
        const double w2 = t * (1 + t * (4 - 3 * t)) / 2;
        const double w3 = -t * t * (1 - t) / 2;
        return RoundPoint(w0 * p0.x() + w1 * p1.x() + w2 * p2.x() + w3 * p3.x(),
                          w0 * p0.y() + w1 * p1.y() + w2 * p2.y() + w3 * p3.y());
    };
    for (double t = dt; t < 1; t += dt)
        Emit(out, p1, at(t));
    Emit(out, p1, p2);
}

// The end segment a-b with c the only neighbour (of b). Reversed, the segment
// runs from b to a, which is how the last segment of a run is drawn.
void TLineBuilder::CatmullEnd(QPoint a, QPoint b, QPoint c, bool reverse, QPolygon &out) const
{
    const double dt = 10.0 / (std::abs(b.x() - a.x()) + std::abs(b.y() - a.y()) + 1);
    auto at = [&](double t) {
        const double w1 = 1 - t - t * t * (1 - t) / 2;
        const double w2 = t + t * t - t * t * t;
        const double w3 = -t * t * (1 - t) / 2;
        return RoundPoint(w1 * a.x() + w2 * b.x() + w3 * c.x(), w1 * a.y() + w2 * b.y() + w3 * c.y());
    };
    if (!reverse) {
        for (double t = dt; t < 1; t += dt)
            Emit(out, a, at(t));
        Emit(out, a, b);
    } else {
        for (double t = 1 - dt; t > 0; t -= dt)
            Emit(out, b, at(t));
        Emit(out, b, a);
    }
}

void TLineBuilder::AkimaSegment(const QPoint *w, QPolygon &out) const
{
    // w[0..5] are the points around the segment w[2]-w[3]; tangents per index step.
    auto tangent = [](double d1, double d2, double d3, double d4) {
        const double a = std::abs(d4 - d3), b = std::abs(d2 - d1);
        if (a + b == 0)
            return (d2 + d3) / 2;
        return (a * d2 + b * d3) / (a + b);
    };
    auto tangents = [&](auto coord, double &m0, double &m1) {
        double d[5];
        for (int i = 0; i < 5; ++i)
            d[i] = coord(w[i + 1]) - coord(w[i]);
        m0 = tangent(d[0], d[1], d[2], d[3]);
        m1 = tangent(d[1], d[2], d[3], d[4]);
    };
    double mx0, mx1, my0, my1;
    tangents([](QPoint p) { return double(p.x()); }, mx0, mx1);
    tangents([](QPoint p) { return double(p.y()); }, my0, my1);
    const QPoint p0 = w[2], p1 = w[3];
    const double dt = std::min(10.0 / (std::abs(p1.x() - p0.x()) + 1), 10.0 / (std::abs(p1.y() - p0.y()) + 1));
    auto at = [&](double s) {
        const double s2 = s * s, s3 = s2 * s;
        const double h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
        return RoundPoint(h00 * p0.x() + h10 * mx0 + h01 * p1.x() + h11 * mx1,
                          h00 * p0.y() + h10 * my0 + h01 * p1.y() + h11 * my1);
    };
    for (double s = dt; s < 1; s += dt)
        Emit(out, p0, at(s));
    Emit(out, p0, p1);
}

namespace {

// Point j of an Akima run of n >= 3 points, with two points extrapolated at each end.
QPoint AkimaPoint(const std::vector<QPoint> &pts, int j)
{
    const int n = int(pts.size());
    if (j >= 0 && j < n)
        return pts[size_t(j)];
    if (j < 0) {
        const QPoint m1 = pts[0] * 3 - pts[1] * 3 + pts[2];
        if (j == -1)
            return m1;
        return m1 * 3 - pts[0] * 3 + pts[1];
    }
    const QPoint e1 = pts[size_t(n - 1)] * 3 - pts[size_t(n - 2)] * 3 + pts[size_t(n - 3)];
    if (j == n)
        return e1;
    return e1 * 3 - pts[size_t(n - 1)] * 3 + pts[size_t(n - 2)];
}

} // namespace

void TLineBuilder::Add(QPoint p, std::vector<QPolygon> &out)
{
    if (out.empty())
        out.emplace_back();
    QPolygon &poly = out.back();
    ++FCount;
    switch (FKind) {
    case Straight:
        if (!FPoints.empty())
            Emit(poly, FPoints.back(), p);
        FPoints.assign(1, p);
        break;
    case CatmullRom:
        FPoints.push_back(p);
        if (FPoints.size() > 4)
            FPoints.erase(FPoints.begin());
        if (FCount == 3)
            CatmullEnd(FPoints[0], FPoints[1], FPoints[2], false, poly);
        else if (FCount >= 4)
            CatmullMiddle(FPoints[0], FPoints[1], FPoints[2], FPoints[3], poly);
        break;
    case Akima: {
        // The whole run is kept: the start extrapolation needs its first three
        // points, every segment the five around it.
        FPoints.push_back(p);
        const int n = int(FPoints.size());
        const int i = n - 4; // segment i .. i + 1 has become final
        if (i >= 0) {
            QPoint w[6];
            for (int k = 0; k < 6; ++k)
                w[k] = AkimaPoint(FPoints, i - 2 + k);
            AkimaSegment(w, poly);
        }
        break;
    }
    }
}

void TLineBuilder::AddStraight(const QPoint *p, int n, std::vector<QPolygon> &out)
{
    if (n <= 0)
        return;
    if (out.empty())
        out.emplace_back();
    QPolygon &poly = out.back();
    int i = 0;
    if (FPoints.empty()) {
        FPoints.assign(1, p[0]);
        i = 1;
    }
    if (i < n) {
        if (poly.isEmpty())
            poly << FPoints.back();
        poly.reserve(poly.size() + (n - i));
        for (int k = i; k < n; ++k)
            poly << p[k];
        FPoints.back() = p[n - 1];
    }
    FCount += n;
}

void TLineBuilder::Finish(std::vector<QPolygon> &out) const
{
    const int n = int(FPoints.size());
    if (FCount < 2 || n < 1)
        return;
    QPolygon tail;
    switch (FKind) {
    case Straight: return;
    case CatmullRom:
        if (FCount == 2)
            Emit(tail, FPoints[size_t(n - 2)], FPoints[size_t(n - 1)]);
        else
            CatmullEnd(FPoints[size_t(n - 1)], FPoints[size_t(n - 2)], FPoints[size_t(n - 3)], true, tail);
        break;
    case Akima:
        if (n == 2) {
            Emit(tail, FPoints[0], FPoints[1]);
        } else {
            for (int i = std::max(0, n - 3); i <= n - 2; ++i) {
                QPoint w[6];
                for (int k = 0; k < 6; ++k)
                    w[k] = AkimaPoint(FPoints, i - 2 + k);
                AkimaSegment(w, tail);
            }
        }
        break;
    }
    out.push_back(tail);
}

// ---------------------------------------------------------------- curve

// The running state of one drawing pass over a curve's positions.
struct TCurve::TPass
{
    QColor Color;
    bool HadX = false;
    int RainbowX = INT_MIN;
    TLineBuilder Line;
};

void TCurve::DrawRange(QPainter &canvas, int from, int to, QColor color, bool keepState, bool fixedColor)
{
    TPass pass;
    if (keepState) {
        pass.HadX = FHadX;
        pass.RainbowX = FRainbowX;
        pass.Line = FLine;
    }
    pass.Color = color;
    const bool polar = Polar();
    const bool bars = (FStyle & cstBars) && !polar;
    const bool lines = (FStyle & cstLines) && !bars;
    pass.Line.SetKind(FStyle & cstAkima    ? TLineBuilder::Akima
                      : FStyle & cstBezier ? TLineBuilder::CatmullRom
                                           : TLineBuilder::Straight);
    const bool rainbow = (FStyle & cstRainbow) && FXAxis->Units() == QLatin1String("nm");
    const int markHalf = QFontMetrics(canvas.font()).height() / 4;
    const bool grayedPen = FStyle & cstGrayed;
    bool barsStopped = false;
    double barWidth = -1;
    std::vector<QPolygon> polys;
    // Far more points than pixel columns: a straight line without marks is
    // drawn through each column's extremes only. With fewer points every
    // point is drawn, so small curves look exactly as they always did.
    // Where the columns' runs are filled, a few points in a column cost less
    // drawn as they are than reduced and filled.
    const int columns = canvas.device() ? canvas.device()->width() : 0;
    const bool decimable = FMinMaxDecimation && lines && !polar && pass.Line.Kind() == TLineBuilder::Straight && !rainbow
                           && !(FStyle & (cstDots | cstSquares | cstTriangles | cstCircles | cstDiamonds | cstAutoMarks))
                           && columns > 0 && to - from > columns;
    const bool fillable = decimable && FillsColumnRuns(canvas);
    const bool decimate = decimable && (!fillable || to - from > 8 * columns);
    const bool fills = decimate && fillable;
    const bool logX = FXAxis->LogScale();
    TColumnDecimator column;
    TPixelColumns pixelColumns(fills, fills ? QRect(0, 0, canvas.device()->width(), canvas.device()->height())
                                                  .translated(-int(canvas.deviceTransform().dx()),
                                                              -int(canvas.deviceTransform().dy()))
                                            : QRect());
    auto addToLine = [&](TColumnDecimator::TValue v) { pass.Line.Add(PointToPixel(v.X, v.Y), polys); };

    QPen pen = canvas.pen();
    auto setColor = [&](QColor c) {
        pen.setColor(c);
        canvas.setPen(pen);
    };
    setColor(pass.Color);
    // Plain lines (no marks, bars, colours of their own, no spline, not
    // polar) take the fast way below: the values block by block, each point
    // mapped with the transforms at hand and handed to the line in batches.
    const bool plain = lines && !polar && pass.Line.Kind() == TLineBuilder::Straight && !rainbow
                       && !(FStyle & (cstDots | cstSquares | cstTriangles | cstCircles | cstDiamonds | cstAutoMarks));
    TPixelRuns runs(plain && !decimate && OverdrawIsIdempotent(canvas));
    auto flushLines = [&](bool final) {
        runs.Flush(pass.Line, polys);
        column.Flush(addToLine);
        pixelColumns.Flush(pass.Line, polys, canvas, canvas.pen().color());
        if (final)
            pass.Line.Finish(polys);
        for (const QPolygon &poly : polys)
            if (poly.size() > 1)
                canvas.drawPolyline(poly);
        polys.clear();
    };

    TChannel *X = FXAxis, *Y = FYAxis;
    int end = to;
    // A row without x ends the line; the next line takes the next colour.
    auto gap = [&] {
        if (pass.HadX) {
            flushLines(true);
            pass.Line.Reset();
            const int index = PaletteIndex(pass.Color);
            if (!fixedColor && !grayedPen && index >= 0) {
                pass.Color = PaletteColor((index + 1) % 8);
                setColor(pass.Color);
            }
        }
        pass.HadX = false;
    };
    if (plain) {
        // The x values of rows beyond X's count have not arrived yet: with
        // keepState no gap, the next drawing starts there.
        const int limit = keepState ? std::max(from, std::min(to, X->Count())) : to;
        end = limit;
        const bool logY = Y->LogScale();
        const TScaleTransform tx = FView.X, ty = FView.Y;
        constexpr int B = TChannel::BlockSize;
        for (int b = std::max(0, from) / B; b * B < limit; ++b) {
            const int lo = std::max(from, b * B), hi = std::min(limit, b * B + B);
            if (b >= X->BlockCount()) {
                gap();
                continue;
            }
            const double *xs = X->BlockValues(b);
            const std::bitset<B> &xValid = X->BlockValid(b);
            const bool yBlock = b < Y->BlockCount();
            const double *ys = yBlock ? Y->BlockValues(b) : nullptr;
            const std::bitset<B> *yValid = yBlock ? &Y->BlockValid(b) : nullptr;
            const bool whole = xValid.all() && yBlock && yValid->all();
            if (whole && pixelColumns.On()) {
                pass.HadX = true;
                const size_t first = size_t(lo - b * B), last = size_t(hi - b * B);
                auto values = [&](auto mapX, auto mapY) {
                    pixelColumns.AddValues(xs, ys, first, last, mapX, mapY, pass.Line, polys);
                };
                auto linear = [](const TScaleTransform &t) { return [t](double v) { return t.ValueToPixel(v); }; };
                auto logarithmic = [](const TScaleTransform &t) {
                    return [t](double v) { return t.ValueToPixel(LogOf(v)); };
                };
                if (!logX && !logY && !AnyNotANumber(xs + first, ys + first, last - first))
                    pixelColumns.AddLinear(xs, ys, first, last, tx, ty, pass.Line, polys);
                else if (!logX && !logY)
                    values(linear(tx), linear(ty));
                else if (!logX)
                    values(linear(tx), logarithmic(ty));
                else if (!logY)
                    values(logarithmic(tx), linear(ty));
                else
                    values(logarithmic(tx), logarithmic(ty));
                continue;
            }
            for (int i = lo; i < hi; ++i) {
                const size_t slot = size_t(i - b * B);
                if (!whole) {
                    if (!xValid[slot]) {
                        gap();
                        continue;
                    }
                    pass.HadX = true;
                    if (!yBlock || !(*yValid)[slot])
                        continue;
                }
                pass.HadX = true;
                const double x = xs[slot], y = ys[slot];
                // No number, no place on the plot: passed over like a missing value.
                if (std::isnan(x) || std::isnan(y))
                    continue;
                const int px = tx.ValueToPixel(logX ? LogOf(x) : x);
                if (pixelColumns.On())
                    pixelColumns.Add(px, ty.ValueToPixel(logY ? LogOf(y) : y), pass.Line, polys);
                else if (decimate)
                    column.Add(px, {x, y}, addToLine);
                else
                    runs.Add(QPoint(px, ty.ValueToPixel(logY ? LogOf(y) : y)));
            }
        }
    }
    for (int i = plain ? to : from; i < to; ++i) {
        if (keepState && i >= X->Count()) {
            // The x values of these rows have not arrived yet: no gap, the
            // next drawing starts here.
            end = i;
            break;
        }
        const double *xValue = X->FindValueAt(i);
        if (!xValue) {
            gap();
            continue;
        }
        pass.HadX = true;
        const double *yValue = Y->FindValueAt(i);
        if (!yValue)
            continue;
        const double x = *xValue, y = *yValue;
        // No number, no place on the plot: passed over like a missing value.
        if (std::isnan(x) || std::isnan(y))
            continue;
        if (pixelColumns.On()) {
            const QPoint p = PointToPixel(x, y);
            pixelColumns.Add(p.x(), p.y(), pass.Line, polys);
            continue;
        }
        if (decimate) {
            column.Add(FView.X.ValueToPixel(logX ? LogOf(x) : x), {x, y}, addToLine);
            continue;
        }
        const QPoint p = PointToPixel(x, y);

        if (rainbow && x >= 400 && x <= 800 && std::abs(qint64(p.x()) - pass.RainbowX) >= 1) {
            setColor(SpectralColor(x));
            canvas.drawLine(PointToPixel(x, 0), p);
            setColor(pass.Color);
            pass.RainbowX = p.x();
        }
        if (FStyle & cstDots)
            canvas.drawLine(p, p + QPoint(1, 0));
        if (bars && !barsStopped) {
            if (barWidth < 0) {
                barWidth = FAutoBarWidth ? AutomaticBarWidth() : FDefaultBarWidth;
                if (keepState && std::abs(barWidth - FLastBarWidth) > 1e-6 * X->RangeWidth()) {
                    // A new width changes every bar drawn so far: redraw all.
                    FLastBarWidth = barWidth;
                    barsStopped = true;
                    Notify(chgValues);
                }
            }
            if (!barsStopped) {
                const double h = barWidth * 5 / 11;
                const QPoint a = PointToPixel(x - h, 0), b = PointToPixel(x + h, y);
                const QPolygon bar({a, QPoint(a.x(), b.y()), b, QPoint(b.x(), a.y())});
                if (pass.Color == Qt::black) {
                    canvas.setBrush(pass.Color);
                    canvas.drawPolygon(bar);
                    canvas.setBrush(Qt::NoBrush);
                } else {
                    canvas.drawPolygon(bar);
                }
            }
        }
        TCurveStyle mark = FStyle & (cstSquares | cstTriangles | cstCircles | cstDiamonds);
        if (FStyle & cstAutoMarks) {
            static const TCurveStyleFlag kAuto[4] = {cstSquares, cstTriangles, cstCircles, cstDiamonds};
            const int index = PaletteIndex(pass.Color);
            if (index >= 0)
                mark |= kAuto[index % 4];
        }
        if (mark) {
            const int c = markHalf;
            canvas.setBrush(Qt::NoBrush);
            if (mark & cstSquares)
                canvas.drawPolygon(QPolygon({p + QPoint(-c, -c), p + QPoint(c, -c), p + QPoint(c, c), p + QPoint(-c, c)}));
            if (mark & cstTriangles) {
                const int l = (3 * c) / 2;
                const int base = p.y() + (6 * c) / 7;
                canvas.drawPolygon(
                    QPolygon({QPoint(p.x() - l, base), QPoint(p.x() + l, base), QPoint(p.x(), p.y() - (7 * c) / 4)}));
            }
            if (mark & cstCircles)
                canvas.drawEllipse(QRect(QPoint(p.x() - c, p.y() - c), QPoint(p.x() + c, p.y() + c)));
            if (mark & cstDiamonds) {
                const int h = (7 * c) / 5;
                canvas.drawPolygon(QPolygon({p + QPoint(-h, 0), p + QPoint(0, -h), p + QPoint(h, 0), p + QPoint(0, h)}));
            }
        }
        if (lines)
            pass.Line.Add(p, polys);
    }
    if (!keepState) {
        flushLines(true);
        return;
    }
    flushLines(false);
    // The end of a spline depends on the points still to come: what lies
    // under it is kept, so that the next incremental pass can put it back
    // before it draws the end for good.
    pass.Line.Finish(polys);
    if (!polys.empty() && polys.front().size() > 1) {
        auto *image = dynamic_cast<QImage *>(canvas.device());
        if (image) {
            const int margin = std::max(1, canvas.pen().width()) + 2;
            QRect box =
                canvas.deviceTransform().mapRect(polys.front().boundingRect()).adjusted(-margin, -margin, margin, margin);
            box = box.intersected(image->rect());
            if (!box.isEmpty()) {
                FTailPatch = image->copy(box);
                FTailOrigin = box.topLeft();
            }
        }
    }
    flushLines(false);

    {
        FNext = std::max(from, end);
        FColor = pass.Color;
        FHadX = pass.HadX;
        FRainbowX = pass.RainbowX;
        FLine = pass.Line;
    }
}
