// The K-edge and the peak centre.
#include "evaluation/Evaluations.h"

#include "channels/Channels.h"
#include "components/Scales.h"

#include <algorithm>

namespace {

void NeedAxes(const TCurve *curve)
{
    if (!curve || !curve->XAxis() || !curve->YAxis())
        throw EEvaluationError(EvaluationNotValid());
}

} // namespace

TXMeanValue::TXMeanValue(int kind, TDiagram *diagram, TCurve *curve) : TEvaluation(kind, diagram, curve, nullptr) {}

TXMeanValue::TXMeanValue(TDiagram *diagram, int first, int last, TCurve *curve)
    : TEvaluation(ekXMeanValue, diagram, curve, nullptr)
{
    NeedAxes(curve);
    UseSeriesColor(std::min(first, last));
    const TEvaluationResult r = XMeanValue(*curve->XAxis(), first, last);
    FMean = r.A;
    FFirst = first;
    FLast = last;
    Present(r.StatusLine, r.Clipboard);
}

TXMeanValue::TXMeanValue(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TEvaluation(record, channels, diagram, nullptr), FMean(record.Numbers.value(0))
{}

QString TXMeanValue::StoreTail() const
{
    return EvaluationRealText(FMean);
}

void TXMeanValue::Calculate()
{
    TScale *yScale = FDiagram->YScale();
    if (!yScale || !yScale->Channel())
        return;
    const TChannel *y = FCurve && FCurve->YAxis() ? FCurve->YAxis() : yScale->Channel();
    const int x = MapX(FMean);
    FP1 = QPoint(x, MapAxisY(y->Min()));
    FP2 = QPoint(x, MapAxisY(y->Max()));
}

QString TPMeanValue::StoreTail() const
{
    return EvaluationRealText(FMean) + QLatin1Char(' ') + EvaluationRealText(FSigma);
}

TPeakMeanValue::TPeakMeanValue(TDiagram *diagram, int first, int last, TCurve *curve)
    : TPMeanValue(ekPeakMeanValue, diagram, curve)
{
    if (!curve || !curve->XAxis() || !curve->YAxis())
        throw EEvaluationError(EvalutionNotValid());
    UseSeriesColor(std::min(first, last));
    const TEvaluationResult r = PeakMeanValue(*curve->XAxis(), *curve->YAxis(), first, last);
    FMean = r.A;
    FSigma = r.B;
    Present(r.StatusLine, r.Clipboard);
}

TPeakMeanValue::TPeakMeanValue(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TPMeanValue(record, channels, diagram)
{
    FSigma = record.Numbers.value(1);
}
