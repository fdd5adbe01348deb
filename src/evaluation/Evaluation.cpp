// The evaluation base: initialisation, colour, visibility, drawing, hit test,
// records; the file side of the list; the commands that start the modes.
#include "evaluation/Evaluations.h"

#include "channels/Channels.h"
#include "common/CurvePalette.h"
#include "components/Scales.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPainter>

#include <cmath>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

double LogOrFloor(double v)
{
    return v > 0 ? std::log10(v) : -10;
}

TChannel *ScaleChannel(const TScale *scale)
{
    return scale ? scale->Channel() : nullptr;
}

} // namespace

qint64 SegmentDistance(QPoint p, QPoint a, QPoint b)
{
    const qint64 pax = a.x() - p.x(), pay = a.y() - p.y();
    const qint64 pbx = b.x() - p.x(), pby = b.y() - p.y();
    const qint64 abx = b.x() - a.x(), aby = b.y() - a.y();
    const qint64 d = std::min(pax * pax + pay * pay, pbx * pbx + pby * pby);
    // The foot of the perpendicular outside the segment: an end is nearest.
    if ((pax * abx + pay * aby > 0) == (pbx * abx + pby * aby > 0))
        return d;
    const qint64 length = abx * abx + aby * aby;
    if (length == 0)
        return d;
    // c * c can leave 64 bits on a zoomed plot; the quotient cannot.
    // (Giving up on a large c instead would make a line that runs far out of
    // the zoomed view impossible to hit.)
    const double c = double(pax * aby - pay * abx);
    const double perpendicular = std::floor(c * c / double(length));
    return perpendicular < double(d) ? qint64(perpendicular) : d;
}

// ---------------------------------------------------------------- base

TEvaluation::TEvaluation(int kind, TDiagram *diagram, TCurve *curve, TEditAction editAction)
    : FDiagram(diagram), FCurve(curve), FEditAction(std::move(editAction)), FKind(kind)
{
    FXChannel = ScaleChannel(diagram ? diagram->XScale() : nullptr);
    FYChannel = ScaleChannel(diagram ? diagram->YScale() : nullptr);
    if (curve && curve->YAxis())
        FColor = curve->YAxis()->Color();
    else if (FYChannel)
        FColor = FYChannel->Color();
    else
        FColor = Qt::black;
}

TEvaluation::TEvaluation(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram,
                         TEditAction editAction)
    : FDiagram(diagram), FCurve(nullptr), FEditAction(std::move(editAction)), FKind(record.Head.Kind)
{
    const TEvaluationHead &h = record.Head;
    if (diagram && h.Curve >= 0 && h.Curve < diagram->Curves().Count())
        FCurve = diagram->Curves().Curve(h.Curve);
    auto channel = [channels](int i) -> TChannel * {
        return channels && i >= 0 && i < channels->Count() ? channels->Channel(i) : nullptr;
    };
    FXChannel = channel(h.XChannel);
    FYChannel = channel(h.YChannel);
    if (h.Color >= 0 && h.Color < CurvePaletteSize)
        FColor = QColor::fromRgb(CurvePaletteColor(h.Color));
    else if (FCurve && FCurve->YAxis())
        FColor = FCurve->YAxis()->Color();
    else if (FYChannel)
        FColor = FYChannel->Color();
    else
        FColor = Qt::black;
}

void TEvaluation::UseSeriesColor(int row)
{
    if (FCurve)
        FColor = FCurve->SeriesColor(row, FColor);
}

void TEvaluation::Present(const QString &statusLine, const QString &clipboard)
{
    FStatusText = statusLine;
    FClipboardText = clipboard;
    if (FDiagram) {
        FDiagram->SetCoordinates(false);
        FDiagram->SetStatusLine(statusLine);
    }
    if (!clipboard.isEmpty() && qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::clipboard()->setText(clipboard);
}

QString TEvaluation::Store(const TChannels *channels) const
{
    TEvaluationHead head;
    head.Kind = FKind;
    head.Curve = FCurve && FDiagram ? FDiagram->Curves().IndexOf(FCurve) : -1;
    head.Color = ColorIndex();
    head.XChannel = channels && FXChannel ? channels->IndexOf(FXChannel) : -1;
    head.YChannel = channels && FYChannel ? channels->IndexOf(FYChannel) : -1;
    return EvaluationHeadText(head) + StoreTail();
}

int TEvaluation::ColorIndex() const
{
    return CurvePaletteIndex(FColor.rgb());
}

bool TEvaluation::Visible() const
{
    if (FCurve)
        return FCurve->Visible();
    return FDiagram && ScaleChannel(FDiagram->XScale()) == FXChannel && ScaleChannel(FDiagram->YScale()) == FYChannel;
}

QPoint TEvaluation::MapPoint(double x, double y) const
{
    if (FCurve)
        return FCurve->PointToPixel(x, y);
    return FDiagram->ValuePairToPixel(x, y);
}

int TEvaluation::MapAxisX(double v) const
{
    if (FCurve)
        return FCurve->XToPixel(v);
    if (!FDiagram->XScale())
        throw EDiagramError(QStringLiteral("Scales not valid"));
    return FDiagram->XScale()->ValueToPixel(v);
}

int TEvaluation::MapAxisY(double v) const
{
    if (FCurve)
        return FCurve->YToPixel(v);
    if (!FDiagram->YScale())
        throw EDiagramError(QStringLiteral("Scales not valid"));
    return FDiagram->YScale()->ValueToPixel(v);
}

int TEvaluation::MapX(double x) const
{
    const TChannel *channel = FCurve ? FCurve->XAxis() : ScaleChannel(FDiagram->XScale());
    return MapAxisX(channel && channel->LogScale() ? LogOrFloor(x) : x);
}

QPen TEvaluation::DrawingPen() const
{
    QPen pen = FCurve && FCurve->YAxis() ? FCurve->YAxis()->Pen() : QPen();
    pen.setColor(FCurve && (FCurve->Style() & cstGrayed) ? kSilver : FColor);
    return pen;
}

void TEvaluation::Paint(QPainter &canvas)
{
    if (!Visible())
        return;
    canvas.setPen(DrawingPen());
    const bool inverting = FCurve && (FCurve->Style() & cstBars);
    if (inverting)
        canvas.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
    Calculate();
    canvas.drawLine(FP1, FP2);
    if (inverting)
        canvas.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool TEvaluation::HitTest(QPoint point, std::function<void()> &editAction)
{
    if (!Visible())
        return false;
    editAction = FEditAction;
    Calculate();
    return SegmentDistance(point, FP1, FP2) < 25;
}

// ---------------------------------------------------------------- inert records

TInertEvaluation::TInertEvaluation(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
    : TEvaluation(record, channels, diagram, nullptr), FTail(record.Tail)
{
    FColorIndex = record.Head.Color;
}

// ---------------------------------------------------------------- list

TEvaluation *TEvaluations::Item(int i) const
{
    return dynamic_cast<TEvaluation *>(FDiagram.Evaluations().Items(i));
}

TEvaluation *LoadEvaluation(const QString &line, const TChannels *channels, TDiagram &diagram)
{
    const TEvaluationRecord r = ParseEvaluationRecord(line);
    TDiagram *d = &diagram;
    switch (r.Head.Kind) {
    case ekTextMark: return new TTextMark(r, channels, d, [d] { StartTextMarkCommand(*d); });
    case ekVertMark: return new TVertMark(r, channels, d, [d] { StartVertMarkCommand(*d); });
    case ekHorzMark: return new THorzMark(r, channels, d, [d] { StartHorzMarkCommand(*d); });
    case ekDistMark: return new TDistMark(r, channels, d);
    case ekXMeanValue: return new TXMeanValue(r, channels, d);
    case ekPeakMeanValue: return new TPeakMeanValue(r, channels, d);
    case ekLineFit: return new TLineFit(r, channels, d);
    case ekLineFitOrigin: return new TLineFitOrigin(r, channels, d);
    case ekXLineFit: return new TXLineFit(r, channels, d);
    case ekPeakSum: return new TPeakSum(r, channels, d);
    case ekKramersFit:
        if (IsKramersRecord(r))
            return new TKramersFit(r, channels, d);
        return new TInertEvaluation(r, channels, d);
    default: return new TInertEvaluation(r, channels, d);
    }
}

std::vector<TDroppedEvaluation> TEvaluations::LoadEvaluations(const QStringList &records, const TChannels *channels)
{
    TDiagramEvaluations &list = FDiagram.Evaluations();
    // Loaded results are no new results: the window's result handling stays out.
    struct TQuiet
    {
        TDiagramEvaluations &List;
        TDiagramEvaluations::TItemEvent Saved;
        explicit TQuiet(TDiagramEvaluations &list) : List(list), Saved(std::move(list.OnInsert))
        {
            list.OnInsert = nullptr;
        }
        ~TQuiet() { List.OnInsert = std::move(Saved); }
    } quiet(list);
    std::vector<TDroppedEvaluation> dropped;
    for (int i = 0; i < records.size(); ++i) {
        try {
            list.Add(LoadEvaluation(records[i], channels, FDiagram));
        } catch (const EZarnError &e) {
            dropped.push_back({i, records[i], e.Message()});
        }
    }
    return dropped;
}

QStringList TEvaluations::StoreEvaluations(const TChannels *channels) const
{
    QStringList records;
    const TDiagramEvaluations &list = FDiagram.Evaluations();
    for (int i = 0; i < list.Count(); ++i)
        if (const auto *e = dynamic_cast<const TEvaluation *>(list.Items(i)))
            records << e->Store(channels);
    return records;
}

// ---------------------------------------------------------------- commands

void SetupEvaluations(TDiagram &diagram)
{
    TDiagram *d = &diagram;
    diagram.TextMarkFactory = [d](TCurve *curve, QPoint point, const TTextMarkData &text) -> TDiagramEvaluation * {
        return new TTextMark(d, curve, point, text, [d] { StartTextMarkCommand(*d); });
    };
}

void StartTextMarkCommand(TDiagram &diagram)
{
    if (!diagram.TextMarkFactory)
        SetupEvaluations(diagram);
    diagram.StartTextMark();
}

void StartVertMarkCommand(TDiagram &diagram)
{
    TDiagram *d = &diagram;
    diagram.StartVerticalMarker([d](TCurve *curve, QPoint point) -> TDiagramEvaluation * {
        return new TVertMark(d, curve, point, [d] { StartVertMarkCommand(*d); });
    });
}

void StartHorzMarkCommand(TDiagram &diagram)
{
    TDiagram *d = &diagram;
    diagram.StartHorizontalMarker([d](TCurve *curve, QPoint point) -> TDiagramEvaluation * {
        return new THorzMark(d, curve, point, [d] { StartHorzMarkCommand(*d); });
    });
}

void StartDistMarkCommand(TDiagram &diagram)
{
    TDiagram *d = &diagram;
    diagram.StartDifference([d](TCurve *curve, QPoint reference, QPoint second) -> TDiagramEvaluation * {
        return new TDistMark(d, curve, reference, second);
    });
}

TEvaluation *MakeRangeEvaluation(int kind, TDiagram *diagram, int first, int last, TCurve *curve, double gateTime)
{
    switch (kind) {
    case ekXMeanValue: return new TXMeanValue(diagram, first, last, curve);
    case ekPeakMeanValue: return new TPeakMeanValue(diagram, first, last, curve);
    case ekLineFit: return new TLineFit(diagram, first, last, curve);
    case ekLineFitOrigin: return new TLineFitOrigin(diagram, first, last, curve);
    case ekXLineFit: return new TXLineFit(diagram, first, last, curve);
    case ekPeakSum: return new TPeakSum(diagram, first, last, curve);
    case ekKramersFit: return new TKramersFit(diagram, first, last, curve, gateTime);
    default: throw EEvaluationError(EvaluationNotValid());
    }
}

void StartRangeEvaluationCommand(TDiagram &diagram, int kind, const TGateTimeSource &gateTime)
{
    TDiagram *d = &diagram;
    diagram.StartRangeEvaluation([d, kind, gateTime](TCurve *curve, int first, int last) -> TDiagramEvaluation * {
        const double dt = gateTime && curve && curve->YAxis() ? gateTime(*curve->YAxis()) : 0;
        return MakeRangeEvaluation(kind, d, first, last, curve, dt);
    });
}
