#include "components/Curves.h"

#include "common/CurvePalette.h"
#include "components/Diagrams.h"
#include "drawing/SeriesColor.h"

#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <bitset>
#include <climits>
#include <cmath>
#include <numbers>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kCyan(0x00, 0xFF, 0xFF);

} // namespace

QColor SpectralColor(double nm)
{
    auto c = [](double v) { return int(std::lround(std::clamp(v, 0.0, 255.0))); };
    if (nm >= 400 && nm < 475)
        return QColor(0, 0, c((nm - 400) * 255 / 75));
    if (nm >= 475 && nm < 530)
        return QColor(0, c((nm - 475) * 220 / 55), c((530 - nm) * 255 / 55));
    if (nm >= 530 && nm < 580)
        return QColor(c((nm - 530) * 220 / 50), 220, 0);
    if (nm >= 580 && nm < 650)
        return QColor(220, c((650 - nm) * 220 / 70), 0);
    if (nm >= 650 && nm <= 800)
        return QColor(c((800 - nm) * 220 / 150), 0, 0);
    return QColor(0, 0, 0);
}

void PolarMap(double angle, double value, double m, bool mathDirection, double &x, double &y)
{
    double r = value - m;
    if (m != 0 && r < 0)
        r = 0;
    const double a = angle * std::numbers::pi / 180;
    const double c = m + r * std::cos(a), s = m + r * std::sin(a);
    x = mathDirection ? c : s;
    y = mathDirection ? s : c;
}

// ---------------------------------------------------------------- curve

TCurve::TCurve(TDiagram *diagram) : FDiagram(diagram) {}

TCurve::TCurve(TDiagram *diagram, TChannel *yAxis, TChannel *xAxis) : FDiagram(diagram)
{
    SetXAxis(xAxis);
    SetYAxis(yAxis);
    if (diagram) {
        FStyle = diagram->Style();
        FAutoBarWidth = diagram->AutoBarWidth();
        FDefaultBarWidth = diagram->DefaultBarWidth();
        SetLineWidth(diagram->LineWidth());
    }
}

TCurve::~TCurve()
{
    if (FXAxis)
        FXAxis->SetListener(this, nullptr);
    if (FYAxis && FYAxis != FXAxis)
        FYAxis->SetListener(this, nullptr);
    FXAxis = FYAxis = nullptr;
    Notify(chgDestroyed);
}

void TCurve::Notify(TChangedFlag kind)
{
    if (OnChange)
        OnChange(this, kind);
}

void TCurve::MarkDiagram()
{
    if (FDiagram)
        FDiagram->SetSettingsChanged(true);
}

bool TCurve::Polar() const
{
    return FView.Polar;
}

void TCurve::SetAxis(TChannel *&axis, TChannel *other, TChannel *channel)
{
    TChannel *old = axis;
    axis = channel;
    if (old && old != channel && old != other)
        old->SetListener(this, nullptr);
    if (channel)
        channel->SetListener(this, [this, channel](TObject *, TChangedFlag kind) { ChannelChanged(channel, kind); });
    Notify(chgFormat);
}

void TCurve::SetXAxis(TChannel *channel)
{
    SetAxis(FXAxis, FYAxis, channel);
}

void TCurve::SetYAxis(TChannel *channel)
{
    SetAxis(FYAxis, FXAxis, channel);
}

void TCurve::ChannelChanged(TChannel *channel, TChangedFlag kind)
{
    switch (kind) {
    case chgDestroyed:
        // The channel is going away: drop it without talking to it again.
        if (FXAxis == channel)
            FXAxis = nullptr;
        if (FYAxis == channel)
            FYAxis = nullptr;
        Notify(chgFormat);
        break;
    case chgFormat:
        if (FVisible)
            Notify(chgFormat);
        break;
    default: Notify(kind); break;
    }
}

int TCurve::LineWidth() const
{
    return FYAxis ? FYAxis->Pen().width() : 0;
}

void TCurve::SetLineWidth(int width)
{
    if (!FYAxis || FYAxis->Pen().width() == width)
        return;
    QPen pen = FYAxis->Pen();
    pen.setWidth(width);
    FYAxis->SetPen(pen);
    MarkDiagram();
}

void TCurve::SetStyle(TCurveStyle style)
{
    FAskedStyle = style;
    Change(FStyle, FMarkPoints ? style | cstAutoMarks : style);
}

void TCurve::SetMarkPoints(bool on)
{
    FMarkPoints = on;
    Change(FStyle, on ? FAskedStyle | cstAutoMarks : FAskedStyle);
}

void TCurve::SetAutoBarWidth(bool on)
{
    Change(FAutoBarWidth, on);
}

void TCurve::SetDefaultBarWidth(double width)
{
    Change(FDefaultBarWidth, width);
}

void TCurve::SetVisible(bool visible)
{
    Change(FVisible, visible);
}

void TCurve::Assign(const TCurve &other)
{
    SetXAxis(other.FXAxis);
    SetYAxis(other.FYAxis);
    SetStyle(other.FStyle);
}

int TCurve::XToPixel(double x) const
{
    return FView.X.ValueToPixel(x);
}

int TCurve::YToPixel(double y) const
{
    return FView.Y.ValueToPixel(y);
}

double TCurve::PixelToX(int p) const
{
    if (!FView.X.Valid())
        return 0;
    const double v = FView.X.PixelToValue(p);
    return FXAxis && FXAxis->LogScale() ? std::pow(10.0, v) : v;
}

double TCurve::PixelToY(int p) const
{
    if (!FView.Y.Valid())
        return 0;
    const double v = FView.Y.PixelToValue(p);
    return FYAxis && FYAxis->LogScale() ? std::pow(10.0, v) : v;
}

namespace {
double LogOf(double v)
{
    return v > 0 ? std::log10(v) : -10;
}
} // namespace

QPoint TCurve::PointToPixel(double x, double y) const
{
    if (FXAxis && FXAxis->LogScale())
        x = LogOf(x);
    if (FYAxis && FYAxis->LogScale())
        y = LogOf(y);
    if (FView.Polar && FYAxis)
        PolarMap(x, y, FYAxis->Min(), FView.PolarMathDirection, x, y);
    return QPoint(FView.X.ValueToPixel(x), FView.Y.ValueToPixel(y));
}

void TCurve::DrawAxes(QPainter &canvas)
{
    if (Polar()) {
        const double m = FYAxis->Min(), r = FYAxis->Max() - FYAxis->Min();
        canvas.drawLine(XToPixel(m - r), YToPixel(m), XToPixel(m + r), YToPixel(m));
        canvas.drawLine(XToPixel(m), YToPixel(m - r), XToPixel(m), YToPixel(m + r));
        return;
    }
    const TChannel *x = FView.XChannel ? FView.XChannel : FXAxis;
    if (x->Min() < 0 && 0 < x->Max())
        canvas.drawLine(XToPixel(0), YToPixel(FYAxis->Min()), XToPixel(0), YToPixel(FYAxis->Max()));
    if (FYAxis->Min() < 0 && 0 < FYAxis->Max())
        canvas.drawLine(XToPixel(x->Min()), YToPixel(0), XToPixel(x->Max()), YToPixel(0));
}

QPen TCurve::DrawingPen() const
{
    QPen pen = FYAxis->Pen();
    if (FStyle & cstGrayed)
        pen.setColor(kSilver);
    return pen;
}

void TCurve::Draw(QPainter &canvas, bool incremental)
{
    if (!CanDraw())
        return;
    const QPen pen = DrawingPen();
    canvas.setPen(pen);
    if (!incremental) {
        FNext = 0;
        FColor = pen.color();
        FHadX = false;
        FRainbowX = INT_MIN;
        FLine.Reset();
        FHighlightShown = false;
        FTailPatch = QImage();
        if (FStyle & cstAxes)
            DrawAxes(canvas);
    } else if (!FTailPatch.isNull()) {
        canvas.save();
        canvas.resetTransform();
        canvas.setClipping(false);
        canvas.setCompositionMode(QPainter::CompositionMode_Source);
        canvas.drawImage(FTailOrigin, FTailPatch);
        canvas.restore();
    }
    FTailPatch = QImage();
    DrawRange(canvas, FNext, FYAxis->Count(), FColor, true, false);
}

void TCurve::Highlight(QPainter &canvas, int first, int last)
{
    if (!CanDraw())
        return;
    QPen pen = DrawingPen();
    if (FHighlightShown) {
        canvas.setPen(pen);
        DrawRange(canvas, FHighlightFirst, FHighlightLast + 1, SeriesColor(FHighlightFirst, pen.color()), false, false);
        FHighlightShown = false;
    }
    if (first < 0)
        return;
    FHighlightFirst = std::min(first, last);
    FHighlightLast = std::max(first, last);
    pen.setColor(kCyan);
    canvas.setPen(pen);
    DrawRange(canvas, FHighlightFirst, FHighlightLast + 1, kCyan, false, true);
    FHighlightShown = true;
}

bool TCurve::HitTest(QPoint q, int from, int &bestIndex, qint64 &bestDistance) const
{
    if (!CanDraw())
        return false;
    const bool polar = Polar();
    const bool bars = (FStyle & cstBars) && !polar;
    const bool segments =
        (FStyle & cstLines) && !(FStyle & (cstSquares | cstTriangles | cstCircles | cstDiamonds | cstAutoMarks));
    bool found = false;
    int lastGap = -1;
    bool rValid = false;
    QPoint r;
    int rIndex = -1;
    const int n = FYAxis->Count();
    for (int i = 0; i < n; ++i) {
        if (!FXAxis->HasValueAt(i)) {
            if (from >= 0) {
                if (found && lastGap < from && from < i)
                    return true;
                bestDistance = 2000000000;
                found = false;
            }
            lastGap = i;
            rValid = false;
            continue;
        }
        if (!FYAxis->HasValueAt(i) || std::isnan(FXAxis->ValueAt(i)) || std::isnan(FYAxis->ValueAt(i)))
            continue;
        const QPoint p = PointToPixel(FXAxis->ValueAt(i), FYAxis->ValueAt(i));
        const qint64 dx = p.x() - q.x(), dy = p.y() - q.y();
        const qint64 dist = bars ? std::abs(dy) + dx * dx : dx * dx + dy * dy;
        if (segments && rValid) {
            const qint64 ex = p.x() - r.x(), ey = p.y() - r.y();
            const qint64 fromR = (q.x() - r.x()) * ex + (q.y() - r.y()) * ey;
            const qint64 fromP = (q.x() - p.x()) * -ex + (q.y() - p.y()) * -ey;
            if (fromR > 0 && fromP > 0) {
                const qint64 cross = ex * (q.y() - r.y()) - ey * (q.x() - r.x());
                const qint64 len2 = ex * ex + ey * ey;
                if (std::abs(cross) < 32000 && len2 > 0) {
                    const qint64 ds = cross * cross / len2;
                    if (ds < dist && ds < bestDistance) {
                        bestDistance = ds;
                        const qint64 rx = r.x() - q.x(), ry = r.y() - q.y();
                        bestIndex = rx * rx + ry * ry < dx * dx + dy * dy ? rIndex : i;
                        found = true;
                    }
                }
            }
        }
        if (dist < bestDistance) {
            bestDistance = dist;
            bestIndex = i;
            found = true;
        }
        r = p;
        rIndex = i;
        rValid = true;
    }
    return found;
}

double TCurve::AutomaticBarWidth() const
{
    double best = -1;
    if (FXAxis && FYAxis) {
        bool prevValid = false;
        double prev = 0;
        const int n = FYAxis->Count();
        for (int i = 0; i < n; ++i) {
            if (!FXAxis->HasValueAt(i)) {
                prevValid = false;
                continue;
            }
            if (!FYAxis->HasValueAt(i))
                continue;
            const double x = FXAxis->ValueAt(i);
            if (std::isnan(x))
                continue;
            if (prevValid) {
                const double d = std::abs(x - prev);
                if (best < 0 || d < best)
                    best = d;
            }
            prev = x;
            prevValid = true;
        }
    }
    return best < 0 ? FDefaultBarWidth : best;
}

QColor TCurve::SeriesColor(int row, QColor c) const
{
    return FVisible ? SeriesColorAt(FXAxis, row, c) : c;
}

// ---------------------------------------------------------------- list

TCurves::~TCurves()
{
    // The curves die with the list; whoever listens to it is going too.
    for (TCurve *curve : *this)
        if (curve)
            curve->OnChange = nullptr;
}

void TCurves::Forward(TObject *sender, TChangedFlag kind)
{
    if (OnChange)
        OnChange(sender, kind);
}

void TCurves::Announce(TChangedFlag kind)
{
    if (FUpdateCount > 0) {
        FChangedInUpdate = true;
        return;
    }
    if (OnChange)
        OnChange(this, kind);
}

void TCurves::EndUpdate()
{
    if (FUpdateCount <= 0 || --FUpdateCount > 0 || !FChangedInUpdate)
        return;
    FChangedInUpdate = false;
    Announce(chgFormat);
}

void TCurves::SetCurve(int i, TCurve *curve)
{
    if (i >= 0 && i < Count() && Items(i) == curve)
        return;
    if (curve)
        curve->OnChange = [this](TObject *sender, TChangedFlag kind) { Forward(sender, kind); };
    TDynaArray<TCurve>::SetItem(i, curve);
    Announce(chgFormat);
}

void TCurves::Insert(int i, TCurve *curve)
{
    if (curve)
        curve->OnChange = [this](TObject *sender, TChangedFlag kind) { Forward(sender, kind); };
    TDynaArray<TCurve>::Insert(i, curve);
    Announce(chgFormat);
}

void TCurves::Clear()
{
    for (TCurve *curve : *this)
        if (curve)
            curve->OnChange = nullptr;
    TDynaArray<TCurve>::Clear();
    Announce(chgFormat);
}
