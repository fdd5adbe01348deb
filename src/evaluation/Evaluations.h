#pragma once
// The evaluations drawn into the diagram: text, vertical and horizontal lines,
// difference lines, the K-edge, the peak centre, straight-line fits and the
// peak sum. Each is computed once, when the user makes it (or read from a
// file); afterwards only its pixels follow the diagram. The diagram owns them
// in its evaluation list (TDiagramEvaluations); TEvaluations adds what the
// files need to that list.
//
// The numbers come from EvaluationMath (no diagram needed there) and the file
// records from EvaluationRecords; this header is what callers include.
#include "components/Diagrams.h"
#include "evaluation_core/EvaluationMath.h"
#include "evaluation_core/EvaluationRecords.h"
#include "evaluation_core/KramersFit.h"

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QSize>
#include <QStringList>

#include <algorithm>
#include <functional>
#include <limits>
#include <vector>

class TChannels;

// Integer distance² of p from the segment a-b as the hit tests use it.
qint64 SegmentDistance(QPoint p, QPoint a, QPoint b);

class TEvaluation : public TDiagramEvaluation
{
public:
    using TEditAction = std::function<void()>;

    TDiagram *Diagram() const { return FDiagram; }
    TCurve *Curve() const override { return FCurve; }
    const TEditAction &EditAction() const { return FEditAction; }
    QColor Color() const { return FColor; }
    TChannel *XChannel() const { return FXChannel; }
    TChannel *YChannel() const { return FYChannel; }
    QPoint P1() const { return FP1; }
    QPoint P2() const { return FP2; }
    int Kind() const { return FKind; }
    // The result as it was put into the status line and onto the clipboard
    // when the evaluation was made (empty for loaded ones and plain marks).
    const QString &StatusLine() const { return FStatusText; }
    const QString &ClipboardText() const { return FClipboardText; }

    // Recomputes the pixel geometry from the stored values.
    virtual void Calculate() {}
    // The record line: head and own fields. Channel indices refer to
    // `channels`; without a list both are written as -1.
    QString Store(const TChannels *channels) const;
    void Paint(QPainter &canvas) override;
    bool HitTest(QPoint point, std::function<void()> &editAction) override;
    // Drawn and hit only while its curve is shown, or, without a curve, while
    // the diagram's scales show the channels it was made on.
    bool Visible() const;

protected:
    // Base initialisation of an evaluation being made.
    TEvaluation(int kind, TDiagram *diagram, TCurve *curve, TEditAction editAction);
    // The common head of a record being read.
    TEvaluation(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram, TEditAction editAction);

    virtual QString StoreTail() const = 0;
    // The palette index the record carries.
    virtual int ColorIndex() const;
    // The colour of the measurement series that holds the row.
    void UseSeriesColor(int row);
    // Shows a result: live coordinates off, status line, clipboard.
    void Present(const QString &statusLine, const QString &clipboard);
    // Data values to pixels through the curve, or the diagram's scales.
    QPoint MapPoint(double x, double y) const;
    // An axis coordinate (a logarithm on logarithmic axes) to a pixel.
    int MapAxisX(double v) const;
    int MapAxisY(double v) const;
    // A data value of the x axis to a pixel.
    int MapX(double x) const;
    // The pen the base drawing and the polygons use.
    QPen DrawingPen() const;

    TDiagram *FDiagram;
    TCurve *FCurve;
    TEditAction FEditAction;
    QColor FColor;
    TChannel *FXChannel = nullptr;
    TChannel *FYChannel = nullptr;
    QPoint FP1, FP2;
    int FKind;
    QString FStatusText;
    QString FClipboardText;
};

// --- Marks ---

class TTextMark : public TEvaluation
{
public:
    TTextMark(TDiagram *diagram, TCurve *curve, QPoint point, const TTextMarkData &text, TEditAction editAction);
    TTextMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram, TEditAction editAction);
    const QString &Text() const { return FText; }
    int FontSize() const { return FFontSize; }
    int Orientation() const { return FOrientation; }
    double X() const { return FX; }
    double Y() const { return FY; }
    QSize TextExtent() const { return FTextExtent; }
    void Calculate() override;
    void Paint(QPainter &canvas) override;
    bool HitTest(QPoint point, std::function<void()> &editAction) override;

protected:
    QString StoreTail() const override;

private:
    QString FText;
    int FFontSize = 9;
    int FOrientation = 0;
    double FX = 0, FY = 0;
    QSize FTextExtent{0, 0};
};

// A full-height vertical line at an x axis coordinate.
class TVertMark : public TEvaluation
{
public:
    TVertMark(TDiagram *diagram, TCurve *curve, QPoint point, TEditAction editAction);
    TVertMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram, TEditAction editAction);
    double Position() const { return FPosition; }
    void Calculate() override;

protected:
    QString StoreTail() const override;
    double FPosition = 0;
};

// A full-width horizontal line at a y axis coordinate.
class THorzMark : public TEvaluation
{
public:
    THorzMark(TDiagram *diagram, TCurve *curve, QPoint point, TEditAction editAction);
    THorzMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram, TEditAction editAction);
    double Position() const { return FPosition; }
    void Calculate() override;

protected:
    QString StoreTail() const override;
    double FPosition = 0;
};

// The line from a reference point to a second one (both in data values).
class TDistMark : public TEvaluation
{
public:
    TDistMark(TDiagram *diagram, TCurve *curve, QPoint reference, QPoint second);
    TDistMark(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
    double X1() const { return FX1; }
    double Y1() const { return FY1; }
    double X2() const { return FX2; }
    double Y2() const { return FY2; }
    void Calculate() override;

protected:
    QString StoreTail() const override;

private:
    double FX1 = 0, FY1 = 0, FX2 = 0, FY2 = 0;
};

// --- Mean values ---

// The K-edge: mean x of a range, drawn as a full-height line.
class TXMeanValue : public TEvaluation
{
public:
    TXMeanValue(TDiagram *diagram, int first, int last, TCurve *curve);
    TXMeanValue(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
    double Mean() const { return FMean; }
    // The rows the mean was made of; -1 for one read from a file.
    int FirstRow() const { return FFirst; }
    int LastRow() const { return FLast; }
    void Calculate() override;

protected:
    TXMeanValue(int kind, TDiagram *diagram, TCurve *curve);
    QString StoreTail() const override;
    double FMean = 0;
    int FFirst = -1, FLast = -1;
};

class TPMeanValue : public TXMeanValue
{
public:
    double Sigma() const { return FSigma; }

protected:
    using TXMeanValue::TXMeanValue;
    QString StoreTail() const override;
    double FSigma = 0;
};

// The peak centre above the straight line through the range's ends.
class TPeakMeanValue : public TPMeanValue
{
public:
    TPeakMeanValue(TDiagram *diagram, int first, int last, TCurve *curve);
    TPeakMeanValue(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
};

// --- Line fits ---

class TLineFits : public TEvaluation
{
public:
    double Slope() const { return FSlope; }
    double Intercept() const { return FIntercept; }
    // Their standard errors from the scatter of the points (LineFitErrors);
    // NaN for loaded fits, whose points are not known, and for too few points.
    double SlopeError() const { return FSlopeError; }
    double InterceptError() const { return FInterceptError; }
    // The segment spans the channel range, clipped to the other channel's.
    void Calculate() override;
    // The rows the fit was made on, lowest first; -1 for loaded fits, whose
    // rows are not known.
    int FirstRow() const { return std::min(FFirst, FLast); }
    int LastRow() const { return std::max(FFirst, FLast); }
    // Fits the same rows again when their values changed since: the line,
    // the errors and the result texts follow the table (the status line and
    // the clipboard are left to the caller). False when nothing changed or
    // the rows are not known; raises EEvaluationError when the rows no
    // longer give a line.
    bool Refit();

protected:
    TLineFits(int kind, TDiagram *diagram, int first, int last, TCurve *curve);
    TLineFits(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
    QString StoreTail() const override;
    double FSlope = 0;
    double FIntercept = 0;
    double FSlopeError = std::numeric_limits<double>::quiet_NaN();
    double FInterceptError = std::numeric_limits<double>::quiet_NaN();
    int FFirst = -1;
    int FLast = -1;
};

// y = A*x + B
class TLineFit : public TLineFits
{
public:
    TLineFit(TDiagram *diagram, int first, int last, TCurve *curve) : TLineFits(ekLineFit, diagram, first, last, curve)
    {}
    TLineFit(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
        : TLineFits(record, channels, diagram)
    {}
};

// y = A*x
class TLineFitOrigin : public TLineFits
{
public:
    TLineFitOrigin(TDiagram *diagram, int first, int last, TCurve *curve)
        : TLineFits(ekLineFitOrigin, diagram, first, last, curve)
    {}
    TLineFitOrigin(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
        : TLineFits(record, channels, diagram)
    {}
};

// x = A*y + B: the Bragg and Moseley tabs, where the x intercept is the result.
class TXLineFit : public TLineFits
{
public:
    TXLineFit(TDiagram *diagram, int first, int last, TCurve *curve)
        : TLineFits(ekXLineFit, diagram, first, last, curve)
    {}
    TXLineFit(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram)
        : TLineFits(record, channels, diagram)
    {}
};

// --- Integrals ---

class TIntegrals : public TEvaluation
{
public:
    int FirstRow() const { return FFirstRow; }
    int LastRow() const { return FLastRow; }

protected:
    TIntegrals(int kind, TDiagram *diagram, int first, int last, TCurve *curve);
    TIntegrals(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
    QString StoreTail() const override;
    int FFirstRow = 0;
    int FLastRow = 0;
};

// The peak above the chord from its first to its last point, filled. Only
// the delete commands remove it: a double click never hits it.
class TPeakSum : public TIntegrals
{
public:
    TPeakSum(TDiagram *diagram, int first, int last, TCurve *curve);
    TPeakSum(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
    void Paint(QPainter &canvas) override;
    bool HitTest(QPoint, std::function<void()> &) override { return false; }
};

// --- Kramers edge ---

// The kind code the Kramers edge fit is made and stored under (see
// TKramersRecord): its records are free-formula-fit records.
inline constexpr int ekKramersFit = ekFreeFit;

// The short-wavelength limit by a fit of Kramers' law over the range, drawn
// as the fitted curve over the range.
class TKramersFit : public TEvaluation
{
public:
    // gateTime: of the scan behind the curve's rates (0 unknown).
    TKramersFit(TDiagram *diagram, int first, int last, TCurve *curve, double gateTime);
    TKramersFit(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
    // In the axis quantity.
    double Edge() const { return FEdge; }
    double EdgeError() const { return FEdgeError; }
    TKramersAxis Axis() const { return FAxis; }
    // In the fit variable of the axis.
    const TKramersParameters &Parameters() const { return FParameters; }
    void Calculate() override;
    void Paint(QPainter &canvas) override;
    bool HitTest(QPoint point, std::function<void()> &editAction) override;

protected:
    QString StoreTail() const override;

private:
    double FEdge = 0, FEdgeError = 0;
    TKramersAxis FAxis = kaWavelength;
    TKramersParameters FParameters;
    double FXFrom = 0, FXTo = 0;
    QPolygon FPolyline;
};

// A record of a kind that no command here makes: kept as it was read, drawn
// as nothing, written back unchanged.
class TInertEvaluation : public TEvaluation
{
public:
    TInertEvaluation(const TEvaluationRecord &record, const TChannels *channels, TDiagram *diagram);
    void Paint(QPainter &) override {}
    bool HitTest(QPoint, std::function<void()> &) override { return false; }

protected:
    QString StoreTail() const override { return FTail; }
    // As it stood, also one outside the palette.
    int ColorIndex() const override { return FColorIndex; }

private:
    QString FTail;
    int FColorIndex;
};

// --- The list and the files ---

// A record that could not be read, and why.
struct TDroppedEvaluation
{
    int Index; // 0-based position in the evaluation block
    QString Record;
    QString Reason;
};

// The file side of the diagram's evaluation list, over that list.
class TEvaluations
{
public:
    explicit TEvaluations(TDiagram &diagram) : FDiagram(diagram) {}

    // Appends the evaluations of the records (OnEvaluationAdded stays quiet);
    // a record that cannot be read drops only itself and is reported.
    std::vector<TDroppedEvaluation> LoadEvaluations(const QStringList &records, const TChannels *channels);
    // The records of every evaluation in list order.
    QStringList StoreEvaluations(const TChannels *channels) const;

    void DeleteLast() { FDiagram.Evaluations().DeleteLast(); }
    void DeleteAll() { FDiagram.Evaluations().DeleteAll(); }
    int VisibleCount() const { return FDiagram.Evaluations().VisibleCount(); }
    void RemoveForCurve(const TCurve *curve) { FDiagram.Evaluations().RemoveForCurve(curve); }
    int Count() const { return FDiagram.Evaluations().Count(); }
    TEvaluation *Item(int i) const;

private:
    TDiagram &FDiagram;
};

// The evaluation made from a record (the kind's Load constructor); raises
// EEvaluationRecordError for a record that cannot be read.
TEvaluation *LoadEvaluation(const QString &record, const TChannels *channels, TDiagram &diagram);

// --- Commands ---
// What the diagram's commands start: each runs the diagram's mode, and the
// mode's end makes the evaluation and appends it.

// Lets the diagram make text marks (the text command and value drops).
void SetupEvaluations(TDiagram &diagram);
void StartTextMarkCommand(TDiagram &diagram);
void StartVertMarkCommand(TDiagram &diagram);
void StartHorzMarkCommand(TDiagram &diagram);
void StartDistMarkCommand(TDiagram &diagram);
// ekXMeanValue, ekPeakMeanValue, ekLineFit, ekLineFitOrigin, ekXLineFit, ekPeakSum,
// ekKramersFit.
// `gateTime` gives the gate time of a curve's rates to the fits that weight
// by counts (none: unknown).
void StartRangeEvaluationCommand(TDiagram &diagram, int kind, const TGateTimeSource &gateTime = {});
// The range evaluation of that kind, computed; raises EEvaluationError.
TEvaluation *MakeRangeEvaluation(int kind, TDiagram *diagram, int first, int last, TCurve *curve, double gateTime = 0);
