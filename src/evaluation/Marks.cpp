// The marks: text, vertical and horizontal lines, difference lines.
#include "evaluation/Evaluations.h"

#include "channels/Channels.h"
#include "components/MathCtrls.h"
#include "components/Scales.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

void ToClipboard(const QString &text)
{
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(text);
}

void PixelToValues(TDiagram *diagram, QPoint point, double &x, double &y)
{
    if (!diagram || !diagram->PixelToValuePair(point, x, y))
        throw EDiagramError(QStringLiteral("Scales not valid"));
}

// The data value at an axis coordinate: on a logarithmic axis the clipboard
// gets the value the placement prompt showed, not its logarithm.
double AxisValue(const TChannel *channel, double position)
{
    return channel->LogScale() ? std::pow(10.0, position) : position;
}

} // namespace

// ---------------------------------------------------------------- text

TTextMark::TTextMark(TDiagram *diagram, TCurve *curve, QPoint point, const TTextMarkData &text, TEditAction editAction)
    : TEvaluation(ekTextMark, diagram, curve, std::move(editAction)), FText(text.Text), FFontSize(text.Size),
      FOrientation(text.Orientation)
{
    PixelToValues(diagram, point, FX, FY);
}

TTextMark::TTextMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram, TEditAction editAction)
    : TEvaluation(record, channels, diagram, std::move(editAction)), FText(record.Text), FFontSize(record.FontSize),
      FOrientation(record.Orientation), FX(record.Numbers.value(0)), FY(record.Numbers.value(1))
{}

QString TTextMark::StoreTail() const
{
    return TextMarkTail(FFontSize, FOrientation, FX, FY, FText);
}

void TTextMark::Calculate()
{
    FP1 = MapPoint(FX, FY);
}

void TTextMark::Paint(QPainter &canvas)
{
    if (!Visible())
        return;
    canvas.save();
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(FFontSize);
    canvas.setFont(font);
    canvas.setPen(FCurve && (FCurve->Style() & cstGrayed) ? kSilver : FColor);
    Calculate();
    MathTextOut(canvas, FP1.x(), FP1.y(), FText, FOrientation, Qt::AlignLeft | Qt::AlignTop);
    const int w = MathTextWidth(canvas, FText);
    const int h = QFontMetrics(font, canvas.device()).height();
    switch (FOrientation) {
    case 1: FTextExtent = QSize(h, -w); break;
    case -1: FTextExtent = QSize(-h, w); break;
    default: FTextExtent = QSize(w, h); break;
    }
    canvas.restore();
}

bool TTextMark::HitTest(QPoint point, std::function<void()> &editAction)
{
    if (!Visible())
        return false;
    editAction = FEditAction;
    Calculate();
    const QPoint c0 = FP1, c1 = FP1 + QPoint(FTextExtent.width(), 0),
                 c2 = FP1 + QPoint(FTextExtent.width(), FTextExtent.height()),
                 c3 = FP1 + QPoint(0, FTextExtent.height());
    auto between = [](int v, int a, int b) { return (a <= v && v <= b) || (b <= v && v <= a); };
    const bool inside = between(point.x(), c0.x(), c2.x()) && between(point.y(), c0.y(), c2.y());
    const qint64 outline = std::min(std::min(SegmentDistance(point, c0, c1), SegmentDistance(point, c1, c2)),
                                    std::min(SegmentDistance(point, c2, c3), SegmentDistance(point, c3, c0)));
    const bool hit = inside || outline < 25;
    if (hit && FEditAction && FDiagram) {
        // The text command that follows the removal offers this mark again.
        TTextMarkData again;
        again.Text = FText;
        again.Size = FFontSize <= 9 ? 9 : FFontSize > 14 ? 20 : 14;
        again.Orientation = FOrientation == -1 ? -1 : FOrientation == 1 ? 1 : 0;
        FDiagram->SetTextMark(again);
    }
    return hit;
}

// ---------------------------------------------------------------- lines

TVertMark::TVertMark(TDiagram *diagram, TCurve *curve, QPoint point, TEditAction editAction)
    : TEvaluation(ekVertMark, diagram, curve, std::move(editAction))
{
    if (!diagram || !diagram->XScale())
        throw EDiagramError(QStringLiteral("Scales not valid"));
    FPosition = diagram->XScale()->PixelToValue(point.x());
    if (TChannel *x = diagram->XScale()->Channel()) {
        FClipboardText = x->GetValueString(true, AxisValue(x, FPosition));
        ToClipboard(FClipboardText);
    }
}

TVertMark::TVertMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram, TEditAction editAction)
    : TEvaluation(record, channels, diagram, std::move(editAction)), FPosition(record.Numbers.value(0))
{}

QString TVertMark::StoreTail() const
{
    return EvaluationRealText(FPosition);
}

void TVertMark::Calculate()
{
    TScale *yScale = FDiagram->YScale();
    if (!yScale || !yScale->Channel())
        return;
    const TChannel *y = FCurve && FCurve->YAxis() ? FCurve->YAxis() : yScale->Channel();
    const int x = MapAxisX(FPosition);
    const double low = yScale->Symmetric() ? 2 * y->Min() - y->Max() : y->Min();
    FP1 = QPoint(x, MapAxisY(y->Max()));
    FP2 = QPoint(x, MapAxisY(low));
}

THorzMark::THorzMark(TDiagram *diagram, TCurve *curve, QPoint point, TEditAction editAction)
    : TEvaluation(ekHorzMark, diagram, curve, std::move(editAction))
{
    if (!diagram || !diagram->YScale())
        throw EDiagramError(QStringLiteral("Scales not valid"));
    FPosition = diagram->YScale()->PixelToValue(point.y());
    if (TChannel *y = diagram->YScale()->Channel()) {
        FClipboardText = y->GetValueString(true, AxisValue(y, FPosition));
        ToClipboard(FClipboardText);
    }
}

THorzMark::THorzMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram, TEditAction editAction)
    : TEvaluation(record, channels, diagram, std::move(editAction)), FPosition(record.Numbers.value(0))
{}

QString THorzMark::StoreTail() const
{
    return EvaluationRealText(FPosition);
}

void THorzMark::Calculate()
{
    TScale *xScale = FDiagram->XScale();
    if (!xScale || !xScale->Channel())
        return;
    // All curves share the x range of the x scale's channel.
    const TChannel *x = xScale->Channel();
    const int y = MapAxisY(FPosition);
    const double low = xScale->Symmetric() ? 2 * x->Min() - x->Max() : x->Min();
    FP1 = QPoint(MapAxisX(x->Max()), y);
    FP2 = QPoint(MapAxisX(low), y);
}

// ---------------------------------------------------------------- difference

TDistMark::TDistMark(TDiagram *diagram, TCurve *curve, QPoint reference, QPoint second)
    : TEvaluation(ekDistMark, diagram, curve, nullptr)
{
    PixelToValues(diagram, reference, FX1, FY1);
    PixelToValues(diagram, second, FX2, FY2);
}

TDistMark::TDistMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TEvaluation(record, channels, diagram, nullptr), FX1(record.Numbers.value(0)), FY1(record.Numbers.value(1)),
      FX2(record.Numbers.value(2)), FY2(record.Numbers.value(3))
{}

QString TDistMark::StoreTail() const
{
    return EvaluationNumbersTail(ekDistMark, {FX1, FY1, FX2, FY2});
}

void TDistMark::Calculate()
{
    FP1 = MapPoint(FX1, FY1);
    FP2 = MapPoint(FX2, FY2);
}
