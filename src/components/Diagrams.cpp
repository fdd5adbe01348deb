#include "Diagrams.h"

#include "MathCtrls.h"
#include "ValueDrag.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kCyan(0x00, 0xFF, 0xFF);
constexpr double kPi = 3.14159265358979323846;

double Limit01(double v)
{
    if (std::isnan(v))
        return 0;
    return std::clamp(v, 0.0, 1.0);
}

double LogOrFloor(double v)
{
    return v > 0 ? std::log10(v) : -10;
}

} // namespace

// ---------------------------------------------------------------- evaluations

void TDiagramEvaluations::Insert(int i, TDiagramEvaluation *item)
{
    TDynaArray<TDiagramEvaluation>::Insert(i, item);
    FDiagram->Invalidate();
}

void TDiagramEvaluations::SetItem(int i, TDiagramEvaluation *item)
{
    TDynaArray<TDiagramEvaluation>::SetItem(i, item);
    FDiagram->Invalidate();
}

void TDiagramEvaluations::Delete(int i)
{
    TDynaArray<TDiagramEvaluation>::Delete(i);
    FDiagram->Invalidate();
}

bool TDiagramEvaluations::Remove(TDiagramEvaluation *item)
{
    const int i = IndexOf(item);
    if (i < 0)
        return false;
    Delete(i);
    return true;
}

bool TDiagramEvaluations::IsVisible(const TDiagramEvaluation *item) const
{
    const TCurve *curve = item ? item->Curve() : nullptr;
    return !curve || curve->Visible();
}

int TDiagramEvaluations::VisibleCount() const
{
    return int(std::count_if(begin(), end(), [this](const TDiagramEvaluation *e) { return e && IsVisible(e); }));
}

void TDiagramEvaluations::DeleteLast()
{
    for (int i = Count() - 1; i >= 0; --i) {
        if (Items(i) && IsVisible(Items(i))) {
            Delete(i);
            break;
        }
    }
    FDiagram->SetSettingsChanged(true);
    FDiagram->Invalidate();
}

void TDiagramEvaluations::DeleteAll()
{
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count() && Items(i) && IsVisible(Items(i)))
            Delete(i);
    FDiagram->SetSettingsChanged(true);
    FDiagram->Invalidate();
}

void TDiagramEvaluations::RemoveForCurve(const TCurve *curve)
{
    for (int i = Count() - 1; i >= 0; --i)
        if (i < Count() && Items(i) && Items(i)->Curve() == curve)
            Delete(i);
    FDiagram->SetSettingsChanged(true);
    FDiagram->Invalidate();
}

void TDiagramEvaluations::Clear()
{
    TDynaArray<TDiagramEvaluation>::Clear();
    FDiagram->Invalidate();
}

// ---------------------------------------------------------------- diagram

TDiagram::TDiagram(QWidget *parent) : QAbstractScrollArea(parent)
{
    setObjectName(QStringLiteral("Diagram"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::CrossCursor);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setRange(0, 0);
    verticalScrollBar()->setRange(0, 0);

    FStrings = FDefaultStrings = DefaultStrings();
    FGridPen = QPen(kSilver, 1);
    const QScreen *screen = QGuiApplication::primaryScreen();
    FMinorGridColor = screen && screen->depth() <= 8 ? QColor(Qt::white) : QColor(240, 240, 240);

    FCurves.OnChange = [this](TObject *sender, TChangedFlag kind) { CurvesChanged(sender, kind); };

    FTimer.setInterval(250);
    connect(&FTimer, &QTimer::timeout, this, [this] { TimerTick(); });
    FTimer.start();
    FTrackTimer.setInterval(50);
    connect(&FTrackTimer, &QTimer::timeout, this, [this] { TrackScroll(); });
}

QStringList TDiagram::DefaultStrings()
{
    return {tr("Enter Text Marker"),
            tr("Text:"),
            tr("Character Size"),
            tr("small"),
            tr("medium"),
            tr("large"),
            tr("Orientation"),
            tr("OK"),
            tr("Cancel"),
            tr("Coordinates"),
            tr("Click on start of zoom"),
            tr("Click on end of zoom"),
            tr("Click on start of range"),
            tr("Click on end of range"),
            tr("Click on text position"),
            tr("Marker"),
            tr("Click on reference point"),
            tr("Difference")};
}

void TDiagram::changeEvent(QEvent *event)
{
    // Prompts that nobody replaced follow the language; a form's own texts
    // are retranslated by the form.
    if (event->type() == QEvent::LanguageChange) {
        const QStringList now = DefaultStrings();
        if (FStrings == FDefaultStrings)
            FStrings = now;
        FDefaultStrings = now;
    }
    QAbstractScrollArea::changeEvent(event);
}

TDiagram::~TDiagram()
{
    FTimer.stop();
    FTrackTimer.stop();
    for (TScale *scale : {FXScale, FYScale, FX2Scale, FY2Scale})
        if (scale)
            scale->RegisterChangedEvent(this, nullptr);
    if (FPolarChannel)
        FPolarChannel->SetListener(this, nullptr);
    FEvaluations.OnInsert = nullptr;
    FEvaluations.OnDelete = nullptr;
    FEvaluations.Clear();
    FCurves.OnChange = nullptr;
}

// ---------------------------------------------------------------- scales

void TDiagram::RegisterScale(TScale *&slot, TScale *scale)
{
    TScale *old = slot;
    slot = scale;
    if (old && old != scale && old != FXScale && old != FYScale && old != FX2Scale && old != FY2Scale)
        old->RegisterChangedEvent(this, nullptr);
    if (scale) {
        scale->RegisterChangedEvent(this, [this, scale](TObject *, TChangedFlag kind) { ScaleChanged(scale, kind); });
        scale->SetSymmetric(FPolarChannel != nullptr);
    }
    UpdateTransforms(viewport()->width(), viewport()->height());
    Invalidate();
}

void TDiagram::SetXScale(TScale *scale) { RegisterScale(FXScale, scale); }
void TDiagram::SetYScale(TScale *scale) { RegisterScale(FYScale, scale); }
void TDiagram::SetX2Scale(TScale *scale) { RegisterScale(FX2Scale, scale); }
void TDiagram::SetY2Scale(TScale *scale) { RegisterScale(FY2Scale, scale); }

void TDiagram::ScaleChanged(TScale *scale, TChangedFlag kind)
{
    if (kind == chgDestroyed) {
        for (TScale **slot : {&FXScale, &FYScale, &FX2Scale, &FY2Scale})
            if (*slot == scale)
                *slot = nullptr;
        Invalidate();
        return;
    }
    // A new tick plan (a range change, a pan drag that ended): redraw all.
    scale->SetSymmetric(FPolarChannel != nullptr);
    UpdateTransforms(viewport()->width(), viewport()->height());
    Invalidate();
}

// ---------------------------------------------------------------- properties

void TDiagram::SetStrings(const QStringList &strings)
{
    for (int i = 0; i < std::min<int>(strings.size(), strCount); ++i)
        FStrings[i] = strings[i];
}

void TDiagram::SetStatusLine(const QString &text)
{
    if (text == FStatusLine)
        return;
    FStatusLine = text;
    if (OnStatusChange)
        OnStatusChange(this);
}

void TDiagram::SetCoordinates(bool on)
{
    if (on == FCoordinates)
        return;
    FCoordinates = on;
    FSettingsChanged = true;
}

void TDiagram::SetGrid(bool on)
{
    if (on == FGrid)
        return;
    FGrid = on;
    FSettingsChanged = true;
    Invalidate();
}

void TDiagram::SetGridPen(const QPen &pen)
{
    if (pen == FGridPen)
        return;
    FGridPen = pen;
    Invalidate();
}

void TDiagram::SetStyle(TCurveStyle style)
{
    FStyle = style;
    PassOn(&TCurve::SetStyle, style);
}

void TDiagram::SetLineWidth(int width)
{
    FLineWidth = width;
    PassOn(&TCurve::SetLineWidth, width);
}

void TDiagram::SetAutoBarWidth(bool on)
{
    FAutoBarWidth = on;
    PassOn(&TCurve::SetAutoBarWidth, on);
}

void TDiagram::SetDefaultBarWidth(double width)
{
    FDefaultBarWidth = width;
    PassOn(&TCurve::SetDefaultBarWidth, width);
}

void TDiagram::SetPolarChannel(TChannel *channel)
{
    if (channel == FPolarChannel)
        return;
    if (FPolarChannel)
        FPolarChannel->SetListener(this, nullptr);
    FPolarChannel = channel;
    if (channel)
        channel->SetListener(this, [this](TObject *, TChangedFlag kind) { PolarChannelChanged(kind); });
    for (TScale *scale : {FXScale, FYScale, FX2Scale, FY2Scale})
        if (scale)
            scale->SetSymmetric(channel != nullptr);
    FSettingsChanged = true;
    UpdateTransforms(viewport()->width(), viewport()->height());
    Invalidate();
}

void TDiagram::PolarChannelChanged(TChangedFlag kind)
{
    if (kind == chgDestroyed) {
        // The channel is going away: polar mode ends without talking to it.
        FPolarChannel = nullptr;
        for (TScale *scale : {FXScale, FYScale, FX2Scale, FY2Scale})
            if (scale)
                scale->SetSymmetric(false);
        UpdateTransforms(viewport()->width(), viewport()->height());
        Invalidate();
    } else if (kind == chgFormat || kind == chgText) {
        Invalidate();
    }
}

void TDiagram::SetPolarMathDirection(bool on)
{
    if (on == FPolarMathDirection)
        return;
    FPolarMathDirection = on;
    FSettingsChanged = true;
    UpdateTransforms(viewport()->width(), viewport()->height());
    Invalidate();
}

// ---------------------------------------------------------------- curves

void TDiagram::CurvesChanged(TObject *sender, TChangedFlag kind)
{
    TCurve *curve = dynamic_cast<TCurve *>(sender);
    switch (kind) {
    case chgDestroyed:
        if (!curve)
            return;
        ForgetCurve(curve);
        Invalidate();
        break;
    case chgFormat:
        if (curve && (!curve->XAxis() || !curve->YAxis()))
            FEvaluations.RemoveForCurve(curve);
        if (!curve)
            ForgetMissingCurves();
        // Also a curve that was just hidden must disappear.
        UpdateTransforms(viewport()->width(), viewport()->height());
        Invalidate();
        break;
    case chgValues:
        if (!curve || curve->Visible())
            Invalidate();
        break;
    case chgAppended:
        if (curve && curve->Visible()) {
            const bool dragging = (FXScale && FXScale->Dragging()) || (FYScale && FYScale->Dragging());
            if (!dragging)
                DrawIncremental(curve);
        }
        break;
    default:
        break;
    }
}

void TDiagram::ForgetCurve(const TCurve *curve)
{
    FEvaluations.RemoveForCurve(curve);
    if (curve == FSelectedCurve) {
        FSelectedCurve = nullptr;
        FSelectedPosition = -1;
        FRingShown = false;
    }
    if (curve == FPrevSelectedCurve)
        FPrevSelectedCurve = nullptr;
    if (curve == FModeCurve) {
        FModeCurve = nullptr;
        if (FMode == mdRange)
            CancelMode();
    }
}

void TDiagram::ForgetMissingCurves()
{
    // Clearing the list frees its curves without a word from each of them;
    // whatever still points at one of them must let go now.
    auto missing = [this](const TCurve *curve) { return curve && FCurves.IndexOf(curve) < 0; };
    for (const TCurve *curve : {FSelectedCurve, FPrevSelectedCurve, FModeCurve})
        if (missing(curve))
            ForgetCurve(curve);
    for (int i = FEvaluations.Count() - 1; i >= 0; --i) {
        const TDiagramEvaluation *e = i < FEvaluations.Count() ? FEvaluations.Items(i) : nullptr;
        if (e && missing(e->Curve()))
            FEvaluations.RemoveForCurve(e->Curve());
    }
}

void TDiagram::UpdateTransforms(int width, int height)
{
    const bool polar = FPolarChannel != nullptr;
    TChannel *x = FXScale ? FXScale->Channel() : nullptr;
    for (TCurve *curve : FCurves) {
        if (!curve || !curve->YAxis())
            continue;
        TChannel *cx = x ? x : curve->XAxis();
        TScaleTransform tx, ty;
        if (cx)
            tx = ComputeScaleTransform(TScaleRange{cx->Min(), cx->Max(), FZoom.XMin, FZoom.XMax, polar}, false,
                                       width - 1);
        TChannel *cy = curve->YAxis();
        ty = ComputeScaleTransform(TScaleRange{cy->Min(), cy->Max(), FZoom.YMin, FZoom.YMax, polar}, true,
                                   height - 1);
        curve->SetView(TCurveView{tx, ty, polar, FPolarMathDirection, x});
    }
    const double xs = FZoom.XMax - FZoom.XMin, ys = FZoom.YMax - FZoom.YMin;
    FHorzScroll = xs < 1 && xs > 0 ? int(std::lround((width - 1) * FZoom.XMin / xs)) : 0;
    FVertScroll = ys < 1 && ys > 0 ? int(std::lround((height - 1) * (1 - FZoom.YMax) / ys)) : 0;
}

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
    if (!LayoutScrollBar(verticalScrollBar(), viewport()->height(), height(), FZoom.YMax - FZoom.YMin,
                         1 - FZoom.YMax, FVirtualHeight)) {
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

// ---------------------------------------------------------------- selection

void TDiagram::SelectPoint(TChannel *channel, int position)
{
    FRingShown = false;
    FSelectedCurve = nullptr;
    FSelectedPosition = -1;
    if (channel && position >= 0 && channel->HasValueAt(position)) {
        for (int i = FCurves.Count() - 1; i >= 0; --i) {
            TCurve *curve = FCurves.Items(i);
            if (curve && curve->Visible() && curve->YAxis() == channel) {
                FSelectedCurve = curve;
                FSelectedPosition = position;
                FRingShown = true;
                break;
            }
        }
    }
    viewport()->update();
}

QPoint TDiagram::SelectedPixel() const
{
    TCurve *c = FSelectedCurve;
    if (!c || !c->XAxis() || !c->YAxis() || !c->XAxis()->HasValueAt(FSelectedPosition) ||
        !c->YAxis()->HasValueAt(FSelectedPosition))
        return QPoint(INT_MIN, INT_MIN);
    return c->PointToPixel(c->XAxis()->ValueAt(FSelectedPosition), c->YAxis()->ValueAt(FSelectedPosition));
}

// ---------------------------------------------------------------- mapping

void TDiagram::PolarMap(double angle, double value, double m, double &x, double &y) const
{
    ::PolarMap(angle, value, m, FPolarMathDirection, x, y);
}

void TDiagram::PolarInverse(double x, double y, double m, double &angle, double &value) const
{
    double dx = x - m, dy = y - m;
    if (!FPolarMathDirection)
        std::swap(dx, dy);
    angle = std::atan2(dy, dx) * 180 / kPi;
    value = m + std::sqrt(dx * dx + dy * dy);
}

QPoint TDiagram::ValuePairToPixel(double x, double y) const
{
    if (!FXScale || !FYScale || !FXScale->Channel() || !FYScale->Channel())
        throw EDiagramError(QStringLiteral("Scales not valid"));
    TChannel *cx = FXScale->Channel(), *cy = FYScale->Channel();
    if (cx->LogScale())
        x = LogOrFloor(x);
    if (cy->LogScale())
        y = LogOrFloor(y);
    if (FPolarChannel)
        PolarMap(x, y, cy->Min(), x, y);
    return QPoint(FXScale->ValueToPixel(x), FYScale->ValueToPixel(y));
}

bool TDiagram::PixelToValuePair(QPoint point, double &x, double &y) const
{
    if (!FXScale || !FYScale || !FXScale->Channel() || !FYScale->Channel())
        return false;
    TChannel *cx = FXScale->Channel(), *cy = FYScale->Channel();
    x = FXScale->PixelToValue(point.x());
    y = FYScale->PixelToValue(point.y());
    if (FPolarChannel)
        PolarInverse(x, y, cy->Min(), x, y);
    if (cx->LogScale())
        x = std::pow(10.0, x);
    if (cy->LogScale())
        y = std::pow(10.0, y);
    return true;
}

QString TDiagram::CoordinateText(QPoint point) const
{
    double x, y;
    if (!PixelToValuePair(point, x, y))
        return QString();
    TChannel *cx = FPolarChannel ? FPolarChannel : FXScale->Channel();
    QString text = cx->GetSymbolValueUnitString(x) + QLatin1String(",   ") +
                   FYScale->Channel()->GetSymbolValueUnitString(y);
    if (FY2Scale && FY2Scale->Channel()) {
        TChannel *c2 = FY2Scale->Channel();
        double y2 = FY2Scale->PixelToValue(point.y());
        if (c2->LogScale())
            y2 = std::pow(10.0, y2);
        text += QLatin1String(",   ") + c2->GetSymbolValueUnitString(y2);
    }
    return text;
}

// ---------------------------------------------------------------- drawing

QRect TDiagram::ClientRect() const
{
    return viewport()->rect();
}

void TDiagram::Invalidate()
{
    FFullPending = true;
    if (FDrawing)
        FRedrawAgain = true;
    viewport()->update();
}

void TDiagram::Redraw()
{
    const QSize size = viewport()->size();
    if (FImage.size() != size)
        FImage = QImage(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    FFullPending = false;
    UpdateTransforms(FImage.width(), FImage.height());
    QPainter canvas(&FImage);
    canvas.setFont(font());
    DrawPlot(canvas, FImage.width(), FImage.height(), FMinorGridColor);
    if (FMode == mdRange && FModeStep == 1 && FModeCurve && FFirstPosition >= 0)
        FModeCurve->Highlight(canvas, FFirstPosition, FLastPosition);
}

void TDiagram::DrawPlot(QPainter &canvas, int width, int height, const QColor &minorColor)
{
    FDrawing = true;
    const int digitHeight = QFontMetrics(canvas.font(), canvas.device()).height();
    const int f = digitHeight / 15 >= 3 ? digitHeight / 15 : 1;
    // On printer resolutions every pen (of curves and evaluations alike) is
    // widened for the drawing and put back afterwards, without telling anyone.
    struct TWidened
    {
        TChannel *Channel;
        QPen Pen;
        bool Modified;
    };
    std::vector<TWidened> widened;
    if (f > 1) {
        for (TCurve *curve : FCurves) {
            TChannel *y = curve ? curve->YAxis() : nullptr;
            if (!y || std::any_of(widened.begin(), widened.end(), [y](const TWidened &w) { return w.Channel == y; }))
                continue;
            widened.push_back({y, y->Pen(), y->Modified()});
            QPen pen = y->Pen();
            pen.setWidth(std::max(1, pen.width()) * f);
            y->BeginUpdate();
            y->SetPen(pen);
            y->EndUpdate(chgSilent);
        }
    }
    // A curve whose bars changed width asks for everything again; one more
    // pass draws them at the new width.
    for (int pass = 0; pass < 2; ++pass) {
        FRedrawAgain = false;
        canvas.fillRect(QRect(0, 0, width, height), Qt::white);
        if (FGrid && FXScale && FYScale) {
            canvas.setPen(FGridPen);
            FXScale->DrawGrid(FYScale, canvas, minorColor, width, height);
            canvas.setPen(FGridPen);
            FYScale->DrawGrid(FXScale, canvas, minorColor, width, height);
        }
        for (bool grayed : {true, false}) {
            for (TCurve *curve : FCurves)
                if (curve && bool(curve->Style() & cstGrayed) == grayed)
                    curve->Draw(canvas, false);
            for (TDiagramEvaluation *e : FEvaluations) {
                if (!e)
                    continue;
                const TCurve *c = e->Curve();
                if (bool(c && (c->Style() & cstGrayed)) != grayed)
                    continue;
                canvas.save();
                try {
                    e->Paint(canvas);
                } catch (const std::exception &) {
                    // An evaluation that cannot map itself just is not drawn.
                }
                canvas.restore();
            }
        }
        if (!FRedrawAgain)
            break;
    }
    for (const TWidened &w : widened) {
        w.Channel->BeginUpdate();
        w.Channel->SetPen(w.Pen);
        w.Channel->EndUpdate(chgSilent);
        w.Channel->SetModified(w.Modified);
    }
    FDrawing = false;
    FFullPending = false;
    if (OnPaintCanvas)
        OnPaintCanvas(canvas);
}

void TDiagram::DrawIncremental(TCurve *curve)
{
    if (FFullPending || FImage.isNull() || FImage.size() != viewport()->size()) {
        Invalidate();
        return;
    }
    {
        QPainter canvas(&FImage);
        canvas.setFont(font());
        FDrawing = true;
        curve->Draw(canvas, true);
        FDrawing = false;
        if (OnPaintCanvas)
            OnPaintCanvas(canvas);
    }
    viewport()->update();
}

void TDiagram::paintEvent(QPaintEvent *)
{
    if (FFullPending || FImage.size() != viewport()->size())
        Redraw();
    QPainter p(viewport());
    p.drawImage(0, 0, FImage);
    // Feedback over the plot, inverting what lies below it.
    p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    if (FRingShown) {
        const QPoint c = SelectedPixel();
        if (c.x() != INT_MIN) {
            p.setPen(QPen(kCyan, 6));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRect(c.x() - 5, c.y() - 5, 12, 12));
        }
    }
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    switch (FRubber.Kind) {
    case TRubber::Rect:
        p.drawRect(FRubber.Box.normalized());
        break;
    case TRubber::VLine:
        p.drawLine(FRubber.Pos, 0, FRubber.Pos, viewport()->height());
        break;
    case TRubber::HLine:
        p.drawLine(0, FRubber.Pos, viewport()->width(), FRubber.Pos);
        break;
    case TRubber::Line:
        p.drawLine(FRubber.Segment);
        break;
    case TRubber::None:
        break;
    }
}

void TDiagram::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
}

bool TDiagram::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Resize:
        UpdateScrollBars();
        UpdateTransforms(viewport()->width(), viewport()->height());
        FFullPending = true;
        break;
    case QEvent::Leave:
        FMouseInside = false;
        break;
    case QEvent::Enter:
        FMouseInside = true;
        break;
    default:
        break;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void TDiagram::Render(QPainter &canvas, int width, const QString &title, int height)
{
    canvas.save();
    const QFontMetrics fm(canvas.font(), canvas.device());
    const int wW = fm.horizontalAdvance(QLatin1Char('W'));
    const int hW = fm.height();
    int top = 0;
    if (!title.isEmpty()) {
        MathTextOut(canvas, 0, 0, title);
        top = 2 * hW;
    }
    auto shown = [](TScale *s) {
        return s && !s->isHidden() && (s->IsHorizontal() ? s->height() : s->width()) > 0;
    };
    struct TStrip
    {
        TScale *Scale;
        int Size;
    };
    std::vector<TStrip> strips;
    int left = 0, right = 0, above = 0, below = 0;
    for (TScale *s : {FXScale, FYScale, FX2Scale, FY2Scale}) {
        if (!shown(s))
            continue;
        const int size = s->IsHorizontal() ? 4 * hW : 7 * wW;
        strips.push_back({s, size});
        switch (s->Kind()) {
        case sclLeft: left += size; break;
        case sclRight: right += size; break;
        case sclTop: above += size; break;
        case sclBottom: below += size; break;
        }
    }
    const int plotW = std::max(1, width - left - right);
    const int plotH = std::max(1, height - top - above - below);

    // The scales map the plot without margins: its edges are the axes' ends,
    // also for the scales that are not printed (rulers off) but place the grid.
    struct TSaved
    {
        TScale *Scale;
        int L, R, T, B, Adjust;
        bool Auto;
    };
    std::vector<TSaved> saved;
    for (TScale *scale : {FXScale, FYScale, FX2Scale, FY2Scale}) {
        if (!scale || std::any_of(saved.begin(), saved.end(), [scale](const TSaved &s) { return s.Scale == scale; }))
            continue;
        TScaleMargin &m = scale->Margin();
        saved.push_back({scale, m.Left(), m.Right(), m.Top(), m.Bottom(), m.ScrollerAdjust(), scale->AutoMargin()});
        scale->SetAutoMargin(false);
        m.SetLeft(0);
        m.SetRight(0);
        m.SetTop(0);
        m.SetBottom(0);
        m.SetScrollerAdjust(0);
    }
    int leftDone = 0, rightDone = 0, aboveDone = 0, belowDone = 0;
    for (const TStrip &st : strips) {
        canvas.save();
        int x = 0, y = 0, w = 0, h = 0;
        switch (st.Scale->Kind()) {
        case sclLeft:
            leftDone += st.Size;
            x = left - leftDone;
            y = top + above;
            w = st.Size;
            h = plotH;
            break;
        case sclRight:
            x = left + plotW + rightDone;
            rightDone += st.Size;
            y = top + above;
            w = st.Size;
            h = plotH;
            break;
        case sclTop:
            aboveDone += st.Size;
            x = left;
            y = top + above - aboveDone;
            w = plotW;
            h = st.Size;
            break;
        case sclBottom:
            x = left;
            y = top + above + plotH + belowDone;
            belowDone += st.Size;
            w = plotW;
            h = st.Size;
            break;
        }
        canvas.translate(x, y);
        st.Scale->Draw(canvas, w, h);
        canvas.restore();
    }
    // Scales not drawn still map the plot (grid, evaluations).
    for (TScale *s : {FXScale, FYScale}) {
        if (s && !shown(s))
            s->UpdateTransform(s->IsHorizontal() ? plotW : s->width(), s->IsHorizontal() ? s->height() : plotH);
    }
    UpdateTransforms(plotW, plotH);
    canvas.save();
    canvas.translate(left, top + above);
    canvas.setClipRect(QRect(0, 0, plotW, plotH));
    DrawPlot(canvas, plotW, plotH, QColor(128, 128, 128));
    canvas.restore();

    for (const TSaved &s : saved) {
        // Switching the automatic margins on clears all four margins, so it
        // comes first and the saved values are put back after it.
        if (s.Auto)
            s.Scale->SetAutoMargin(true);
        TScaleMargin &m = s.Scale->Margin();
        m.SetLeft(s.L);
        m.SetRight(s.R);
        m.SetTop(s.T);
        m.SetBottom(s.B);
        m.SetScrollerAdjust(s.Adjust);
    }
    for (TScale *s : {FXScale, FYScale, FX2Scale, FY2Scale})
        if (s)
            s->Realign();
    UpdateTransforms(viewport()->width(), viewport()->height());
    canvas.restore();
    // The curves' drawing state now belongs to the rendered picture.
    Invalidate();
}

// ---------------------------------------------------------------- rulers

void TDiagram::SetRulers(TRulers rulers)
{
    FRulers = rulers;
    FSettingsChanged = true;
    if (!FXScale || !FYScale)
        return;
    if (rulers == rulOff) {
        if (FXScale->height() > 0)
            FSavedXScaleHeight = FXScale->height();
        if (FYScale->width() > 0)
            FSavedYScaleWidth = FYScale->width();
        FXScale->resize(FXScale->width(), 0);
        FYScale->resize(0, FYScale->height());
    } else {
        if (FXScale->height() == 0 && FSavedXScaleHeight > 0)
            FXScale->resize(FXScale->width(), FSavedXScaleHeight);
        if (FYScale->width() == 0 && FSavedYScaleWidth > 0)
            FYScale->resize(FSavedYScaleWidth, FYScale->height());
        FXScale->SetKind(rulers == rulTopLeft ? sclTop : sclBottom);
    }
    Relayout();
}

void TDiagram::Relayout()
{
    if (auto *panel = qobject_cast<TDiagramPanel *>(parentWidget()))
        panel->Arrange();
}

// ---------------------------------------------------------------- modes

TCurve *TDiagram::PointModeCurve() const
{
    TChannel *y = FYScale ? FYScale->Channel() : nullptr;
    if (!y)
        return nullptr;
    for (TCurve *curve : FCurves)
        if (curve && curve->Visible() && !(curve->Style() & cstGrayed) && curve->YAxis() == y)
            return curve;
    return nullptr;
}

TCurve *TDiagram::NearestCurve(QPoint point, int from, int &index, TCurve *only) const
{
    TCurve *best = nullptr;
    qint64 distance = std::numeric_limits<qint64>::max();
    for (TCurve *curve : FCurves) {
        if (!curve || (only && curve != only))
            continue;
        int i = -1;
        if (curve->HitTest(point, from, i, distance)) {
            best = curve;
            index = i;
        }
    }
    return best;
}

void TDiagram::BeginMode(TMode mode)
{
    if (ModeActive())
        CancelMode();
    FMode = mode;
    FModeStep = 0;
    FSavedStatus = FStatusLine;
    FRubber = TRubber();
    FFirstPosition = FLastPosition = -1;
    if (viewport()->isVisible()) {
        viewport()->grabMouse();
        setFocus(Qt::OtherFocusReason); // for Esc
    }
}

void TDiagram::EndMode(bool restoreStatus)
{
    const bool highlighted = FMode == mdRange && FModeStep == 1;
    FMode = mdNone;
    FModeStep = 0;
    if (QWidget::mouseGrabber() == viewport())
        viewport()->releaseMouse();
    FRubber = TRubber();
    if (highlighted)
        Invalidate();
    viewport()->update();
    if (restoreStatus)
        SetStatusLine(FSavedStatus);
}

void TDiagram::CancelMode()
{
    if (!ModeActive())
        return;
    const bool zoom = FMode == mdZoom;
    EndMode(true);
    FModeCurve = nullptr;
    if (zoom && OnZoom)
        OnZoom(this);
}

void TDiagram::StartZoom()
{
    BeginMode(mdZoom);
}

void TDiagram::StartVerticalMarker(TPointFactory factory)
{
    BeginMode(mdPoint);
    FPointKind = pkVertical;
    FPointFactory = std::move(factory);
    FModeCurve = PointModeCurve();
}

void TDiagram::StartHorizontalMarker(TPointFactory factory)
{
    BeginMode(mdPoint);
    FPointKind = pkHorizontal;
    FPointFactory = std::move(factory);
    FModeCurve = PointModeCurve();
}

void TDiagram::StartDifference(TTwoPointFactory factory)
{
    BeginMode(mdTwoPoint);
    FTwoPointFactory = std::move(factory);
    FModeCurve = PointModeCurve();
}

void TDiagram::StartRangeEvaluation(TRangeFactory factory)
{
    BeginMode(mdRange);
    FRangeFactory = std::move(factory);
    FModeCurve = nullptr;
}

void TDiagram::StartTextMark()
{
    if (ModeActive())
        CancelMode();
    TTextMarkData text = FText;
    if (text.Text.isEmpty())
        text.Text = FStatusLine; // a measured difference can become the text
    const bool coordinates = FCoordinates;
    FCoordinates = false;
    const bool ok = RunTextDialog(text);
    FCoordinates = coordinates;
    FText.Text.clear();
    if (!ok || text.Text.isEmpty())
        return;
    FText.Size = text.Size;
    FText.Orientation = text.Orientation;
    StartTextPlacement(text);
}

void TDiagram::StartTextPlacement(const TTextMarkData &text)
{
    BeginMode(mdPoint);
    FPointKind = pkText;
    FPlacedText = text;
    FModeCurve = PointModeCurve();
}

bool TDiagram::RunTextDialog(TTextMarkData &text)
{
    if (TextDialog)
        return TextDialog(*this, text);
    QDialog dialog(this);
    dialog.setObjectName(QStringLiteral("EditTextForm"));
    dialog.setWindowTitle(FStrings[strTextCaption]);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(FStrings[strTextLabel], &dialog));
    auto *edit = new QLineEdit(text.Text, &dialog);
    edit->setObjectName(QStringLiteral("EditText"));
    edit->setMinimumWidth(257);
    edit->selectAll();
    layout->addWidget(edit);
    auto group = [&](int caption, const QStringList &items, int checked, QButtonGroup &buttons) {
        auto *box = new QGroupBox(FStrings[caption], &dialog);
        auto *boxLayout = new QVBoxLayout(box);
        for (int i = 0; i < items.size(); ++i) {
            auto *radio = new QRadioButton(items[i], box);
            radio->setChecked(i == checked);
            buttons.addButton(radio, i);
            boxLayout->addWidget(radio);
        }
        layout->addWidget(box);
    };
    QButtonGroup sizes, orientations;
    group(strCharacterSize, {FStrings[strSmall], FStrings[strMedium], FStrings[strLarge]},
          text.Size <= 9 ? 0 : text.Size > 14 ? 2 : 1, sizes);
    group(strOrientation, {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("-90°")},
          text.Orientation == -1 ? 2 : text.Orientation == 1 ? 1 : 0, orientations);
    auto *buttons = new QDialogButtonBox(&dialog);
    auto *ok = buttons->addButton(FStrings[strOk], QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    buttons->addButton(FStrings[strCancel], QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted)
        return false;
    static const int kSizes[3] = {9, 14, 20};
    static const int kOrientations[3] = {0, 1, -1};
    text.Text = edit->text();
    text.Size = kSizes[std::clamp(sizes.checkedId(), 0, 2)];
    text.Orientation = kOrientations[std::clamp(orientations.checkedId(), 0, 2)];
    return true;
}

QSize TDiagram::TextExtent(const TTextMarkData &text) const
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(text.Size);
    const int w = MathTextWidth(font, text.Text, viewport());
    const int h = QFontMetrics(font, viewport()).height();
    switch (text.Orientation) {
    case 1:
        return QSize(h, -w);
    case -1:
        return QSize(-h, w);
    default:
        return QSize(w, h);
    }
}

void TDiagram::SetRubber(const TRubber &rubber)
{
    FRubber = rubber;
    viewport()->update();
}

QString TDiagram::ValueText(TChannel *channel, double value) const
{
    return channel ? channel->GetSymbolValueUnitString(value) : QString();
}

void TDiagram::ModeMove(QPoint point)
{
    if (!ClientRect().contains(point))
        return;
    const QString sep = QStringLiteral(":  ");
    switch (FMode) {
    case mdZoom:
        if (FModeStep == 0) {
            SetStatusLine(FStrings[strZoomStart]);
        } else {
            SetStatusLine(FStrings[strZoomEnd] + sep + CoordinateText(point));
            TRubber r;
            r.Kind = TRubber::Rect;
            r.Box = QRect(FFirstPoint, point);
            SetRubber(r);
        }
        break;
    case mdRange:
        if (FModeStep == 0) {
            SetStatusLine(FStrings[strRangeStart]);
        } else {
            SetStatusLine(FStrings[strRangeEnd]);
            int index = -1;
            if (FModeCurve && NearestCurve(point, FFirstPosition, index, FModeCurve) && index != FLastPosition &&
                !FImage.isNull() && !FFullPending) {
                FLastPosition = index;
                QPainter canvas(&FImage);
                canvas.setFont(font());
                FModeCurve->Highlight(canvas, FFirstPosition, FLastPosition);
                viewport()->update();
            } else if (index >= 0) {
                FLastPosition = index;
            }
        }
        break;
    case mdPoint: {
        TRubber r;
        if (FPointKind == pkText) {
            SetStatusLine(FStrings[strTextPosition] + sep + CoordinateText(point));
            const QSize e = TextExtent(FPlacedText);
            r.Kind = TRubber::Rect;
            r.Box = QRect(point, point + QPoint(e.width(), e.height()));
        } else {
            double x = 0, y = 0;
            const bool ok = PixelToValuePair(point, x, y);
            if (FPointKind == pkVertical) {
                SetStatusLine(FStrings[strMarker] + sep +
                              (ok ? ValueText(FPolarChannel ? FPolarChannel : FXScale->Channel(), x) : QString()));
                r.Kind = TRubber::VLine;
                r.Pos = point.x();
            } else {
                SetStatusLine(FStrings[strMarker] + sep + (ok ? ValueText(FYScale->Channel(), y) : QString()));
                r.Kind = TRubber::HLine;
                r.Pos = point.y();
            }
        }
        SetRubber(r);
        break;
    }
    case mdTwoPoint:
        if (FModeStep == 0) {
            SetStatusLine(FStrings[strReference] + sep + CoordinateText(point));
        } else {
            double x1, y1, x2, y2;
            if (PixelToValuePair(FFirstPoint, x1, y1) && PixelToValuePair(point, x2, y2)) {
                TChannel *cx = FPolarChannel ? FPolarChannel : FXScale->Channel();
                SetStatusLine(FStrings[strDifference] + sep + ValueText(cx, x2 - x1) + QLatin1String(",   ") +
                              ValueText(FYScale->Channel(), y2 - y1));
            } else {
                SetStatusLine(FStrings[strDifference]);
            }
            TRubber r;
            r.Kind = TRubber::Line;
            r.Segment = QLine(FFirstPoint, point);
            SetRubber(r);
        }
        break;
    case mdNone:
        break;
    }
}

void TDiagram::AppendEvaluation(const std::function<TDiagramEvaluation *()> &make)
{
    try {
        if (TDiagramEvaluation *e = make()) {
            FEvaluations.Add(e);
            Invalidate();
        }
    } catch (...) {
        // An evaluation that cannot be made is dropped without a word: the
        // status line keeps what the mode left there.
    }
}

void TDiagram::ModeClick(QPoint point)
{
    switch (FMode) {
    case mdZoom:
        if (FModeStep == 0) {
            FFirstPoint = point;
            FModeStep = 1;
            ModeMove(point);
        } else if (point != FFirstPoint) {
            const QRect r = QRect(FFirstPoint, point).normalized();
            const double cw = viewport()->width(), ch = viewport()->height();
            const double xs = FZoom.XMax - FZoom.XMin, ys = FZoom.YMax - FZoom.YMin;
            const double xMin = r.left() / cw * xs + FZoom.XMin;
            const double xMax = r.right() / cw * xs + FZoom.XMin;
            const double yMin = (ch - r.bottom()) / ch * ys + FZoom.YMin;
            const double yMax = (ch - r.top()) / ch * ys + FZoom.YMin;
            EndMode(true);
            if (xMax - xMin > cw * 3.125e-5 && yMax - yMin > ch * 3.125e-5)
                SetZoom(xMin, xMax, yMin, yMax);
            else
                Beep();
        }
        break;
    case mdRange:
        if (FModeStep == 0) {
            int index = -1;
            TCurve *curve = NearestCurve(point, -1, index);
            if (!curve) {
                CancelMode();
                return;
            }
            FModeCurve = curve;
            FFirstPosition = FLastPosition = index;
            FModeStep = 1;
            if (!FImage.isNull() && !FFullPending) {
                QPainter canvas(&FImage);
                canvas.setFont(font());
                curve->Highlight(canvas, index, index);
                viewport()->update();
            }
            SetStatusLine(FStrings[strRangeEnd]);
        } else {
            int index = -1;
            if (!FModeCurve || !NearestCurve(point, FFirstPosition, index, FModeCurve) || index == FFirstPosition)
                return;
            TCurve *curve = FModeCurve;
            const int first = FFirstPosition;
            TRangeFactory factory = FRangeFactory;
            EndMode(true);
            FModeCurve = nullptr;
            if (factory)
                AppendEvaluation([&] { return factory(curve, first, index); });
        }
        break;
    case mdPoint: {
        ModeMove(point);
        TCurve *curve = FModeCurve;
        const TPointKind kind = FPointKind;
        const TTextMarkData text = FPlacedText;
        TPointFactory factory = FPointFactory;
        EndMode(false);
        FModeCurve = nullptr;
        if (kind == pkText) {
            if (TextMarkFactory)
                AppendEvaluation([&] { return TextMarkFactory(curve, point, text); });
        } else {
            SetCoordinates(false);
            if (factory)
                AppendEvaluation([&] { return factory(curve, point); });
        }
        break;
    }
    case mdTwoPoint:
        if (FModeStep == 0) {
            ModeMove(point);
            FFirstPoint = point;
            FModeStep = 1;
        } else if (point != FFirstPoint) {
            ModeMove(point);
            TCurve *curve = FModeCurve;
            const QPoint first = FFirstPoint;
            TTwoPointFactory factory = FTwoPointFactory;
            EndMode(false);
            FModeCurve = nullptr;
            SetCoordinates(false);
            if (factory)
                AppendEvaluation([&] { return factory(curve, first, point); });
        }
        break;
    case mdNone:
        break;
    }
}

bool TDiagram::DropValue(QPoint point, const QString &text)
{
    if (!FAllowDropValue || text.isEmpty() || !TextMarkFactory)
        return false;
    TTextMarkData mark = FText;
    mark.Text = text;
    TCurve *curve = PointModeCurve();
    AppendEvaluation([&] { return TextMarkFactory(curve, point, mark); });
    return true;
}

void TDiagram::Beep()
{
    QApplication::beep();
}

// ---------------------------------------------------------------- mouse

void TDiagram::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    FMouseInside = ClientRect().contains(p);
    if (FTracking)
        FTrackPoint = p;
    if (ModeActive()) {
        ModeMove(p);
        return;
    }
    if (FCoordinates && FMouseInside)
        SetStatusLine(FStrings[strCoordinates] + QStringLiteral(":  ") + CoordinateText(p));
}

void TDiagram::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    const bool inside = ClientRect().contains(p);
    if (ModeActive()) {
        FPressInMode = true;
        if (event->button() == Qt::LeftButton && inside)
            ModeClick(p);
        else
            CancelMode();
        return;
    }
    FPressInMode = false;
    if (event->button() == Qt::LeftButton) {
        FTracking = true;
        FTrackPoint = p;
        FTrackTimer.start();
    }
}

void TDiagram::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        FTracking = false;
        FTrackTimer.stop();
    }
    if (FPressInMode || FSkipRelease) {
        FPressInMode = false;
        FSkipRelease = false;
        return;
    }
    if (event->button() != Qt::LeftButton || !ClientRect().contains(p) || !OnCurveClick)
        return;
    FPrevSelectedCurve = FSelectedCurve;
    FPrevSelectedPosition = FSelectedPosition;
    FPrevRingShown = FRingShown;
    int index = -1;
    TCurve *curve = NearestCurve(p, -1, index);
    OnCurveClick(curve, curve ? index : -1);
    FClickChangedSelection = FSelectedCurve != FPrevSelectedCurve || FSelectedPosition != FPrevSelectedPosition ||
                             FRingShown != FPrevRingShown;
}

void TDiagram::mouseDoubleClickEvent(QMouseEvent *event)
{
    FSkipRelease = true;
    if (ModeActive()) {
        CancelMode();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint p = event->position().toPoint();
    if (FClickChangedSelection) {
        FClickChangedSelection = false;
        FSelectedCurve = FPrevSelectedCurve;
        FSelectedPosition = FPrevSelectedPosition;
        FRingShown = FPrevRingShown;
        viewport()->update();
        if (OnCurveClick)
            OnCurveClick(FPrevSelectedCurve, FPrevSelectedCurve ? FPrevSelectedPosition : -1);
    }
    for (int i = 0; i < FEvaluations.Count(); ++i) {
        TDiagramEvaluation *e = FEvaluations.Items(i);
        std::function<void()> action;
        bool hit = false;
        try {
            hit = e && e->HitTest(p, action);
        } catch (const std::exception &) {
            hit = false;
        }
        if (!hit)
            continue;
        FEvaluations.Delete(i);
        Invalidate();
        if (action)
            action();
        break;
    }
}

void TDiagram::keyPressEvent(QKeyEvent *event)
{
    // Esc leaves a mode as a right click does.
    if (event->key() == Qt::Key_Escape && ModeActive()) {
        CancelMode();
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TDiagram::TrackScroll()
{
    if (!FTracking) {
        FTrackTimer.stop();
        return;
    }
    const QRect r = ClientRect();
    auto step = [](QScrollBar *bar, int distance, int sign, int client) {
        if (bar->maximum() <= 0 || distance <= 0)
            return;
        const int inc = std::max(1, bar->singleStep());
        const int s = std::clamp((distance / 10) * inc, inc, std::max(inc, client));
        bar->setValue(bar->value() + sign * s);
    };
    const QPoint p = FTrackPoint;
    if (p.x() < r.left())
        step(horizontalScrollBar(), r.left() - p.x(), -1, r.width());
    else if (p.x() > r.right())
        step(horizontalScrollBar(), p.x() - r.right(), 1, r.width());
    if (p.y() < r.top())
        step(verticalScrollBar(), r.top() - p.y(), -1, r.height());
    else if (p.y() > r.bottom())
        step(verticalScrollBar(), p.y() - r.bottom(), 1, r.height());
}

void TDiagram::TimerTick()
{
    if ((ModeActive() || FCoordinates) && !FMouseInside && !FStatusLine.isEmpty())
        SetStatusLine(QString());
}

// ---------------------------------------------------------------- drops

namespace {

// Only a value of ours carries the text a mark shows; a dragged column header
// or foreign text is refused.
QString DroppedText(const QMimeData *data)
{
    if (ValueDragKind(data) != vdkValue)
        return QString();
    const QString text = data->text();
    return text.isEmpty() ? ValueDragPayload().Text : text;
}

} // namespace

void TDiagram::dragEnterEvent(QDragEnterEvent *event)
{
    if (FAllowDropValue && !DroppedText(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDiagram::dragMoveEvent(QDragMoveEvent *event)
{
    if (FAllowDropValue && !DroppedText(event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TDiagram::dropEvent(QDropEvent *event)
{
    if (DropValue(event->position().toPoint(), DroppedText(event->mimeData())))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---------------------------------------------------------------- panel

TDiagramPanel::TDiagramPanel(QWidget *parent)
    : QWidget(parent), FXScale(new TScale(this)), FYScale(new TScale(this)), FDiagram(new TDiagram(this))
{
    FXScale->setObjectName(QStringLiteral("xScale"));
    FXScale->SetKind(sclBottom);
    FXScale->resize(100, 41);
    FXScale->SetSymbolUnit(true);
    FXScale->SetAutoMargin(true);
    FYScale->setObjectName(QStringLiteral("yScale"));
    FYScale->SetKind(sclLeft);
    FYScale->resize(80, 100);
    FYScale->SetSymbolUnit(true);
    FYScale->SetAutoMargin(true);
    FDiagram->SetXScale(FXScale);
    FDiagram->SetYScale(FYScale);
    Arrange();
}

void TDiagramPanel::Arrange()
{
    const int w = width(), h = height();
    const int xh = FXScale->height(), yw = FYScale->width();
    if (FXScale->Kind() == sclTop) {
        FXScale->setGeometry(0, 0, w, xh);
        FYScale->setGeometry(0, xh, yw, std::max(0, h - xh));
        FDiagram->setGeometry(yw, xh, std::max(0, w - yw), std::max(0, h - xh));
    } else {
        FXScale->setGeometry(0, std::max(0, h - xh), w, xh);
        FYScale->setGeometry(0, 0, yw, std::max(0, h - xh));
        FDiagram->setGeometry(yw, 0, std::max(0, w - yw), std::max(0, h - xh));
    }
}

void TDiagramPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Arrange();
}
