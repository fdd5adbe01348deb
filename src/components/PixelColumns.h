#pragma once
// The min-max decimation of a straight line in pixels, with the pixels
// between a column's extremes filled rather than stroked (see TPixelColumns).
#include "components/Curves.h"
#include "components/Scales.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

// Whether drawing a pixel twice with the painter's pen gives the same picture
// as drawing it once: an opaque solid pen no wider than a pixel, drawn
// without antialiasing by the raster engine onto an image, with no more than
// a shift. Then a line drawn down and up and down again within one pixel
// column covers the same pixels as the line from its lowest to its highest
// point there.
bool OverdrawIsIdempotent(const QPainter &canvas);

// Whether a column's vertical run of a line can be filled as a rectangle one
// pixel wide instead of being stroked: overdraw is idempotent, the painter
// only shifts by whole pixels (so that a rectangle lands on the same pixels
// as a line), and the device is an image of 32 bits per pixel, where a filled
// pixel gets the same value as a stroked one.
bool FillsColumnRuns(const QPainter &canvas);

// Whether a point there is no number in a[0 .. n) or b[0 .. n).
bool AnyNotANumber(const double *a, const double *b, size_t n);

// Values to pixels by t.ValueToPixel, a block at a time: the same
// arithmetic without a branch, two values at a time where SSE2 is at hand.
// Values that are no number must not be among them.
void MapToPixels(const TScaleTransform &t, const double *values, int *pixels, size_t n);

// Whether no value is smaller than the one before.
bool ValuesRise(const double *a, size_t n);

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
        if (x == FX && FMoved && FRun.Count > 0) {
            // Most points: one more in the column after its first move,
            // without a branch that the noise of a signal would mislead.
            FRun.Take(y);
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
        FRun.Top = std::min(FRun.Top, low);
        // The lowest row: after its first point there, a point elsewhere
        // follows or not.
        const int bottom = std::max(FRun.Bottom, high);
        size_t at = 0;
        while (at < m && y[at] != bottom)
            ++at;
        bool followed = false;
        for (size_t k = at + 1; k < m && !followed; ++k)
            followed = y[k] != bottom;
        if (high > FRun.Bottom) {
            FRun.Hit = true;
            FRun.HitFollowed = followed;
        } else {
            // Still the lowest row of the points before: one there before
            // these is followed by any of them elsewhere.
            bool elsewhere = false;
            for (size_t k = 0; k < m && !elsewhere; ++k)
                elsewhere = y[k] != bottom;
            FRun.HitFollowed = FRun.HitFollowed || (FRun.Hit && elsewhere) || (at < m && followed);
            FRun.Hit = FRun.Hit || at < m;
        }
        FRun.Bottom = bottom;
        // The last row and how often it came at the end, and the row before it.
        const int last = y[m - 1];
        size_t run = 1;
        while (run < m && y[m - 1 - run] == last)
            ++run;
        if (run < m) {
            FRun.BeforeLast = y[m - 1 - run];
            FRun.LastRun = int(run);
        } else if (FRun.Last == last) {
            FRun.LastRun += int(m);
        } else {
            FRun.BeforeLast = FRun.Last;
            FRun.LastRun = int(m);
        }
        FRun.Last = last;
        FRun.Count += int(m);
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
            if (ValuesRise(x, n) && tx.ValueToPixel(x[n - 1]) == start) {
                size_t k = 0;
                for (; k < n && !(FMoved && FRun.Count > 0 && FX == start); ++k)
                    Start(start, py[k], line, polys);
                if (k < n)
                    Extend(py + k, n - k);
                continue;
            }
            MapToPixels(tx, x, px, n);
            size_t k = 0;
            while (k < n) {
                for (; k < n && !(FMoved && FRun.Count > 0); ++k)
                    Start(px[k], py[k], line, polys);
                TRun run = FRun; // in registers while the column lasts
                const int column = FX;
                for (; k < n && px[k] == column; ++k)
                    run.Take(py[k]);
                FRun = run;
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
            for (; k < hi && !(FMoved && FRun.Count > 0); ++k)
                if (!std::isnan(xs[k]) && !std::isnan(ys[k]))
                    Start(mapX(xs[k]), mapY(ys[k]), line, polys);
            TRun run = FRun; // in registers while the column lasts
            int x = FX, y = 0;
            for (; k < hi; ++k) {
                const double vx = xs[k], vy = ys[k];
                if (std::isnan(vx) || std::isnan(vy))
                    continue;
                x = mapX(vx);
                y = mapY(vy);
                if (x != FX)
                    break;
                run.Take(y);
            }
            FRun = run;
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
    // What a column's points have made of it so far: what each further point
    // of the column updates.
    struct TRun
    {
        int BeforeLast = 0, Last = 0; // pixel rows
        int Top = 0, Bottom = 0;
        int LastRun = 0, Count = 0;
        // A point at the lowest row after the first move; one followed by a point elsewhere.
        bool Hit = false, HitFollowed = false;

        // A further point of the column, after its first move.
        void Take(int y)
        {
            const bool same = y == Last;
            BeforeLast = same ? BeforeLast : Last;
            LastRun = same ? LastRun + 1 : 1;
            Last = y;
            const bool lower = y > Bottom, higher = y < Bottom;
            HitFollowed = !lower && (HitFollowed || (higher && Hit));
            Hit = Hit || !higher;
            Bottom = std::max(Bottom, y);
            Top = std::min(Top, y);
            ++Count;
        }
    };

    // A point that begins a column, or the column's first move.
    [[gnu::noinline]] void Start(int x, int y, TLineBuilder &line, std::vector<QPolygon> &polys)
    {
        if (FRun.Count > 0 && x != FX)
            Pass(line, polys);
        if (FRun.Count == 0) {
            FX = x;
            FFirst = FRun.Last = FRun.Top = FRun.Bottom = y;
            FFirstRun = FRun.LastRun = FRun.Count = 1;
            FMoved = FRun.Hit = FRun.HitFollowed = false;
            return;
        }
        ++FRun.Count;
        if (y == FFirst) {
            ++FFirstRun;
            return;
        }
        // The first move: every point from here on lies inside the column's run.
        FMoved = true;
        FSecond = FRun.Last = y;
        FRun.BeforeLast = FFirst;
        FRun.LastRun = 1;
        if (y > FRun.Bottom) {
            FRun.Bottom = y;
            FRun.Hit = true;
        } else {
            FRun.Top = y;
        }
    }

    // A point that comes more than once is handed on twice where that can
    // change the line: at its ends (where a line of no length takes the
    // cap) and outside the device (where it resets how the next begins).
    void Pass(TLineBuilder &line, std::vector<QPolygon> &polys, bool last = false)
    {
        if (FRun.Count == 0)
            return;
        const QPoint first(FX, FFirst);
        line.Add(first, polys);
        if (FFirstRun > 1 && (!FStarted || !FInside.contains(first) || (last && !FMoved)))
            line.Add(first, polys);
        if (FMoved) {
            line.Add(QPoint(FX, FSecond), polys);
            if (FRun.BeforeLast != FSecond)
                line.Add(QPoint(FX, FRun.BeforeLast), polys);
            const QPoint end(FX, FRun.Last);
            line.Add(end, polys);
            if (FRun.LastRun > 1 && (last || !FInside.contains(end)))
                line.Add(end, polys);
            // The lowest pixel is drawn when the line turns there: at a point
            // between the first move and the last.
            const bool turns = FRun.Last != FRun.Bottom ? FRun.Hit : FRun.HitFollowed;
            const int height = FRun.Bottom - FRun.Top + (turns ? 1 : 0);
            if (height > 0)
                FRects.emplace_back(FX, FRun.Top, 1, height);
        }
        FStarted = !last;
        FRun.Count = 0;
    }

    bool FOn;
    QRect FInside;         // where no line of the painter is clipped
    bool FStarted = false; // the line has points before this column
    int FX = 0;
    int FFirst = 0, FSecond = 0; // pixel rows
    int FFirstRun = 0;
    bool FMoved = false;
    TRun FRun;
    // Kept from one drawing to the next, so that its room is allocated once.
    static thread_local std::vector<QRect> FRects;
};
