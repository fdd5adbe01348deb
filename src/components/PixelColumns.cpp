#include "components/PixelColumns.h"

#include <QPaintEngine>
#include <QTransform>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

thread_local std::vector<QRect> TPixelColumns::FRects;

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
// arithmetic without a branch, two values at a time where SSE2 is at hand.
// Values that are no number must not be among them.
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
bool ValuesRise(const double *a, size_t n)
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
