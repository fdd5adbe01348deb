// The straight-line fits and the peak sum.
#include "evaluation/Evaluations.h"

#include "channels/Channels.h"
#include "components/Scales.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <cmath>

// ---------------------------------------------------------------- line fits

TLineFits::TLineFits(int kind, TDiagram *diagram, int first, int last, TCurve *curve)
    : TEvaluation(kind, diagram, curve, nullptr)
{
    if (!curve || !curve->XAxis() || !curve->YAxis())
        throw EEvaluationError(EvalutionNotValid());
    UseSeriesColor(std::min(first, last));
    const TZoomWindow zoom = diagram ? diagram->Zoom() : TZoomWindow();
    const TEvaluationResult r =
        LineFit(kind, *curve->XAxis(), *curve->YAxis(), first, last, zoom.XMax - zoom.XMin, zoom.YMax - zoom.YMin);
    FSlope = r.A;
    FIntercept = r.B;
    const TLineFitErrors errors = LineFitErrors(kind, *curve->XAxis(), *curve->YAxis(), first, last);
    FSlopeError = errors.SigmaA;
    FInterceptError = errors.SigmaB;
    FFirst = first;
    FLast = last;
    Present(r.StatusLine, r.Clipboard);
}

bool TLineFits::Refit()
{
    if (FFirst < 0 || !FCurve || !FCurve->XAxis() || !FCurve->YAxis())
        return false;
    const TZoomWindow zoom = FDiagram ? FDiagram->Zoom() : TZoomWindow();
    const TEvaluationResult r =
        LineFit(FKind, *FCurve->XAxis(), *FCurve->YAxis(), FFirst, FLast, zoom.XMax - zoom.XMin, zoom.YMax - zoom.YMin);
    if (r.A == FSlope && r.B == FIntercept)
        return false;
    FSlope = r.A;
    FIntercept = r.B;
    const TLineFitErrors errors = LineFitErrors(FKind, *FCurve->XAxis(), *FCurve->YAxis(), FFirst, FLast);
    FSlopeError = errors.SigmaA;
    FInterceptError = errors.SigmaB;
    FStatusText = r.StatusLine;
    FClipboardText = r.Clipboard;
    Calculate();
    return true;
}

TLineFits::TLineFits(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TEvaluation(record, channels, diagram, nullptr), FSlope(record.Numbers.value(0)),
      FIntercept(record.Numbers.value(1))
{}

QString TLineFits::StoreTail() const
{
    return EvaluationRealText(FSlope) + QLatin1Char(' ') + EvaluationRealText(FIntercept);
}

void TLineFits::Calculate()
{
    const TChannel *X = FCurve ? FCurve->XAxis() : FXChannel;
    const TChannel *Y = FCurve ? FCurve->YAxis() : FYChannel;
    if (!X || !Y)
        return;
    const double a = FSlope, b = FIntercept;
    // Beyond the minimum side becomes the minimum, beyond the maximum side
    // the maximum, whichever way round the range runs.
    auto clampInto = [](double v, const TChannel *c) {
        return std::clamp(v, std::min(c->Min(), c->Max()), std::max(c->Min(), c->Max()));
    };
    double x1, x2, y1, y2;
    if (FKind != ekXLineFit) {
        x1 = X->Min();
        x2 = X->Max();
        y1 = a * x1 + b;
        y2 = a * x2 + b;
        if (a != 0) {
            y1 = clampInto(y1, Y);
            y2 = clampInto(y2, Y);
            x1 = (y1 - b) / a;
            x2 = (y2 - b) / a;
        }
    } else {
        y1 = Y->Min();
        y2 = Y->Max();
        x1 = a * y1 + b;
        x2 = a * y2 + b;
        if (a != 0) {
            x1 = clampInto(x1, X);
            x2 = clampInto(x2, X);
            y1 = (x1 - b) / a;
            y2 = (x2 - b) / a;
        }
    }
    if (X->LogScale()) {
        x1 = std::pow(10.0, x1);
        x2 = std::pow(10.0, x2);
    }
    if (Y->LogScale()) {
        y1 = std::pow(10.0, y1);
        y2 = std::pow(10.0, y2);
    }
    FP1 = MapPoint(x1, y1);
    FP2 = MapPoint(x2, y2);
}

// ---------------------------------------------------------------- integrals

TIntegrals::TIntegrals(int kind, TDiagram *diagram, int first, int last, TCurve *curve)
    : TEvaluation(kind, diagram, curve, nullptr), FFirstRow(std::min(first, last)), FLastRow(std::max(first, last))
{}

TIntegrals::TIntegrals(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TEvaluation(record, channels, diagram, nullptr), FFirstRow(int(record.Numbers.value(0))),
      FLastRow(int(record.Numbers.value(1)))
{}

QString TIntegrals::StoreTail() const
{
    return QStringLiteral("%1 %2").arg(FFirstRow).arg(FLastRow);
}

TPeakSum::TPeakSum(TDiagram *diagram, int first, int last, TCurve *curve)
    : TIntegrals(ekPeakSum, diagram, first, last, curve)
{
    if (!curve || !curve->XAxis() || !curve->YAxis())
        throw EEvaluationError(EvaluationNotValid());
    UseSeriesColor(FFirstRow);
    const TEvaluationResult r = PeakSum(*curve->XAxis(), *curve->YAxis(), first, last);
    Present(r.StatusLine, r.Clipboard);
}

TPeakSum::TPeakSum(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TIntegrals(record, channels, diagram)
{}

void TPeakSum::Paint(QPainter &canvas)
{
    if (!FCurve || !FCurve->Visible() || !FCurve->XAxis() || !FCurve->YAxis())
        return;
    const TChannel &x = *FCurve->XAxis(), &y = *FCurve->YAxis();
    const int last = std::min(FLastRow, std::max(x.Count(), y.Count()) - 1);
    QPolygon polygon;
    polygon.reserve(std::max(0, last - FFirstRow) + 3);
    for (int i = std::max(0, FFirstRow); i <= last; ++i) {
        const double *px = x.FindValueAt(i);
        const double *py = px ? y.FindValueAt(i) : nullptr;
        if (py)
            polygon << FCurve->PointToPixel(*px, *py);
    }
    if (polygon.isEmpty())
        return;
    // Closed along the chord from the last point back to the first.
    polygon.prepend(polygon.first());
    polygon << polygon.first();
    const QPen pen = DrawingPen();
    canvas.save();
    canvas.setPen(pen);
    canvas.setBrush(pen.color());
    canvas.drawPolygon(polygon);
    canvas.restore();
}
