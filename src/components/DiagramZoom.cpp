// The diagram's zoom window: set, scrolled and zoomed by the wheel, and
// shown by the scroll bars.
#include "components/Diagrams.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

double Limit01(double v)
{
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

} // namespace

// ---------------------------------------------------------------- zoom

void TDiagram::SetZoom(double xMin, double xMax, double yMin, double yMax)
{
    FZoom = TZoomWindow{Limit01(xMin), Limit01(xMax), Limit01(yMin), Limit01(yMax)};
    FSettingsChanged = true;
    UpdateScrollBars();
    ApplyZoom();
}

namespace {

// One axis of the wheel's scroll or zoom: the window [lo, hi] of [0, 1].
std::pair<double, double> ShiftWithin(double lo, double hi, double by)
{
    const double span = hi - lo;
    by = std::clamp(by, -lo, 1.0 - hi);
    if (span >= 1.0)
        return {0.0, 1.0};
    return {lo + by, hi + by};
}

std::pair<double, double> ScaleAround(double lo, double hi, double at, double factor)
{
    const double span = hi - lo;
    const double pivot = lo + std::clamp(at, 0.0, 1.0) * span;
    // Not narrower than a thousandth of the whole: the scales need room for their steps.
    const double newSpan = std::clamp(span * factor, 1e-3, 1.0);
    double newLo = pivot - (pivot - lo) * newSpan / span;
    newLo = std::clamp(newLo, 0.0, 1.0 - newSpan);
    return {newLo, newLo + newSpan};
}

} // namespace

TZoomWindow TDiagram::WheelScrolled(const TZoomWindow &zoom, double dx, double dy)
{
    const auto [x0, x1] = ShiftWithin(zoom.XMin, zoom.XMax, dx * (zoom.XMax - zoom.XMin));
    const auto [y0, y1] = ShiftWithin(zoom.YMin, zoom.YMax, dy * (zoom.YMax - zoom.YMin));
    return TZoomWindow{x0, x1, y0, y1};
}

TZoomWindow TDiagram::WheelZoomed(const TZoomWindow &zoom, double fx, double fy, double factor)
{
    if (!(factor > 0) || !(zoom.XMax > zoom.XMin) || !(zoom.YMax > zoom.YMin))
        return zoom;
    const auto [x0, x1] = ScaleAround(zoom.XMin, zoom.XMax, fx, factor);
    const auto [y0, y1] = ScaleAround(zoom.YMin, zoom.YMax, fy, factor);
    return TZoomWindow{x0, x1, y0, y1};
}

void TDiagram::wheelEvent(QWheelEvent *event)
{
    const QPoint angle = event->angleDelta();
    if (angle.isNull() || ModeActive()) {
        event->ignore();
        return;
    }
    const double notchesY = angle.y() / 120.0;
    const double notchesX = angle.x() / 120.0;
    TZoomWindow next;
    if (event->modifiers() & Qt::ControlModifier) {
        // The viewport is the plot: its pixels 0 .. width - 1 span the zoom window.
        const QPointF at = event->position();
        const double fx = viewport()->width() > 1 ? at.x() / (viewport()->width() - 1) : 0.5;
        const double fy = viewport()->height() > 1 ? 1.0 - at.y() / (viewport()->height() - 1) : 0.5;
        next = WheelZoomed(FZoom, fx, fy, std::pow(0.8, notchesY + notchesX));
    } else {
        // Away from the user (a positive delta) goes up, or to the right.
        const bool xOnly = FZoom.YMax - FZoom.YMin >= 1.0 || (event->modifiers() & Qt::ShiftModifier);
        const double step = 0.1;
        next = xOnly ? WheelScrolled(FZoom, -step * (notchesY + notchesX), 0)
                     : WheelScrolled(FZoom, -step * notchesX, step * notchesY);
    }
    event->accept();
    if (next.XMin == FZoom.XMin && next.XMax == FZoom.XMax && next.YMin == FZoom.YMin && next.YMax == FZoom.YMax)
        return;
    SetZoom(next.XMin, next.XMax, next.YMin, next.YMax);
}

void TDiagram::ApplyZoom()
{
    const int vbar = verticalScrollBar()->maximum() > 0 ? verticalScrollBar()->sizeHint().width() : 0;
    const int hbar = horizontalScrollBar()->maximum() > 0 ? horizontalScrollBar()->sizeHint().height() : 0;
    for (TScale *scale : {FXScale, FX2Scale}) {
        if (!scale)
            continue;
        scale->Margin().SetScrollerAdjust(vbar);
        // Automatic margins reserve the room themselves.
        if (!scale->AutoMargin())
            scale->Margin().SetRight(vbar);
        if (scale->Channel()) {
            scale->SetZoomMin(FZoom.XMin);
            scale->SetZoomMax(FZoom.XMax);
        }
    }
    for (TScale *scale : {FYScale, FY2Scale}) {
        if (!scale)
            continue;
        scale->Margin().SetScrollerAdjust(hbar);
        if (!scale->AutoMargin())
            scale->Margin().SetBottom(hbar);
        if (scale->Channel()) {
            scale->SetZoomMin(FZoom.YMin);
            scale->SetZoomMax(FZoom.YMax);
        }
    }
    UpdateTransforms(viewport()->width(), viewport()->height());
    Invalidate();
    if (OnZoom)
        OnZoom(this);
}

namespace {

// One direction of the zoom: with a span below 1 the plot is a virtual one of
// (client - 1) / span pixels, scrolled by the bar; a virtual size that does
// not exceed the control resets the zoom. `before` is the part of the range
// in front of the visible part. Returns false when the zoom must be reset.
bool LayoutScrollBar(QScrollBar *bar, int client, int control, double span, double before, int &virtualSize)
{
    virtualSize = client - 1;
    if (!(span < 1 && span > 0)) {
        bar->setRange(0, 0);
        return true;
    }
    virtualSize = int(std::lround((client - 1) / span));
    if (virtualSize <= control) {
        bar->setRange(0, 0);
        virtualSize = client - 1;
        return false;
    }
    const int range = virtualSize - (client - 1);
    bar->setRange(0, range);
    bar->setPageStep(std::max(1, client - 1));
    bar->setSingleStep(std::max(1, (client - 1) / 20));
    const double rest = 1 - span;
    bar->setValue(rest > 0 ? int(std::lround(range * before / rest)) : 0);
    return true;
}

} // namespace

void TDiagram::UpdateScrollBars()
{
    if (FRelayoutDepth >= 4)
        return;
    ++FRelayoutDepth;
    FSettingScroll = true;
    bool reset = false;
    if (!LayoutScrollBar(horizontalScrollBar(), viewport()->width(), width(), FZoom.XMax - FZoom.XMin, FZoom.XMin,
                         FVirtualWidth)) {
        FZoom.XMin = 0;
        FZoom.XMax = 1;
        reset = true;
    }
    if (!LayoutScrollBar(verticalScrollBar(), viewport()->height(), height(), FZoom.YMax - FZoom.YMin, 1 - FZoom.YMax,
                         FVirtualHeight)) {
        FZoom.YMin = 0;
        FZoom.YMax = 1;
        reset = true;
    }
    FSettingScroll = false;
    if (reset)
        ApplyZoom();
    --FRelayoutDepth;
}

void TDiagram::scrollContentsBy(int dx, int dy)
{
    // The plot is redrawn from the zoom fractions, never shifted.
    if (FSettingScroll)
        return;
    const int cw = viewport()->width(), ch = viewport()->height();
    if (dx) {
        const double span = FZoom.XMax - FZoom.XMin;
        const int room = FVirtualWidth - (cw - 1);
        if (room > 0) {
            FZoom.XMin = double(horizontalScrollBar()->value()) / room * (1 - span);
            FZoom.XMax = FZoom.XMin + span;
        }
    }
    if (dy) {
        const double span = FZoom.YMax - FZoom.YMin;
        const int room = FVirtualHeight - (ch - 1);
        if (room > 0) {
            FZoom.YMax = 1 - double(verticalScrollBar()->value()) / room * (1 - span);
            FZoom.YMin = FZoom.YMax - span;
        }
    }
    FSettingsChanged = true;
    ApplyZoom();
}
