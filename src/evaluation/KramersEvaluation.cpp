// The Kramers edge fit in the diagram: made from a range, drawn as the fitted
// curve, stored as a free-formula-fit record.
#include "evaluation/Evaluations.h"

#include "channels/Channels.h"
#include "components/Scales.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Enough for a smooth curve on any plot width, few enough for every repaint.
constexpr int CurveSamples = 96;

} // namespace

TKramersFit::TKramersFit(TDiagram *diagram, int first, int last, TCurve *curve, double gateTime)
    : TEvaluation(ekKramersFit, diagram, curve, nullptr)
{
    if (!curve || !curve->XAxis() || !curve->YAxis())
        throw EEvaluationError(EvaluationNotValid());
    UseSeriesColor(std::min(first, last));
    const TKramersEdge e = KramersEdgeFit(*curve->XAxis(), *curve->YAxis(), first, last, gateTime);
    FEdge = e.Edge;
    FEdgeError = e.EdgeError;
    FAxis = e.Axis;
    FParameters = e.Fit.P;
    FXFrom = e.XFrom;
    FXTo = e.XTo;
    Present(e.StatusLine, e.Clipboard);
}

TKramersFit::TKramersFit(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TEvaluation(record, channels, diagram, nullptr)
{
    const TKramersRecord k = KramersRecordFrom(record);
    FEdge = k.Edge;
    FEdgeError = k.EdgeError;
    FAxis = TKramersAxis(k.Axis);
    FParameters = {KramersVariable(FAxis, k.Edge), k.A, k.B, k.C};
    FXFrom = k.XFrom;
    FXTo = k.XTo;
}

QString TKramersFit::StoreTail() const
{
    TKramersRecord k;
    k.Edge = FEdge;
    k.EdgeError = FEdgeError;
    k.A = FParameters.A;
    k.B = FParameters.B;
    k.C = FParameters.C;
    k.Axis = FAxis;
    k.XFrom = FXFrom;
    k.XTo = FXTo;
    return KramersRecordTail(k);
}

void TKramersFit::Calculate()
{
    FPolyline.clear();
    const TChannel *Y = FCurve ? FCurve->YAxis() : FYChannel;
    const double u1 = KramersVariable(FAxis, FXFrom), u2 = KramersVariable(FAxis, FXTo);
    if (!std::isfinite(u1) || !std::isfinite(u2) || !std::isfinite(FParameters.Lambda0))
        return;
    const double lo = std::min(u1, u2), hi = std::max(u1, u2);
    std::vector<double> us;
    us.reserve(CurveSamples + 2);
    for (int i = 0; i <= CurveSamples; ++i)
        us.push_back(lo + (hi - lo) * i / CurveSamples);
    // The corner at the edge is drawn sharp.
    if (FParameters.Lambda0 > lo && FParameters.Lambda0 < hi)
        us.push_back(FParameters.Lambda0);
    std::sort(us.begin(), us.end());
    const bool yLog = Y && Y->LogScale();
    for (const double u : us) {
        const double y = KramersRate(FParameters, u);
        if (yLog && !(y > 0))
            continue;
        FPolyline << MapPoint(KramersAxisValue(FAxis, u), y);
    }
    FP1 = FPolyline.isEmpty() ? QPoint() : FPolyline.first();
    FP2 = FPolyline.isEmpty() ? QPoint() : FPolyline.last();
}

void TKramersFit::Paint(QPainter &canvas)
{
    if (!Visible())
        return;
    canvas.save();
    canvas.setPen(DrawingPen());
    if (FCurve && (FCurve->Style() & cstBars))
        canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    Calculate();
    canvas.drawPolyline(FPolyline);
    canvas.restore();
}

bool TKramersFit::HitTest(QPoint point, std::function<void()> &editAction)
{
    if (!Visible())
        return false;
    editAction = FEditAction;
    Calculate();
    for (int i = 1; i < FPolyline.size(); ++i)
        if (SegmentDistance(point, FPolyline[i - 1], FPolyline[i]) < 25)
            return true;
    return false;
}
