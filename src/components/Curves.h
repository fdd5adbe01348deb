#pragma once
// One plotted series of the diagram: an x channel paired with a y channel,
// drawn as dots, bars, marks, straight or smoothed lines, and hit-tested for
// the diagram's clicks. The diagram owns its curves in a TCurves list.
#include "channels/Channels.h"
#include "components/Scales.h"

#include <QColor>
#include <QFlags>
#include <QImage>
#include <QPoint>
#include <QPolygon>

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TCurve;
class TDiagram;

enum TCurveStyleFlag : quint16 {
    cstDots = 0x0001,
    cstBars = 0x0002,
    cstSquares = 0x0004,
    cstTriangles = 0x0008,
    cstCircles = 0x0010,
    cstDiamonds = 0x0020,
    cstAutoMarks = 0x0040,
    cstLines = 0x0080,
    cstBezier = 0x0100,
    cstAkima = 0x0200,
    cstAxes = 0x0400,
    cstGrayed = 0x0800,
    cstRainbow = 0x1000,
};
Q_DECLARE_FLAGS(TCurveStyle, TCurveStyleFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TCurveStyle)


// The colour of light of the given wavelength in nm (400 ... 800), as the
// rainbow band below a spectrum shows it.
QColor SpectralColor(double nm);

// Streams pixel points of one connected run into polyline vertices: straight,
// Catmull-Rom or Akima. Segments are emitted as soon as the neighbours they
// need are known; Finish emits the provisional tail so that a live curve is
// drawn to its newest point, and the next Add redraws that tail properly.
class TLineBuilder
{
public:
    enum TKind { Straight, CatmullRom, Akima };
    explicit TLineBuilder(TKind kind = Straight) : FKind(kind) {}

    void SetKind(TKind kind)
    {
        if (kind != FKind) {
            FKind = kind;
            Reset();
        }
    }
    TKind Kind() const { return FKind; }
    void Reset()
    {
        FPoints.clear();
        FCount = 0;
    }
    bool Empty() const { return FCount == 0; }
    // Appends one point; the polyline pieces that became final are written to out
    // (each piece starts with a point already drawn, so pieces join).
    void Add(QPoint p, std::vector<QPolygon> &out);
    // Straight lines only: Add for n points in a row.
    void AddStraight(const QPoint *p, int n, std::vector<QPolygon> &out);
    // The pieces that the known points allow but that later points may change.
    void Finish(std::vector<QPolygon> &out) const;

private:
    void CatmullMiddle(QPoint p0, QPoint p1, QPoint p2, QPoint p3, QPolygon &out) const;
    void CatmullEnd(QPoint a, QPoint b, QPoint c, bool reverse, QPolygon &out) const;
    void AkimaSegment(const QPoint *w, QPolygon &out) const; // w[0..5], segment w[2]-w[3]
    void AkimaTail(std::vector<QPolygon> &out, bool final) const;

    TKind FKind;
    std::vector<QPoint> FPoints; // the last few points of the run
    int FCount = 0;              // points in the run so far
};

// Where a curve is drawn: the transforms of both axes (scroll included) and
// what the diagram's settings add to them. The diagram hands it over on
// resize, on zoom and before rendering; a curve drawn without a diagram keeps
// the default (Cartesian, the axes crossing on its own x channel).
struct TCurveView
{
    TScaleTransform X, Y;
    // Values are (angle in degrees, radius) pairs around the y channel's minimum.
    bool Polar = false;
    // Angles counted counter-clockwise from the x axis; else clockwise from the y axis.
    bool PolarMathDirection = true;
    // The channel of the diagram's x scale, along which the coordinate axes run.
    const TChannel *XChannel = nullptr;
};

// The polar map: angle (degrees) and value around the centre m to a Cartesian
// pair. A radius below zero counts as zero unless the centre is 0.
void PolarMap(double angle, double value, double m, bool mathDirection, double &x, double &y);

class TCurve : public TObject
{
public:
    explicit TCurve(TDiagram *diagram = nullptr);
    // A curve of the diagram over these channels, drawn the way the
    // diagram's Style, LineWidth and bar settings say.
    TCurve(TDiagram *diagram, TChannel *yAxis, TChannel *xAxis);
    ~TCurve() override;
    TCurve(const TCurve &) = delete;
    TCurve &operator=(const TCurve &) = delete;

    // Set by the owning TCurves; Sender is the curve.
    TChangedEvent OnChange;

    TDiagram *Diagram() const { return FDiagram; }
    void SetDiagram(TDiagram *diagram) { FDiagram = diagram; }

    TChannel *XAxis() const { return FXAxis; }
    void SetXAxis(TChannel *channel);
    TChannel *YAxis() const { return FYAxis; }
    void SetYAxis(TChannel *channel);
    int LineWidth() const;
    void SetLineWidth(int width);
    TCurveStyle Style() const { return FStyle; }
    void SetStyle(TCurveStyle style);
    // Every value drawn as a marker whatever the style says (the few
    // measured points of a table, under the line fitted to them).
    bool MarkPoints() const { return FMarkPoints; }
    void SetMarkPoints(bool on);
    bool AutoBarWidth() const { return FAutoBarWidth; }
    void SetAutoBarWidth(bool on);
    double DefaultBarWidth() const { return FDefaultBarWidth; }
    void SetDefaultBarWidth(double width);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);
    // Min-max decimation of lines with far more points than pixel columns
    // (on by default; off draws every point, for comparison).
    bool MinMaxDecimation() const { return FMinMaxDecimation; }
    void SetMinMaxDecimation(bool on) { FMinMaxDecimation = on; }

    void Assign(const TCurve &other);

    // Transforms (scroll included); the diagram sets them on resize, on
    // zoom and before rendering.
    void SetTransform(const TScaleTransform &x, const TScaleTransform &y)
    {
        FView.X = x;
        FView.Y = y;
    }
    void SetView(const TCurveView &view) { FView = view; }
    const TCurveView &View() const { return FView; }
    const TScaleTransform &XTransform() const { return FView.X; }
    const TScaleTransform &YTransform() const { return FView.Y; }
    int XToPixel(double x) const;
    int YToPixel(double y) const;
    double PixelToX(int p) const;
    double PixelToY(int p) const;
    // A data pair with logarithm and polar mapping applied.
    QPoint PointToPixel(double x, double y) const;

    // Full drawing restarts at position 0; incremental drawing continues
    // from where the last drawing stopped.
    void Draw(QPainter &canvas, bool incremental);
    // Redraws the previous highlight in the normal colour, then positions
    // min(first, last) ... max(first, last) in cyan; first < 0 only clears.
    void Highlight(QPainter &canvas, int first, int last);
    bool HighlightShown() const { return FHighlightShown; }
    int HighlightFirst() const { return FHighlightFirst; }
    int HighlightLast() const { return FHighlightLast; }
    // Forget the highlight without drawing (the plot was cleared).
    void ForgetHighlight() { FHighlightShown = false; }

    bool HitTest(QPoint q, int from, int &bestIndex, qint64 &bestDistance) const;
    double AutomaticBarWidth() const;
    double LastBarWidth() const { return FLastBarWidth; }
    // The colour in which the series holding row is drawn (starting colour c).
    QColor SeriesColor(int row, QColor c) const;
    // The next position that incremental drawing starts at.
    int NextPosition() const { return FNext; }

    bool CanDraw() const { return FVisible && FXAxis && FYAxis; }

private:
    struct TPass;
    void ChannelChanged(TChannel *channel, TChangedFlag kind);
    void SetAxis(TChannel *&axis, TChannel *other, TChannel *channel);
    // Stores a new value of a published property, marks the diagram and
    // announces the new format.
    template<class T>
    void Change(T &field, const T &value)
    {
        if (field == value)
            return;
        field = value;
        MarkDiagram();
        Notify(chgFormat);
    }
    QPen DrawingPen() const;
    void Notify(TChangedFlag kind);
    void MarkDiagram();
    bool Polar() const;
    void DrawAxes(QPainter &canvas);
    // Draws positions from ... to - 1; returns the position after the last one drawn.
    void DrawRange(QPainter &canvas, int from, int to, QColor color, bool keepState, bool fixedColor);

    TDiagram *FDiagram;
    TChannel *FXAxis = nullptr;
    TChannel *FYAxis = nullptr;
    TCurveStyle FStyle = cstLines;
    TCurveStyle FAskedStyle = cstLines; // as set, before MarkPoints
    bool FMarkPoints = false;
    bool FAutoBarWidth = false;
    double FDefaultBarWidth = 1.0;
    bool FVisible = true;
    bool FMinMaxDecimation = true;
    TCurveView FView;

    // incremental drawing state
    int FNext = 0;
    QColor FColor;
    bool FHadX = false;
    int FRainbowX = INT_MIN;
    TLineBuilder FLine;
    // What the provisional end of a spline covers in the plot image.
    QImage FTailPatch;
    QPoint FTailOrigin;

    int FHighlightFirst = -1;
    int FHighlightLast = -1;
    bool FHighlightShown = false;
    double FLastBarWidth = 0;
};

// The diagram's owning curve list; it forwards every curve's change with the
// curve as Sender.
class TCurves : public TDynaArray<TCurve>
{
public:
    TCurves() : TDynaArray<TCurve>(true) {}
    ~TCurves() override;

    // Sender is the curve that changed, or the list itself.
    TChangedEvent OnChange;

    TCurve *Curve(int i) const { return Items(i); }
    // Replaces slot i, appends when i >= Count, removes the slot for null.
    void SetCurve(int i, TCurve *curve);
    void Add(TCurve *curve) { SetCurve(Count(), curve); }
    void SetItem(int i, TCurve *curve) override { SetCurve(i, curve); }
    void Insert(int i, TCurve *curve) override;
    void Clear() override;

    // Changes of the list between these announce themselves once, at the
    // end (the curves' own changes are passed on as they come).
    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate();

private:
    void Forward(TObject *sender, TChangedFlag kind);
    void Announce(TChangedFlag kind);

    int FUpdateCount = 0;
    bool FChangedInUpdate = false;
};
