#include "components/Scales.h"

#include "components/MathCtrls.h"
#include "common/NumberText.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kRangeTolerance = TTickPlan::RangeTolerance;
constexpr double kPixelLimit = TScaleTransform::PixelLimit;
// Ticks and numbers between major ticks appear only when they are further
// apart than this.
constexpr int kMinTickSpacing = 8;
constexpr int kMinGridSpacing = 9;

} // namespace

// ---------------------------------------------------------------------------
// Margins
// ---------------------------------------------------------------------------

void TScaleMargin::Set(int &field, int value)
{
    value = std::max(0, value);
    if (field == value)
        return;
    field = value;
    if (OnChange)
        OnChange(this);
}

void TScaleMargin::SetLeft(int value)
{
    Set(FLeft, value);
}
void TScaleMargin::SetRight(int value)
{
    Set(FRight, value);
}
void TScaleMargin::SetTop(int value)
{
    Set(FTop, value);
}
void TScaleMargin::SetBottom(int value)
{
    Set(FBottom, value);
}
void TScaleMargin::SetScrollerAdjust(int value)
{
    Set(FScrollerAdjust, value);
}

void TScaleMargin::Assign(const TScaleMargin &other)
{
    if (FLeft == other.FLeft && FRight == other.FRight && FTop == other.FTop && FBottom == other.FBottom)
        return;
    FLeft = other.FLeft;
    FRight = other.FRight;
    FTop = other.FTop;
    FBottom = other.FBottom;
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------------------
// TScale
// ---------------------------------------------------------------------------

TScale::TScale(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
    FMargin.OnChange = [this](TScaleMargin *) { MarginChanged(); };
}

TScale::~TScale()
{
    if (FDragging)
        EndDrag(false);
    FListeners.NotifyDestroyed();
    if (FChannel)
        FChannel->SetListener(this, {});
    FChannel = nullptr;
    AdjustMargins(this);
}

void TScale::SetKind(TScaleKind kind)
{
    if (kind == FKind)
        return;
    AdjustMargins(this);
    FKind = kind;
    ResizeHandling();
    update();
}

void TScale::SetChannel(TChannel *channel)
{
    // Another channel ends a pan drag on the old one; setting the same one
    // again (a zoom change) lets it go on.
    if (FDragging && channel != FChannel)
        EndDrag(false);
    if (FChannel && FChannel != channel)
        FChannel->SetListener(this, {});
    FChannel = channel;
    if (FChannel)
        FChannel->SetListener(this, [this](TObject *sender, TChangedFlag kind) { ChannelChanged(sender, kind); });
    if (!Replan())
        return;
    ResizeHandling();
    update();
}

void TScale::ChannelChanged(TObject *, TChangedFlag kind)
{
    switch (kind) {
    case chgDestroyed:
        // The channel is going: nothing of it may be touched any more, not
        // even to end the update a drag opened.
        if (FDragging) {
            FDragging = false;
            qApp->removeEventFilter(this);
            unsetCursor();
        }
        FChannel->SetListener(this, {});
        FChannel = nullptr;
        SetChannel(nullptr);
        break;
    case chgFormat:
    case chgText:
        if (Replan())
            update();
        break;
    default: break;
    }
}

static double LimitZoom(double value)
{
    return std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
}

void TScale::SetZoomMin(double value)
{
    value = LimitZoom(value);
    if (value == FZoomMin)
        return;
    FZoomMin = value;
    SetChannel(FChannel);
}

void TScale::SetZoomMax(double value)
{
    value = LimitZoom(value);
    if (value == FZoomMax)
        return;
    FZoomMax = value;
    SetChannel(FChannel);
}

void TScale::SetSymmetric(bool on)
{
    if (on == FSymmetric)
        return;
    FSymmetric = on;
    if (Replan())
        update();
}

void TScale::SetSymbolUnit(bool on)
{
    if (on != FSymbolUnit) {
        FSymbolUnit = on;
        update();
    }
}

void TScale::SetDrawAxis(bool on)
{
    if (on != FDrawAxis) {
        FDrawAxis = on;
        update();
    }
}

void TScale::SetTextShift(int pixels)
{
    if (pixels != FTextShift) {
        FTextShift = pixels;
        update();
    }
}

void TScale::SetLength(int pixels)
{
    pixels = std::max(0, pixels);
    if (pixels != FLength) {
        FLength = pixels;
        update();
    }
}

void TScale::SetPen(const QPen &pen)
{
    if (pen != FPen) {
        FPen = pen;
        update();
    }
}

void TScale::SetAutoMargin(bool on)
{
    if (on == FAutoMargin)
        return;
    FAutoMargin = on;
    TScaleMargin zero;
    FMargin.Assign(zero);
    ResizeHandling();
    update();
}

void TScale::RegisterChangedEvent(TObject *key, TChangedEvent handler)
{
    FListeners.SetListener(key, std::move(handler));
}

TScaleRange TScale::Range() const
{
    TScaleRange range;
    if (FChannel) {
        range.Min = FChannel->Min();
        range.Max = FChannel->Max();
    } else {
        range.Min = range.Max = 0.0;
    }
    range.ZoomMin = FZoomMin;
    range.ZoomMax = FZoomMax;
    range.Symmetric = FSymmetric;
    return range;
}

TTickSettings TScale::TickSettings(int width, int height) const
{
    TTickSettings settings;
    if (FChannel) {
        settings.Scale = FChannel->Scale();
        settings.TimeFactor = FChannel->TimeUnitFactor();
        settings.Log = FChannel->LogScale();
    }
    // The widening of the visible part is about one pixel along the axis.
    settings.Extent = IsHorizontal() ? width : height;
    return settings;
}

void TScale::UpdateTransform(int width, int height)
{
    if (!FChannel) {
        FTransform = TScaleTransform{};
        FPlan = TTickPlan{};
        return;
    }
    const int usable =
        IsHorizontal() ? width - FMargin.Left() - FMargin.Right() - 1 : height - FMargin.Top() - FMargin.Bottom() - 1;
    FTransform = ComputeScaleTransform(Range(), !IsHorizontal(), usable);
    FPlan = PlanTicks(Range(), TickSettings(width, height));
}

void TScale::Realign()
{
    UpdateTransform(width(), height());
}

bool TScale::Replan()
{
    Realign();
    if (FDragging)
        return true;
    return FListeners.Notify(chgFormat);
}

void TScale::ResizeHandling()
{
    AdjustMargins(nullptr);
    Realign();
    if (OnResize)
        OnResize(this);
}

void TScale::MarginChanged()
{
    Realign();
    AdjustMargins(nullptr);
    update();
}

void TScale::AdjustMargins(const TScale *leaving)
{
    // Setting a margin realigns that scale, which would run this again for
    // the whole parent; one pass at a time is enough.
    static bool adjusting = false;
    QWidget *parent = parentWidget();
    if (adjusting || !parent)
        return;
    adjusting = true;
    QList<TScale *> scales;
    for (QObject *child : parent->children()) {
        auto *scale = qobject_cast<TScale *>(child);
        if (scale && scale->FAutoMargin && !scale->isHidden())
            scales.append(scale);
    }
    auto find = [&](const TScale *self, TScaleKind kind) -> TScale * {
        for (TScale *other : scales)
            if (other != self && other->FKind == kind)
                return other;
        return nullptr;
    };
    for (TScale *scale : scales) {
        if (scale == leaving)
            continue;
        TScaleMargin &margin = scale->FMargin;
        const QRect own = scale->geometry();
        // A side without a neighbour (none there, or the one that is leaving)
        // starts at the edge; the far end keeps room for the scroll bar.
        if (scale->IsHorizontal()) {
            const TScale *left = find(scale, sclLeft);
            const TScale *right = find(scale, sclRight);
            margin.SetLeft(left && left != leaving ? left->x() + left->width() - own.left() : 0);
            margin.SetRight(right && right != leaving ? own.left() + own.width() + margin.ScrollerAdjust() - right->x()
                                                      : margin.ScrollerAdjust());
        } else {
            const TScale *top = find(scale, sclTop);
            const TScale *bottom = find(scale, sclBottom);
            margin.SetTop(top && top != leaving ? top->y() + top->height() - own.top() : 0);
            margin.SetBottom(bottom && bottom != leaving
                                 ? own.top() + own.height() + margin.ScrollerAdjust() - bottom->y()
                                 : margin.ScrollerAdjust());
        }
    }
    adjusting = false;
}

QString TScale::TickText(int i) const
{
    if (!FChannel || FPlan.Empty())
        return QString();
    const double position = FPlan.Position(i);
    if (FPlan.Log)
        return FChannel->GetValueString(false, std::pow(10.0, position));
    const TTimeScale timeScale = FChannel->TimeScale();
    if (timeScale == tscMin || timeScale == tscHour)
        return FChannel->GetValueString(std::abs(FPlan.Major) < 59.0, position);
    return FChannel->GetValueString(false, position);
}

QRect TScale::DrawCaption(QPainter &canvas, const QFontMetrics &metrics, int width, int height)
{
    canvas.setPen(FChannel->Color());
    if (IsHorizontal()) {
        const QString caption = FChannel->SymbolUnit() + QLatin1Char(' ');
        const int right = width - FMargin.Right();
        const int captionWidth = MathTextWidth(canvas, caption);
        if (FKind == sclTop) {
            const int top = FMargin.Top() + 1;
            MathTextOut(canvas, right, top, caption, moHorizontal, Qt::AlignRight | Qt::AlignTop);
            return QRect(right - captionWidth, top, captionWidth, metrics.height());
        }
        const int bottom = height - FMargin.Bottom() - 1;
        MathTextOut(canvas, right, bottom, caption, moHorizontal, Qt::AlignRight | Qt::AlignBottom);
        return QRect(right - captionWidth, bottom - metrics.height(), captionWidth, metrics.height());
    }
    // A stacked fraction at the top: symbol over unit.
    const QString &symbol = FChannel->Symbol();
    const QString &units = FChannel->Units();
    const int lineWidth = std::max(MathTextWidth(canvas, symbol), MathTextWidth(canvas, units)) + 4;
    const int centre = FKind == sclLeft ? FMargin.Left() + lineWidth / 2 : width - FMargin.Right() - lineWidth / 2;
    const int symbolHeight = metrics.height();
    const int left = centre - lineWidth / 2;
    MathTextOut(canvas, centre, 2, symbol, moHorizontal, Qt::AlignHCenter | Qt::AlignTop);
    if (units.isEmpty())
        return QRect(left, 2, lineWidth, symbolHeight);
    canvas.drawLine(left, symbolHeight + 4, left + lineWidth - 1, symbolHeight + 4);
    MathTextOut(canvas, centre, symbolHeight + 6, units, moHorizontal, Qt::AlignHCenter | Qt::AlignTop);
    return QRect(left, 2, lineWidth, 2 * symbolHeight + 4);
}

void TScale::Draw(QPainter &canvas, int width, int height)
{
    UpdateTransform(width, height);
    if (!FChannel || !FTransform.Valid())
        return;
    canvas.save();
    const QFontMetrics metrics(canvas.font(), canvas.device());
    const int digitWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    const int textHeight = metrics.height();
    const int tick = FLength > 0 ? FLength : textHeight;
    const bool horizontal = IsHorizontal();

    const QRect caption = FSymbolUnit ? DrawCaption(canvas, metrics, width, height) : QRect();

    // The axis line and the pixel range inside the margins.
    int axis, low, high;
    if (horizontal) {
        axis = FKind == sclTop ? height - FMargin.Bottom() - 1 : FMargin.Top();
        low = FMargin.Left();
        high = width - FMargin.Right() - 1;
    } else {
        axis = FKind == sclLeft ? width - FMargin.Right() - 1 : FMargin.Left();
        low = FMargin.Top();
        high = height - FMargin.Bottom() - 1;
    }
    // Ticks point away from the diagram: up for sclTop, left for sclLeft.
    const int direction = (FKind == sclTop || FKind == sclLeft) ? -1 : 1;
    canvas.setPen(FPen);
    if (FDrawAxis) {
        if (horizontal)
            canvas.drawLine(low, axis, high, axis);
        else
            canvas.drawLine(axis, low, axis, high);
    }
    if (FPlan.Empty()) {
        canvas.restore();
        return;
    }

    const double minorSpacing = std::abs(FPlan.Minor * FTransform.Factor);
    const int spacing1 = static_cast<int>(std::nearbyint(minorSpacing));
    const int spacing5 = static_cast<int>(std::nearbyint(5.0 * minorSpacing));
    // Numbers between the major ticks only when zoomed and there is room.
    const int numberRoom = horizontal ? 8 * digitWidth : 2 * textHeight;
    const int colonWidth = metrics.horizontalAdvance(QLatin1Char(':'));
    const QColor textColor = palette().color(QPalette::WindowText);
    const int origin = horizontal ? FMargin.Left() : FMargin.Top();
    const double min = FChannel->Min();
    QRect previous;

    auto drawTick = [&](int i, double position) {
        const int p = FTransform.ValueToPixel(position) + origin;
        if (p < low || p > high)
            return;
        int length = 0;
        bool numbered = false;
        if (FPlan.IsMajor(i)) {
            length = tick;
            numbered = true;
        } else if (FPlan.IsMid(i)) {
            if (spacing5 <= kMinTickSpacing)
                return;
            length = 2 * tick / 3;
            numbered = Zoomed() && numberRoom < spacing5;
        } else {
            if (spacing1 <= kMinTickSpacing)
                return;
            length = FPlan.Per == 10 ? tick / 3 : 2 * tick / 3;
            numbered = Zoomed() && numberRoom < spacing1;
        }
        canvas.setPen(FPen);
        if (length > 0) {
            const int end = axis + direction * (length - 1);
            if (horizontal)
                canvas.drawLine(p, axis, p, end);
            else
                canvas.drawLine(axis, p, end, p);
        }
        if (!numbered)
            return;
        const QString text = TickText(i);
        const int textWidth = metrics.horizontalAdvance(text);
        const int tickEnd = axis + direction * length;
        QRect box;
        if (horizontal) {
            int left = p - textWidth / 2;
            left = std::min(left, width - 1 - textWidth);
            left = std::max(left, 1);
            const int top = FKind == sclTop ? tickEnd - FTextShift - textHeight : tickEnd + FTextShift;
            box = QRect(left, top, textWidth, textHeight);
        } else {
            const int shift = colonWidth + FTextShift;
            const int left = FKind == sclLeft ? tickEnd - shift - textWidth : tickEnd + shift;
            // Kept inside the control like the horizontal numbers, so that
            // the numbers at the ends of the axis are not cut in half.
            int top = p + textHeight / 2 - textHeight;
            top = std::max(0, std::min(top, height - textHeight));
            box = QRect(left, top, textWidth, textHeight);
        }
        // A number never covers the previous one nor the caption.
        if ((previous.isValid() && box.intersects(previous)) || box.intersects(caption))
            return;
        previous = box;
        canvas.setPen(textColor);
        canvas.drawText(box.left(), box.top() + metrics.ascent(), text);
    };

    if (FSymmetric)
        for (int i = FPlan.Count; i >= 0; --i)
            drawTick(i, 2.0 * min - FPlan.Position(i));
    for (int i = 0; i <= FPlan.Count; ++i)
        drawTick(i, FPlan.Position(i));
    canvas.restore();
}

void TScale::DrawGrid(const TScale *other, QPainter &canvas, const QColor &minorColor, int width, int height)
{
    if (!FChannel || !FTransform.Valid() || FPlan.Empty())
        return;
    const QPen mainPen = canvas.pen();
    QPen minorPen = mainPen;
    minorPen.setColor(minorColor);
    const bool minorGrid = (minorColor.rgb() & 0xFFFFFF) != 0xFFFFFF
                           && std::nearbyint(std::abs(FPlan.Minor * FTransform.Factor)) >= kMinGridSpacing;
    const bool horizontal = IsHorizontal();

    auto penFor = [&](int i) -> const QPen * {
        if (FPlan.IsMajor(i) || FPlan.IsMid(i))
            return &mainPen;
        return minorGrid ? &minorPen : nullptr;
    };

    if (FSymmetric) {
        // Circles of the polar display: each tick's radius around the origin,
        // drawn as an ellipse because the two axes have their own factors.
        if (!other || !other->FChannel || !other->FTransform.Valid())
            return;
        const double min = FChannel->Min();
        const double ownCentre = FTransform.Factor * min + FTransform.Offset - FTransform.Scroll;
        const double otherCentre =
            other->FTransform.Factor * other->FChannel->Min() + other->FTransform.Offset - other->FTransform.Scroll;
        canvas.save();
        canvas.setBrush(Qt::NoBrush);
        for (int i = 0; i <= FPlan.Count; ++i) {
            const double radius = FPlan.Position(i) - min;
            if (radius <= std::abs(min) * kRangeTolerance)
                continue;
            const QPen *pen = penFor(i);
            if (!pen)
                continue;
            const double ownRadius = std::abs(FTransform.Factor * radius);
            const double otherRadius = std::abs(other->FTransform.Factor * radius);
            if (ownRadius > kPixelLimit || otherRadius > kPixelLimit)
                continue;
            const double cx = horizontal ? ownCentre : otherCentre;
            const double cy = horizontal ? otherCentre : ownCentre;
            const double rx = horizontal ? ownRadius : otherRadius;
            const double ry = horizontal ? otherRadius : ownRadius;
            canvas.setPen(*pen);
            canvas.drawEllipse(QRectF(cx - rx, cy - ry, 2 * rx, 2 * ry));
        }
        canvas.restore();
        return;
    }

    for (int i = 0; i <= FPlan.Count; ++i) {
        const QPen *pen = penFor(i);
        if (!pen)
            continue;
        const int p = FTransform.ValueToPixel(FPlan.Position(i));
        canvas.setPen(*pen);
        if (horizontal)
            canvas.drawLine(p, 0, p, height - 1);
        else
            canvas.drawLine(0, p, width - 1, p);
    }
    canvas.setPen(mainPen);
}

void TScale::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    Draw(painter, width(), height());
}

void TScale::resizeEvent(QResizeEvent *event)
{
    ResizeHandling();
    QWidget::resizeEvent(event);
}

void TScale::moveEvent(QMoveEvent *event)
{
    // A scale that moves changes where its neighbours' axes must start.
    AdjustMargins(nullptr);
    QWidget::moveEvent(event);
}

void TScale::showEvent(QShowEvent *event)
{
    AdjustMargins(nullptr);
    QWidget::showEvent(event);
}

void TScale::hideEvent(QHideEvent *event)
{
    if (FDragging)
        EndDrag(false);
    if (isHidden())
        AdjustMargins(this);
    QWidget::hideEvent(event);
}

double TScale::AxisCoordinate(const QPoint &pos) const
{
    return IsHorizontal() ? pos.x() : pos.y();
}

void TScale::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || FDragging || !FChannel || !FTransform.Valid()) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    FChannel->BeginUpdate();
    FDragging = true;
    FDragStart = AxisCoordinate(pos);
    FDragFactor = FTransform.Factor;
    FSavedMin = FChannel->Min();
    FSavedMax = FChannel->Max();
    // In the mirrored half of a symmetric scale the values run the other way.
    const int origin = IsHorizontal() ? FMargin.Left() : FMargin.Top();
    FReverse = FSymmetric && PixelToValue(FDragStart - origin) < FSavedMin;
    // Esc cancels the drag wherever the keyboard focus is.
    qApp->installEventFilter(this);
    setCursor(Qt::ClosedHandCursor);
    event->accept();
}

void TScale::mouseMoveEvent(QMouseEvent *event)
{
    if (!FDragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    // Only dragging over the scale itself pans; elsewhere the range stays.
    const QPoint pos = event->position().toPoint();
    if (!rect().contains(pos))
        return;
    double d = AxisCoordinate(pos) - FDragStart;
    if (FReverse)
        d = -d;
    FChannel->SetMin(FSavedMin - d / FDragFactor);
    FChannel->SetMax(FSavedMax - d / FDragFactor);
    Realign();
    update();
}

void TScale::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FDragging || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    EndDrag(rect().contains(event->position().toPoint()));
}

bool TScale::eventFilter(QObject *watched, QEvent *event)
{
    if (FDragging && event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        EndDrag(false);
        return true;
    }
    // The channel holds its notifications until the drag ends: a drag whose
    // release will never reach this scale (the mouse went to another window,
    // a modal window blocks this one) ends here, or the table and the
    // diagram would stop showing new values.
    const bool releasedElsewhere = event->type() == QEvent::MouseButtonRelease && watched != this
                                   && qobject_cast<QWidget *>(watched)
                                   && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
    const bool blocked = event->type() == QEvent::WindowBlocked && watched == window();
    if (FDragging && (releasedElsewhere || blocked))
        EndDrag(false);
    return QWidget::eventFilter(watched, event);
}

void TScale::EndDrag(bool dropped)
{
    FDragging = false;
    qApp->removeEventFilter(this);
    unsetCursor();
    TChannel *channel = FChannel;
    if (!dropped) {
        channel->SetMin(FSavedMin);
        channel->SetMax(FSavedMax);
    }
    // One notification for the whole drag: the diagram and the table redraw
    // once, and this scale plans its ticks through its own listener.
    channel->EndUpdate(chgFormat);
}
