#include "components/Diagrams.h"

#include "drawing/MathText.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);
// Minor grid lines, lighter than the major ones (kSilver).
const QColor kMinorGridColor(240, 240, 240);
const QColor kCyan(0x00, 0xFF, 0xFF);
constexpr double kPi = 3.14159265358979323846;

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
    FMinorGridColor = screen && screen->depth() <= 8 ? QColor(Qt::white) : kMinorGridColor;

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

void TDiagram::SetXScale(TScale *scale)
{
    RegisterScale(FXScale, scale);
}
void TDiagram::SetYScale(TScale *scale)
{
    RegisterScale(FYScale, scale);
}
void TDiagram::SetX2Scale(TScale *scale)
{
    RegisterScale(FX2Scale, scale);
}
void TDiagram::SetY2Scale(TScale *scale)
{
    RegisterScale(FY2Scale, scale);
}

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
        // A curve's own change moves only that curve; a change of the list
        // places every curve anew. Also a curve that was just hidden must
        // disappear.
        if (curve) {
            UpdateTransform(curve, viewport()->width(), viewport()->height());
        } else {
            ForgetMissingCurves();
            UpdateTransforms(viewport()->width(), viewport()->height());
        }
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
    default: break;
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

void TDiagram::UpdateTransform(TCurve *curve, int width, int height)
{
    if (!curve->YAxis())
        return;
    const bool polar = FPolarChannel != nullptr;
    TChannel *x = FXScale ? FXScale->Channel() : nullptr;
    TChannel *cx = x ? x : curve->XAxis();
    TScaleTransform tx, ty;
    if (cx)
        tx = ComputeScaleTransform(TScaleRange{cx->Min(), cx->Max(), FZoom.XMin, FZoom.XMax, polar}, false, width - 1);
    TChannel *cy = curve->YAxis();
    ty = ComputeScaleTransform(TScaleRange{cy->Min(), cy->Max(), FZoom.YMin, FZoom.YMax, polar}, true, height - 1);
    curve->SetView(TCurveView{tx, ty, polar, FPolarMathDirection, x});
}

void TDiagram::UpdateTransforms(int width, int height)
{
    for (TCurve *curve : FCurves)
        if (curve)
            UpdateTransform(curve, width, height);
    const double xs = FZoom.XMax - FZoom.XMin, ys = FZoom.YMax - FZoom.YMin;
    FHorzScroll = xs < 1 && xs > 0 ? int(std::lround((width - 1) * FZoom.XMin / xs)) : 0;
    FVertScroll = ys < 1 && ys > 0 ? int(std::lround((height - 1) * (1 - FZoom.YMax) / ys)) : 0;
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
    if (!c || !c->XAxis() || !c->YAxis() || !c->XAxis()->HasValueAt(FSelectedPosition)
        || !c->YAxis()->HasValueAt(FSelectedPosition))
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
    QString text =
        cx->GetSymbolValueUnitString(x) + QLatin1String(",   ") + FYScale->Channel()->GetSymbolValueUnitString(y);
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
    case TRubber::Rect: p.drawRect(FRubber.Box.normalized()); break;
    case TRubber::VLine: p.drawLine(FRubber.Pos, 0, FRubber.Pos, viewport()->height()); break;
    case TRubber::HLine: p.drawLine(0, FRubber.Pos, viewport()->width(), FRubber.Pos); break;
    case TRubber::Line: p.drawLine(FRubber.Segment); break;
    case TRubber::None: break;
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
    case QEvent::Leave: FMouseInside = false; break;
    case QEvent::Enter: FMouseInside = true; break;
    default: break;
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
    auto shown = [](TScale *s) { return s && !s->isHidden() && (s->IsHorizontal() ? s->height() : s->width()) > 0; };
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
    // The grid as on the screen: the minor lines light beside the major
    // ones, whatever the resolution of the page.
    DrawPlot(canvas, plotW, plotH, kMinorGridColor);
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
