#pragma once
// The diagram: the plotting area between its y scale (left) and x scale
// (bottom). It draws its curves against the scales, carries the evaluations
// drawn over them, shows the coordinates under the mouse in its status line,
// zooms with scroll bars, and runs the interactive modes in which the user
// clicks rectangles, ranges and points (zoom, marks, differences, ranges for
// evaluations).
//
// The plot is kept in an image: a full repaint redraws it, a value appended
// to a channel draws only the new points into it, and rubber bands, the
// selection ring and other feedback are drawn over it on every paint.
#include "components/Curves.h"
#include "components/Scales.h"
#include "common/ZarnErrors.h"
#include "common/ZoomWindow.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QPen>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class TDiagram;

// Raised when a value pair is mapped to pixels without both scales and their
// channels ("Scales not valid").
class EDiagramError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// What the diagram needs of an evaluation (marks, mean values, fits,
// integrals): the evaluations module derives its classes from this.
class TDiagramEvaluation
{
public:
    virtual ~TDiagramEvaluation() = default;
    // The curve the evaluation was made on, or none.
    virtual TCurve *Curve() const = 0;
    // Draws the evaluation; an evaluation that is not visible draws nothing.
    virtual void Paint(QPainter &canvas) = 0;
    // Whether the pixel point touches the drawn evaluation. editAction
    // receives what a double click runs after it removed the evaluation
    // (placing a new mark of the same kind), or nothing.
    virtual bool HitTest(QPoint point, std::function<void()> &editAction) = 0;
};

// The diagram's evaluations, owned. OnInsert and OnDelete are the diagram's
// OnEvaluationAdded and OnEvaluationRemoved; OnDelete sees the item before it
// is freed.
class TDiagramEvaluations : public TDynaArray<TDiagramEvaluation>
{
public:
    explicit TDiagramEvaluations(TDiagram *diagram) : TDynaArray<TDiagramEvaluation>(true), FDiagram(diagram) {}

    TDiagram *Diagram() const { return FDiagram; }
    // Every change of the list repaints the diagram.
    void Add(TDiagramEvaluation *item) { Insert(Count(), item); }
    void Insert(int i, TDiagramEvaluation *item) override;
    void SetItem(int i, TDiagramEvaluation *item) override;
    void Delete(int i);
    // Removes and frees the item; false when it is not in the list.
    bool Remove(TDiagramEvaluation *item);
    // An evaluation counts as visible for the list's operations when it has
    // no curve or its curve is shown.
    bool IsVisible(const TDiagramEvaluation *item) const;
    int VisibleCount() const;
    // The last visible one, respectively every visible one; both mark the
    // diagram changed and repaint it.
    void DeleteLast();
    void DeleteAll();
    void RemoveForCurve(const TCurve *curve);
    void Clear() override;

private:
    TDiagram *FDiagram;
};

// The text of a text mark and how it is drawn: size 9, 14 or 20 points,
// orientation 0 (horizontal), 1 (rotated up) or -1 (rotated down).
struct TTextMarkData
{
    QString Text;
    int Size = 9;
    int Orientation = 0;
};

// What the modes hand to the evaluation side when they complete. A factory
// returns the new evaluation (appended by the diagram) or nothing; whatever
// it throws is swallowed, the mode has ended already.
using TPointFactory = std::function<TDiagramEvaluation *(TCurve *curve, QPoint point)>;
using TTwoPointFactory = std::function<TDiagramEvaluation *(TCurve *curve, QPoint reference, QPoint second)>;
using TRangeFactory = std::function<TDiagramEvaluation *(TCurve *curve, int first, int last)>;
using TTextMarkFactory = std::function<TDiagramEvaluation *(TCurve *curve, QPoint point, const TTextMarkData &text)>;
// Asks the user for a text mark's text, size and orientation (prefilled);
// true on OK.
using TTextDialog = std::function<bool(TDiagram &diagram, TTextMarkData &text)>;

class TDiagram : public QAbstractScrollArea, public TObject
{
    Q_OBJECT
public:
    // Indices into Strings().
    enum TPrompt {
        strTextCaption = 0,
        strTextLabel = 1,
        strCharacterSize = 2,
        strSmall = 3,
        strMedium = 4,
        strLarge = 5,
        strOrientation = 6,
        strOk = 7,
        strCancel = 8,
        strCoordinates = 9,
        strZoomStart = 10,
        strZoomEnd = 11,
        strRangeStart = 12,
        strRangeEnd = 13,
        strTextPosition = 14,
        strMarker = 15,
        strReference = 16,
        strDifference = 17,
        strCount = 18
    };
    enum TMode { mdNone, mdZoom, mdRange, mdPoint, mdTwoPoint };
    enum TPointKind { pkText = 0, pkVertical = 1, pkHorizontal = 2 };
    enum TRulers { rulOff, rulTopLeft, rulBottomLeft };

    explicit TDiagram(QWidget *parent = nullptr);
    ~TDiagram() override;

    // --- Scales ---
    TScale *XScale() const { return FXScale; }
    void SetXScale(TScale *scale);
    TScale *YScale() const { return FYScale; }
    void SetYScale(TScale *scale);
    TScale *X2Scale() const { return FX2Scale; }
    void SetX2Scale(TScale *scale);
    TScale *Y2Scale() const { return FY2Scale; }
    void SetY2Scale(TScale *scale);

    // --- Published properties ---
    const QStringList &Strings() const { return FStrings; }
    // Missing entries keep their present text.
    void SetStrings(const QStringList &strings);
    const QString &StatusLine() const { return FStatusLine; }
    void SetStatusLine(const QString &text);
    bool Coordinates() const { return FCoordinates; }
    void SetCoordinates(bool on);
    bool Grid() const { return FGrid; }
    void SetGrid(bool on);
    const QPen &GridPen() const { return FGridPen; }
    void SetGridPen(const QPen &pen);
    TCurveStyle Style() const { return FStyle; }
    void SetStyle(TCurveStyle style);
    int LineWidth() const { return FLineWidth; }
    void SetLineWidth(int width);
    bool AutoBarWidth() const { return FAutoBarWidth; }
    void SetAutoBarWidth(bool on);
    double DefaultBarWidth() const { return FDefaultBarWidth; }
    void SetDefaultBarWidth(double width);
    TChannel *PolarChannel() const { return FPolarChannel; }
    void SetPolarChannel(TChannel *channel);
    bool PolarMathDirection() const { return FPolarMathDirection; }
    void SetPolarMathDirection(bool on);
    bool AllowDropValue() const { return FAllowDropValue; }
    void SetAllowDropValue(bool on) { FAllowDropValue = on; }
    bool BitmapCopy() const { return FBitmapCopy; }
    void SetBitmapCopy(bool on) { FBitmapCopy = on; }
    // Set by every change of grid, coordinates, polar settings, zoom,
    // scrolling, rulers and by the curves' setters; the owner clears it after
    // saving and loading.
    bool SettingsChanged() const { return FSettingsChanged; }
    void SetSettingsChanged(bool on) { FSettingsChanged = on; }

    // --- Events ---
    std::function<void(TDiagram *sender)> OnStatusChange;
    std::function<void(TDiagram *sender)> OnZoom;
    std::function<void(TCurve *curve, int index)> OnCurveClick;
    // Called after every drawing of the plot, on the painter used.
    std::function<void(QPainter &canvas)> OnPaintCanvas;
    // The evaluation list's OnInsert and OnDelete.
    TDiagramEvaluations::TItemEvent &OnEvaluationAdded() { return FEvaluations.OnInsert; }
    TDiagramEvaluations::TItemEvent &OnEvaluationRemoved() { return FEvaluations.OnDelete; }
    // Creates the text mark for the text command and for value drops.
    TTextMarkFactory TextMarkFactory;
    // The text dialog of the text command; without one a built-in dialog
    // made from Strings 0 ... 8 asks.
    TTextDialog TextDialog;

    // --- Curves, evaluations ---
    TCurves &Curves() { return FCurves; }
    TDiagramEvaluations &Evaluations() { return FEvaluations; }

    // --- Selected point (the table's current cell) ---
    void SelectPoint(TChannel *channel, int position);
    TCurve *SelectedCurve() const { return FSelectedCurve; }
    int SelectedPosition() const { return FSelectedPosition; }
    bool RingShown() const { return FRingShown; }

    // --- Zoom ---
    void SetZoom(double xMin, double xMax, double yMin, double yMax);
    TZoomWindow Zoom() const { return FZoom; }
    void ZoomOff() { SetZoom(0, 1, 0, 1); }
    // The mouse wheel's arithmetic on a zoom window (fractions 0..1 of the
    // whole range). Scrolling moves the window by `dx`, `dy` of its own
    // width and height and stops at the ends; zooming by `factor` (below 1
    // zooms in) keeps the point at `fx`, `fy` of the window (0 left or
    // bottom, 1 right or top) where it is, and never beyond the whole range.
    static TZoomWindow WheelScrolled(const TZoomWindow &zoom, double dx, double dy);
    static TZoomWindow WheelZoomed(const TZoomWindow &zoom, double fx, double fy, double factor);
    int VirtualWidth() const { return FVirtualWidth; }
    int VirtualHeight() const { return FVirtualHeight; }
    // Pixels the plot is scrolled by (the curves' transforms include them).
    int HorzScroll() const { return FHorzScroll; }
    int VertScroll() const { return FVertScroll; }

    // --- Modes ---
    void StartZoom();
    void StartVerticalMarker(TPointFactory factory);
    void StartHorizontalMarker(TPointFactory factory);
    void StartDifference(TTwoPointFactory factory);
    // Asks for the text (TextDialog), then places it with TextMarkFactory.
    void StartTextMark();
    // Places a text that is already known.
    void StartTextPlacement(const TTextMarkData &text);
    void StartRangeEvaluation(TRangeFactory factory);
    // Ends the running mode as a cancelled click does.
    void CancelMode();
    TMode Mode() const { return FMode; }
    bool ModeActive() const { return FMode != mdNone; }
    TPointKind PointKind() const { return FPointKind; }
    // The size and orientation the next text mark gets.
    const TTextMarkData &TextMark() const { return FText; }
    void SetTextMark(const TTextMarkData &text) { FText = text; }
    // A value dropped at the point becomes a text mark (AllowDropValue).
    bool DropValue(QPoint point, const QString &text);

    // --- Rulers ---
    void SetRulers(TRulers rulers);
    TRulers Rulers() const { return FRulers; }
    void RulersOff() { SetRulers(rulOff); }
    void RulersTopLeft() { SetRulers(rulTopLeft); }
    void RulersBottomLeft() { SetRulers(rulBottomLeft); }

    // --- Mapping for evaluations ---
    // Through XScale and YScale (logarithm and polar mapping as for curves);
    // EDiagramError "Scales not valid" without both scales and channels.
    QPoint ValuePairToPixel(double x, double y) const;
    // Linear values also on logarithmic scales; false without scales.
    bool PixelToValuePair(QPoint point, double &x, double &y) const;
    // The polar display's mapping of (angle in degrees, value) with m the y
    // channel's Min, and its inverse.
    void PolarMap(double angle, double value, double m, double &x, double &y) const;
    void PolarInverse(double x, double y, double m, double &angle, double &value) const;

    // --- Drawing ---
    // Redraws the whole plot now (what a paint does when the plot changed).
    void Redraw();
    // Repaints the whole plot at the next paint.
    void Invalidate();
    // Whether the next paint redraws the whole plot.
    bool RedrawPending() const { return FFullPending; }
    // The plot as last drawn, without the feedback drawn over it.
    const QImage &PlotImage() const { return FImage; }
    // The diagram with its scales onto any painter, for printing: title on
    // top, scales in strips around a plot of the remaining size.
    void Render(QPainter &canvas, int width, const QString &title, int height);
    // The colour of the grid lines between major and mid ticks.
    QColor MinorGridColor() const { return FMinorGridColor; }

    QSize sizeHint() const override { return QSize(400, 300); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The wheel scrolls a zoomed diagram (across when only the x axis is
    // zoomed, or with Shift); Ctrl + wheel zooms around the mouse.
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    // The sound of a zoom rectangle too small to zoom into.
    virtual void Beep();

private:
    struct TRubber
    {
        enum { None, Rect, VLine, HLine, Line } Kind = None;
        QRect Box;
        int Pos = 0;
        QLine Segment;
    };

    static QStringList DefaultStrings();
    // The drawing settings the diagram hands on to every curve.
    template<class T>
    void PassOn(void (TCurve::*set)(T), T value)
    {
        for (TCurve *curve : FCurves)
            if (curve)
                (curve->*set)(value);
    }
    void RegisterScale(TScale *&slot, TScale *scale);
    void ScaleChanged(TScale *scale, TChangedFlag kind);
    void CurvesChanged(TObject *sender, TChangedFlag kind);
    // Drops every reference to a curve that is going or gone.
    void ForgetCurve(const TCurve *curve);
    void ForgetMissingCurves();
    void PolarChannelChanged(TChangedFlag kind);
    void ApplyZoom();
    void UpdateScrollBars();
    void UpdateTransforms(int width, int height);
    void UpdateTransform(TCurve *curve, int width, int height);
    void ClearedPlot();
    void DrawPlot(QPainter &canvas, int width, int height, const QColor &minorColor);
    void DrawIncremental(TCurve *curve);
    QRect ClientRect() const;
    QString CoordinateText(QPoint point) const;
    QString ValueText(TChannel *channel, double value) const;
    TCurve *PointModeCurve() const;
    TCurve *NearestCurve(QPoint point, int from, int &index, TCurve *only = nullptr) const;
    void BeginMode(TMode mode);
    void EndMode(bool restoreStatus);
    void ModeMove(QPoint point);
    void ModeClick(QPoint point);
    // Zooms into the viewport rectangle `box`; with `keepX` / `keepY` that
    // axis keeps its present window. False when the box is too small.
    bool ZoomToBox(const QRect &box, bool keepX = false, bool keepY = false);
    void EndBand();
    void TrackScroll();
    void TimerTick();
    void SetRubber(const TRubber &rubber);
    QSize TextExtent(const TTextMarkData &text) const;
    void AppendEvaluation(const std::function<TDiagramEvaluation *()> &make);
    void Relayout();
    bool RunTextDialog(TTextMarkData &text);
    QPoint SelectedPixel() const;

    TScale *FXScale = nullptr;
    TScale *FYScale = nullptr;
    TScale *FX2Scale = nullptr;
    TScale *FY2Scale = nullptr;

    QStringList FStrings;
    QStringList FDefaultStrings;
    QString FStatusLine;
    bool FCoordinates = false;
    bool FGrid = false;
    QPen FGridPen;
    TCurveStyle FStyle = cstLines;
    int FLineWidth = 1;
    bool FAutoBarWidth = false;
    double FDefaultBarWidth = 1.0;
    TChannel *FPolarChannel = nullptr;
    bool FPolarMathDirection = true;
    bool FAllowDropValue = true;
    bool FBitmapCopy = false;
    bool FSettingsChanged = false;
    QColor FMinorGridColor;

    TCurves FCurves;
    TDiagramEvaluations FEvaluations{this};

    TZoomWindow FZoom;
    int FVirtualWidth = 0;
    int FVirtualHeight = 0;
    int FHorzScroll = 0;
    int FVertScroll = 0;
    int FRelayoutDepth = 0;
    bool FSettingScroll = false;

    TCurve *FSelectedCurve = nullptr;
    int FSelectedPosition = -1;
    bool FRingShown = false;

    // interactive state
    TMode FMode = mdNone;
    int FModeStep = 0;
    TPointKind FPointKind = pkText;
    TPointFactory FPointFactory;
    TTwoPointFactory FTwoPointFactory;
    TRangeFactory FRangeFactory;
    TCurve *FModeCurve = nullptr;
    QPoint FFirstPoint;
    int FFirstPosition = -1;
    int FLastPosition = -1;
    QString FSavedStatus;
    TTextMarkData FText;
    TTextMarkData FPlacedText;
    TRubber FRubber;
    bool FMouseInside = false;
    bool FPressInMode = false;
    bool FSkipRelease = false;
    bool FClickChangedSelection = false;
    TCurve *FPrevSelectedCurve = nullptr;
    int FPrevSelectedPosition = -1;
    bool FPrevRingShown = false;
    bool FTracking = false;
    // A left drag with no mode active: armed at the press, a rubber band
    // once the mouse has moved the drag distance, a zoom at the release.
    bool FBandArmed = false;
    bool FBanding = false;
    // The band was dropped (Esc, another button): the release does nothing.
    bool FBandDropped = false;
    QPoint FBandStart;
    QPoint FTrackPoint;
    QTimer FTrackTimer;
    QTimer FTimer;

    TRulers FRulers = rulBottomLeft;
    int FSavedXScaleHeight = 0;
    int FSavedYScaleWidth = 0;

    QImage FImage;
    bool FFullPending = true;
    bool FDrawing = false;
    bool FRedrawAgain = false;
};

// Lays out a diagram between its scales the way the main window's form
// aligns them: the x scale across the whole width at the bottom (or top),
// the y scale at the left of the rest, the diagram in what remains.
class TDiagramPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TDiagramPanel(QWidget *parent = nullptr);
    TDiagram *Diagram() const { return FDiagram; }
    TScale *XScale() const { return FXScale; }
    TScale *YScale() const { return FYScale; }
    void Arrange();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TScale *FXScale;
    TScale *FYScale;
    TDiagram *FDiagram;
};
