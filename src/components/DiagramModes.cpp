// The diagram's interaction modes (zoom rectangle, markers, differences,
// range evaluations, text marks), the mouse and keys that drive them, and
// values dropped onto the plot.
#include "components/Diagrams.h"

#include "components/MathCtrls.h"
#include "drawing/MathText.h"
#include "components/ValueDrag.h"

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
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <limits>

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
    FBandArmed = FBanding = false;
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
    // The mark is saved in Windows-1252: Greek letters and signs go into the
    // markup. The dialog refuses what the markup cannot express.
    QString refused;
    text.Text = StorableMarkup(text.Text, &refused);
    if (!refused.isEmpty())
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
    // Characters a measurement file cannot hold are named as they are typed;
    // the dialog is not left with them.
    auto *refusal = new QLabel(&dialog);
    refusal->setObjectName(QStringLiteral("RefusedCharacters"));
    refusal->setWordWrap(true);
    refusal->setStyleSheet(QStringLiteral("color: #b00000"));
    refusal->hide();
    layout->addWidget(refusal);
    auto refusedText = [edit] {
        QString refused;
        StorableMarkup(edit->text(), &refused);
        return refused;
    };
    auto showRefusal = [refusal, refusedText] {
        const QString refused = refusedText();
        refusal->setText(refused.isEmpty() ? QString()
                                           : tr("A text mark cannot hold %1. Greek letters and the signs of the "
                                                "Symbol font can be used; please remove the other characters.")
                                                 .arg(refused));
        refusal->setVisible(!refused.isEmpty());
    };
    connect(edit, &QLineEdit::textChanged, &dialog, showRefusal);
    showRefusal();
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
          text.Size <= 9   ? 0
          : text.Size > 14 ? 2
                           : 1,
          sizes);
    group(strOrientation, {QStringLiteral("0°"), QStringLiteral("90°"), QStringLiteral("-90°")},
          text.Orientation == -1  ? 2
          : text.Orientation == 1 ? 1
                                  : 0,
          orientations);
    auto *buttons = new QDialogButtonBox(&dialog);
    auto *ok = buttons->addButton(FStrings[strOk], QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("OkButton"));
    ok->setDefault(true);
    buttons->addButton(FStrings[strCancel], QDialogButtonBox::RejectRole)->setObjectName(QStringLiteral("CancelButton"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, edit, refusedText] {
        if (refusedText().isEmpty()) {
            dialog.accept();
            return;
        }
        QApplication::beep();
        edit->setFocus();
    });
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
    case 1: return QSize(h, -w);
    case -1: return QSize(-h, w);
    default: return QSize(w, h);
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
            if (FModeCurve && NearestCurve(point, FFirstPosition, index, FModeCurve) && index != FLastPosition
                && !FImage.isNull() && !FFullPending) {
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
                SetStatusLine(FStrings[strMarker] + sep
                              + (ok ? ValueText(FPolarChannel ? FPolarChannel : FXScale->Channel(), x) : QString()));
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
                SetStatusLine(FStrings[strDifference] + sep + ValueText(cx, x2 - x1) + QLatin1String(",   ")
                              + ValueText(FYScale->Channel(), y2 - y1));
            } else {
                SetStatusLine(FStrings[strDifference]);
            }
            TRubber r;
            r.Kind = TRubber::Line;
            r.Segment = QLine(FFirstPoint, point);
            SetRubber(r);
        }
        break;
    case mdNone: break;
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
            EndMode(true);
            if (!ZoomToBox(r))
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
    case mdNone: break;
    }
}

bool TDiagram::ZoomToBox(const QRect &r, bool keepX, bool keepY)
{
    const double cw = viewport()->width(), ch = viewport()->height();
    const double xs = FZoom.XMax - FZoom.XMin, ys = FZoom.YMax - FZoom.YMin;
    const double xMin = keepX ? FZoom.XMin : r.left() / cw * xs + FZoom.XMin;
    const double xMax = keepX ? FZoom.XMax : r.right() / cw * xs + FZoom.XMin;
    const double yMin = keepY ? FZoom.YMin : (ch - r.bottom()) / ch * ys + FZoom.YMin;
    const double yMax = keepY ? FZoom.YMax : (ch - r.top()) / ch * ys + FZoom.YMin;
    if (!(xMax - xMin > cw * 3.125e-5 && yMax - yMin > ch * 3.125e-5))
        return false;
    SetZoom(xMin, xMax, yMin, yMax);
    return true;
}

void TDiagram::EndBand()
{
    FBandArmed = false;
    if (FBanding) {
        FBanding = false;
        SetRubber(TRubber());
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
    if (FBandArmed && (event->buttons() & Qt::LeftButton)) {
        if (!FMouseInside) {
            // Past the plot's edge the held button scrolls a zoomed plot
            // (TrackScroll); the rectangle is dropped.
            EndBand();
            FBandDropped = true;
        } else {
            if (!FBanding && (p - FBandStart).manhattanLength() >= QApplication::startDragDistance())
                FBanding = true;
            if (FBanding) {
                TRubber r;
                r.Kind = TRubber::Rect;
                r.Box = QRect(QPoint(std::min(p.x(), FBandStart.x()), std::min(p.y(), FBandStart.y())),
                              QPoint(std::max(p.x(), FBandStart.x()), std::max(p.y(), FBandStart.y())));
                SetRubber(r);
            }
        }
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
        FBandArmed = inside;
        FBanding = FBandDropped = false;
        FBandStart = p;
    } else if (FBanding) {
        // Another button during the drag drops the rectangle.
        EndBand();
        FBandDropped = true;
    }
}

void TDiagram::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        FTracking = false;
        FTrackTimer.stop();
        if (FBanding) {
            // A drag zooms into the rectangle it drew and selects nothing. A
            // flat rectangle (hardly any height or width) zooms only along
            // the axis it spans.
            const QRect box = FRubber.Box;
            EndBand();
            if (!ModeActive()) {
                const int least = QApplication::startDragDistance();
                const bool keepX = box.width() < least, keepY = box.height() < least;
                if ((keepX && keepY) || !ZoomToBox(box, keepX, keepY))
                    Beep();
            }
            FPressInMode = false;
            return;
        }
        FBandArmed = false;
        if (FBandDropped) {
            FBandDropped = false;
            return;
        }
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
    FClickChangedSelection = FSelectedCurve != FPrevSelectedCurve || FSelectedPosition != FPrevSelectedPosition
                             || FRingShown != FPrevRingShown;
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
    // Esc drops a zoom rectangle being dragged; the release then does nothing.
    if (event->key() == Qt::Key_Escape && FBanding) {
        EndBand();
        FBandDropped = true;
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
