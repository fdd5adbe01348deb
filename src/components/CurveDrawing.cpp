// Drawing a curve: the lines through its points in pixels (straight, Catmull-Rom
// or Akima), the min-max decimation of long series, and the pass over a range
// of rows that draws them with their marks and bars.
#include "components/Curves.h"

#include "common/CurvePalette.h"
#include "components/Diagrams.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// Whether drawing a pixel twice with the painter's pen gives the same picture
// as drawing it once: an opaque solid pen no wider than a pixel, drawn
// without antialiasing by the raster engine onto an image, with no more than
// a shift. Then a line drawn down and up and down again within one pixel
// column covers the same pixels as the line from its lowest to its highest
// point there.
bool OverdrawIsIdempotent(const QPainter &canvas)
{
    const QPen &pen = canvas.pen();
    const QPaintEngine *engine = canvas.paintEngine();
    return engine && engine->type() == QPaintEngine::Raster && !canvas.testRenderHint(QPainter::Antialiasing)
           && pen.style() == Qt::SolidLine && pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255
           && pen.widthF() <= 1 && canvas.opacity() == 1.0
           && canvas.compositionMode() == QPainter::CompositionMode_SourceOver
           && canvas.deviceTransform().type() <= QTransform::TxTranslate;
}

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

// Whether a column's vertical run of a line can be filled as a rectangle one
// pixel wide instead of being stroked: overdraw is idempotent, the painter
// only shifts by whole pixels (so that a rectangle lands on the same pixels
// as a line), and the device is an image of 32 bits per pixel, where a filled
// pixel gets the same value as a stroked one.
bool FillsColumnRuns(const QPainter &canvas)
{
    if (!OverdrawIsIdempotent(canvas))
        return false;
    const QTransform t = canvas.deviceTransform();
    if (t.dx() != std::floor(t.dx()) || t.dy() != std::floor(t.dy()))
        return false;
    const auto *image = dynamic_cast<const QImage *>(canvas.device());
    if (!image)
        return false;
    const QImage::Format f = image->format();
    return f == QImage::Format_RGB32 || f == QImage::Format_ARGB32 || f == QImage::Format_ARGB32_Premultiplied;
}

// Values to pixels by t.ValueToPixel, a block at a time: the same
// arithmetic in a loop without a branch, which the compiler makes a vector
// loop. Values that are no number must not be among them.
void MapToPixels(const TScaleTransform &t, const double *values, int *pixels, size_t n)
{
    if (!t.Valid()) {
        std::fill_n(pixels, n, 0);
        return;
    }
    constexpr double Round = 6755399441055744.0, Limit = TScaleTransform::PixelLimit;
    const double factor = t.Factor, offset = t.Offset, scroll = t.Scroll;
    size_t k = 0;
#ifdef __SSE2__
    // Two at a time; the compiler leaves the limits' comparisons as branches.
    const __m128d f = _mm_set1_pd(factor), o = _mm_set1_pd(offset), s = _mm_set1_pd(scroll);
    const __m128d low = _mm_set1_pd(-Limit), high = _mm_set1_pd(Limit), round = _mm_set1_pd(Round);
    for (; k + 2 <= n; k += 2) {
        const __m128d pixel = _mm_sub_pd(_mm_add_pd(_mm_mul_pd(f, _mm_loadu_pd(values + k)), o), s);
        const __m128d limited = _mm_min_pd(_mm_max_pd(pixel, low), high);
        const __m128i whole = _mm_cvttpd_epi32(_mm_sub_pd(_mm_add_pd(limited, round), round));
        _mm_storel_epi64(reinterpret_cast<__m128i *>(pixels + k), whole);
    }
#endif
    for (; k < n; ++k) {
        const double pixel = factor * values[k] + offset - scroll;
        const double limited = pixel < -Limit ? -Limit : Limit < pixel ? Limit : pixel;
        pixels[k] = static_cast<int>((limited + Round) - Round);
    }
}

bool AnyNotANumber(const double *a, const double *b, size_t n)
{
    bool any = false;
    size_t k = 0;
#ifdef __SSE2__
    __m128d unordered = _mm_setzero_pd();
    for (; k + 2 <= n; k += 2) {
        const __m128d x = _mm_loadu_pd(a + k), y = _mm_loadu_pd(b + k);
        unordered = _mm_or_pd(unordered, _mm_cmpunord_pd(x, y));
    }
    any = _mm_movemask_pd(unordered) != 0;
#endif
    for (; k < n; ++k)
        any |= std::isnan(a[k]) | std::isnan(b[k]);
    return any;
}

// Whether no value is smaller than the one before.
bool Rising(const double *a, size_t n)
{
    size_t k = 0;
    bool rising = true;
#ifdef __SSE2__
    int bits = 3;
    for (; k + 3 <= n; k += 2)
        bits &= _mm_movemask_pd(_mm_cmple_pd(_mm_loadu_pd(a + k), _mm_loadu_pd(a + k + 1)));
    rising = bits == 3;
#endif
    for (; k + 1 < n; ++k)
        rising = rising && a[k] <= a[k + 1];
    return rising;
}

// Min-max decimation in pixels, where FillsColumnRuns holds. The raster
// engine strokes a line between two points of one pixel column as the pixels
// from the upper point down to the one above the lower point (a turn from
// going down to going up adds the turning pixel), and how a line begins can
// depend on the direction the line before it went. So the points of one
// column add up to all pixels from the column's highest point down to the
// one above its lowest, the lowest too when the line turns there, plus what
// the first and the last move in the column draw. The line is given the
// points that make those moves the same (the first point, the first one
// elsewhere, the last one elsewhere than the last, the last point, and the
// first and the last point once more where they came more than once: a line
// of no length outside the device changes how the next one begins), and the
// pixels between are filled as a rectangle one pixel wide, which the raster
// engine fills far faster than it strokes steep lines.
class TPixelColumns
{
public:
    // Inside: the device's rectangle in the painter's coordinates.
    TPixelColumns(bool on, QRect inside) : FOn(on), FInside(inside) { FRects.clear(); }

    bool On() const { return FOn; }

    void Add(int x, int y, TLineBuilder &line, std::vector<QPolygon> &polys)
    {
        if (x == FX && FMoved && FCount > 0) {
            // Most points: one more in the column after its first move,
            // without a branch that the noise of a signal would mislead.
            const bool same = y == FLast;
            FBeforeLast = same ? FBeforeLast : FLast;
            FLastRun = same ? FLastRun + 1 : 1;
            FLast = y;
            const bool lower = y > FBottom, higher = y < FBottom;
            FHitFollowed = !lower && (FHitFollowed || (higher && FHit));
            FHit = FHit || !higher;
            FBottom = std::max(FBottom, y);
            FTop = std::min(FTop, y);
            ++FCount;
            return;
        }
        Start(x, y, line, polys);
    }

    // The rows y[0 .. m) of more points in the column after its first move:
    // the state that Add would leave, from the rows' extremes and ends.
    void Extend(const int *y, size_t m)
    {
        int low = y[0], high = y[0];
        for (size_t k = 1; k < m; ++k) {
            low = std::min(low, y[k]);
            high = std::max(high, y[k]);
        }
        FTop = std::min(FTop, low);
        // The lowest row: after its first point there, a point elsewhere
        // follows or not.
        const int bottom = std::max(FBottom, high);
        size_t at = 0;
        while (at < m && y[at] != bottom)
            ++at;
        bool followed = false;
        for (size_t k = at + 1; k < m && !followed; ++k)
            followed = y[k] != bottom;
        if (high > FBottom) {
            FHit = true;
            FHitFollowed = followed;
        } else {
            // Still the lowest row of the points before: one there before
            // these is followed by any of them elsewhere.
            bool elsewhere = false;
            for (size_t k = 0; k < m && !elsewhere; ++k)
                elsewhere = y[k] != bottom;
            FHitFollowed = FHitFollowed || (FHit && elsewhere) || (at < m && followed);
            FHit = FHit || at < m;
        }
        FBottom = bottom;
        // The last row and how often it came at the end, and the row before it.
        const int last = y[m - 1];
        size_t run = 1;
        while (run < m && y[m - 1 - run] == last)
            ++run;
        if (run < m) {
            FBeforeLast = y[m - 1 - run];
            FLastRun = int(run);
        } else if (FLast == last) {
            FLastRun += int(m);
        } else {
            FBeforeLast = FLast;
            FLastRun = int(m);
        }
        FLast = last;
        FCount += int(m);
    }

    // The points (xs[k], ys[k]) of linear axes for k in [lo, hi), every one
    // of them there and a number: mapped a block at a time, then as Add.
    void AddLinear(const double *xs, const double *ys, size_t lo, size_t hi, const TScaleTransform &tx,
                   const TScaleTransform &ty, TLineBuilder &line, std::vector<QPolygon> &polys)
    {
        constexpr size_t N = 256;
        int px[N], py[N];
        for (size_t from = lo; from < hi; from += N) {
            const size_t n = std::min(N, hi - from);
            MapToPixels(ty, ys + from, py, n);
            // Rising x values whose first and last lie in one column: all
            // of them do, and the column's state is made up at once.
            const double *x = xs + from;
            const int start = tx.ValueToPixel(x[0]);
            if (Rising(x, n) && tx.ValueToPixel(x[n - 1]) == start) {
                size_t k = 0;
                for (; k < n && !(FMoved && FCount > 0 && FX == start); ++k)
                    Start(start, py[k], line, polys);
                if (k < n)
                    Extend(py + k, n - k);
                continue;
            }
            MapToPixels(tx, x, px, n);
            size_t k = 0;
            while (k < n) {
                for (; k < n && !(FMoved && FCount > 0); ++k)
                    Start(px[k], py[k], line, polys);
                int last = FLast, beforeLast = FBeforeLast, lastRun = FLastRun, top = FTop, bottom = FBottom;
                int count = FCount;
                bool hit = FHit, hitFollowed = FHitFollowed;
                const int column = FX;
                for (; k < n && px[k] == column; ++k) {
                    const int y = py[k];
                    const bool same = y == last;
                    beforeLast = same ? beforeLast : last;
                    lastRun = same ? lastRun + 1 : 1;
                    last = y;
                    const bool lower = y > bottom, higher = y < bottom;
                    hitFollowed = !lower && (hitFollowed || (higher && hit));
                    hit = hit || !higher;
                    bottom = std::max(bottom, y);
                    top = std::min(top, y);
                    ++count;
                }
                FLast = last;
                FBeforeLast = beforeLast;
                FLastRun = lastRun;
                FTop = top;
                FBottom = bottom;
                FCount = count;
                FHit = hit;
                FHitFollowed = hitFollowed;
                if (k < n) {
                    // The point that left the column begins the next one.
                    Start(px[k], py[k], line, polys);
                    ++k;
                }
            }
        }
    }

    // The points (xs[k], ys[k]) for k in [lo, hi), every one of them there:
    // the same as Add for each, with the column's state kept in registers.
    // A value that is no number is passed over.
    template<class MapX, class MapY>
    void AddValues(const double *xs, const double *ys, size_t lo, size_t hi, MapX mapX, MapY mapY, TLineBuilder &line,
                   std::vector<QPolygon> &polys)
    {
        size_t k = lo;
        while (k < hi) {
            // Until the column has moved, point by point.
            for (; k < hi && !(FMoved && FCount > 0); ++k)
                if (!std::isnan(xs[k]) && !std::isnan(ys[k]))
                    Start(mapX(xs[k]), mapY(ys[k]), line, polys);
            int last = FLast, beforeLast = FBeforeLast, lastRun = FLastRun, top = FTop, bottom = FBottom;
            int count = FCount;
            bool hit = FHit, hitFollowed = FHitFollowed;
            int x = FX, y = 0;
            for (; k < hi; ++k) {
                const double vx = xs[k], vy = ys[k];
                if (std::isnan(vx) || std::isnan(vy))
                    continue;
                x = mapX(vx);
                y = mapY(vy);
                if (x != FX)
                    break;
                const bool same = y == last;
                beforeLast = same ? beforeLast : last;
                lastRun = same ? lastRun + 1 : 1;
                last = y;
                const bool lower = y > bottom, higher = y < bottom;
                hitFollowed = !lower && (hitFollowed || (higher && hit));
                hit = hit || !higher;
                bottom = std::max(bottom, y);
                top = std::min(top, y);
                ++count;
            }
            FLast = last;
            FBeforeLast = beforeLast;
            FLastRun = lastRun;
            FTop = top;
            FBottom = bottom;
            FCount = count;
            FHit = hit;
            FHitFollowed = hitFollowed;
            if (k < hi) {
                // The point that left the column begins the next one.
                Start(x, y, line, polys);
                ++k;
            }
        }
    }

    // Hands the column kept to the line and fills the runs so far with Color.
    void Flush(TLineBuilder &line, std::vector<QPolygon> &polys, QPainter &canvas, QColor color)
    {
        Pass(line, polys, true);
        if (FRects.empty())
            return;
        // Short runs, one for each of many columns: a call of the painter
        // for each costs more than its pixels. With the image's own pixels
        // at hand and no more than a rectangle to clip to, they are set
        // here, as the painter would set them for an opaque colour.
        auto *image = dynamic_cast<QImage *>(canvas.device());
        const QTransform t = canvas.deviceTransform();
        QRect clip = image ? image->rect() : QRect();
        bool direct = image && image->isDetached();
        if (direct && canvas.hasClipping()) {
            const QRegion region = canvas.clipRegion();
            direct = region.rectCount() <= 1;
            clip &= region.boundingRect().translated(int(t.dx()), int(t.dy()));
        }
        if (!direct) {
            for (const QRect &r : FRects)
                canvas.fillRect(r, color);
        } else {
            const QPoint shift(int(t.dx()), int(t.dy()));
            // Opaque: the same in every one of the three formats.
            const uint pixel = color.rgba();
            uchar *bits = image->bits();
            const qsizetype stride = image->bytesPerLine();
            for (const QRect &rect : FRects) {
                const QRect r = rect.translated(shift) & clip;
                if (r.isEmpty())
                    continue;
                uchar *p = bits + r.top() * stride + qsizetype(r.left()) * 4;
                for (int y = r.top(); y <= r.bottom(); ++y, p += stride)
                    *reinterpret_cast<uint *>(p) = pixel;
            }
        }
        FRects.clear();
    }

private:
    // A point that begins a column, or the column's first move.
    [[gnu::noinline]] void Start(int x, int y, TLineBuilder &line, std::vector<QPolygon> &polys)
    {
        if (FCount > 0 && x != FX)
            Pass(line, polys);
        if (FCount == 0) {
            FX = x;
            FFirst = FLast = FTop = FBottom = y;
            FFirstRun = FLastRun = FCount = 1;
            FMoved = FHit = FHitFollowed = false;
            return;
        }
        ++FCount;
        if (y == FFirst) {
            ++FFirstRun;
            return;
        }
        // The first move: every point from here on lies inside the column's run.
        FMoved = true;
        FSecond = FLast = y;
        FBeforeLast = FFirst;
        FLastRun = 1;
        if (y > FBottom) {
            FBottom = y;
            FHit = true;
        } else {
            FTop = y;
        }
    }

    // A point that comes more than once is handed on twice where that can
    // change the line: at its ends (where a line of no length takes the
    // cap) and outside the device (where it resets how the next begins).
    void Pass(TLineBuilder &line, std::vector<QPolygon> &polys, bool last = false)
    {
        if (FCount == 0)
            return;
        const QPoint first(FX, FFirst);
        line.Add(first, polys);
        if (FFirstRun > 1 && (!FStarted || !FInside.contains(first) || (last && !FMoved)))
            line.Add(first, polys);
        if (FMoved) {
            line.Add(QPoint(FX, FSecond), polys);
            if (FBeforeLast != FSecond)
                line.Add(QPoint(FX, FBeforeLast), polys);
            const QPoint end(FX, FLast);
            line.Add(end, polys);
            if (FLastRun > 1 && (last || !FInside.contains(end)))
                line.Add(end, polys);
            // The lowest pixel is drawn when the line turns there: at a point
            // between the first move and the last.
            const bool turns = FLast != FBottom ? FHit : FHitFollowed;
            const int height = FBottom - FTop + (turns ? 1 : 0);
            if (height > 0)
                FRects.emplace_back(FX, FTop, 1, height);
        }
        FStarted = !last;
        FCount = 0;
    }

    bool FOn;
    QRect FInside;         // where no line of the painter is clipped
    bool FStarted = false; // the line has points before this column
    int FX = 0;
    int FFirst = 0, FSecond = 0, FBeforeLast = 0, FLast = 0; // pixel rows
    int FTop = 0, FBottom = 0;
    int FFirstRun = 0, FLastRun = 0, FCount = 0;
    bool FMoved = false;
    // A point at the lowest row after the first move; one followed by a point elsewhere.
    bool FHit = false, FHitFollowed = false;
    // Kept from one drawing to the next, so that its room is allocated once.
    static thread_local std::vector<QRect> FRects;
};

thread_local std::vector<QRect> TPixelColumns::FRects;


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
