#pragma once
// Scales beside the diagram and the splitter between the table and the diagram.
//
// A scale shows one channel's range with ticks, numbers and the channel's
// symbol and unit, and owns the mapping between that channel's values and
// pixels that the diagram and its evaluations draw and hit-test with. The
// arithmetic (transform and tick plan) is plain functions on plain structs, so
// that it can be used and tested without a widget; TScale only keeps the state
// and paints.
#include <QColor>
#include <QPen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <functional>

#include "channels/Channels.h"

class QPainter;
class QFontMetrics;

enum TScaleKind { sclTop, sclBottom, sclLeft, sclRight };

inline bool IsHorizontalScaleKind(TScaleKind kind)
{
    return kind == sclTop || kind == sclBottom;
}

// ---------------------------------------------------------------------------
// Arithmetic, usable without a widget
// ---------------------------------------------------------------------------

// What of a channel's range is shown: the range itself, the visible part as
// fractions of it, and the symmetric (polar) mode in which the range is
// mirrored around Min so that Min lies in the middle of the axis.
struct TScaleRange
{
    double Min = 0.0;
    double Max = 100.0;
    double ZoomMin = 0.0;
    double ZoomMax = 1.0;
    bool Symmetric = false;
};

// Value-to-pixel mapping of one axis: pixel = Factor*value + Offset - Scroll.
// Pixels count from the margin of the axis. Factor 0 means there is nothing to
// map (no channel, an empty range, no room); both directions give 0 then.
struct TScaleTransform
{
    double Factor = 0.0; // pixels per value unit; negative on vertical axes
    double Offset = 0.0; // pixels
    double Scroll = 0.0; // pixels, whole numbers (kept as double: a deep zoom scrolls beyond int)

    bool Valid() const { return Factor != 0.0; }
    // Rounded (halves to even) and limited to -32000 ... 32000 so that huge
    // zoom factors never overflow a drawing device's coordinates. A value that
    // is no number maps to 0.
    int ValueToPixel(double value) const;
    double PixelToValue(double pixel) const;
    static constexpr double PixelLimit = 32000.0;
};

// Inline: curves map every point of a series through it.
inline int TScaleTransform::ValueToPixel(double value) const
{
    if (Factor == 0.0)
        return 0;
    const double pixel = Factor * value + Offset - Scroll;
    if (std::isnan(pixel))
        return 0;
    // Halves to even, as nearbyint in the default rounding mode: adding and
    // taking away 1.5 * 2^52 leaves a number below 2^51 rounded to a whole one
    // in the current rounding mode, exactly as rint does, without its call.
    constexpr double Round = 6755399441055744.0;
    const double limited = std::clamp(pixel, -PixelLimit, PixelLimit);
    return static_cast<int>((limited + Round) - Round);
}

// The transform of an axis whose usable length is `usable` pixels (the
// control's extent along the axis minus both margins minus 1). Horizontal axes
// grow to the right, vertical ones upward. The diagram computes its curves'
// transforms with the same function, so that curves, grid and ticks meet.
TScaleTransform ComputeScaleTransform(const TScaleRange &range, bool vertical, int usable);

// Tick plan: ticks at First + i*Minor for i = 0 ... Count (Count < 0: none).
// Every Per-th tick, counted from Phase, is a major (numbered) tick; with
// Per 10 the fifth ones between are mid ticks. Values are in channel units
// (seconds for time scales); on a logarithmic channel they are a linear
// walk whose Position() is the decimal exponent where the tick is drawn.
struct TTickPlan
{
    double First = 0.0;
    double Minor = 0.0;
    double Major = 0.0;
    int Count = -1;
    int Per = 1;
    int Phase = 0;
    bool Log = false;

    bool Empty() const { return Count < 0 || Minor == 0.0; }
    double Value(int i) const { return First + i * Minor; }
    // Where tick i is drawn: its value, or on a logarithmic channel the
    // exponent of its multiple of a power of ten (see LogTickPosition).
    double Position(int i) const;
    bool IsMajor(int i) const { return (Phase + i) % Per == 0; }
    bool IsMid(int i) const { return Per == 10 && (Phase + i) % 10 == 5; }
    // Relative to the range's low end: how far a tick may lie outside the
    // range and still count as inside (a rounded image of a decimal step).
    static constexpr double RangeTolerance = 1e-7;
};

// The channel's settings and the control's size that a tick plan depends on.
struct TTickSettings
{
    double Scale = 25.0;     // the channel's distance between labelled ticks
    double TimeFactor = 1.0; // seconds per display unit of a time scale
    bool Log = false;
    int Extent = 0; // the control's length along the axis in pixels (0: unknown)
};

TTickPlan PlanTicks(const TScaleRange &range, const TTickSettings &settings);

// On a logarithmic channel the plan walks in steps of 0.1 (or 0.01) per
// decade; the tenth steps land on 1, 2, 2, 3 ... 9 times the power of ten
// (the hundredth ones on 1.0, 1.1 ... 9.9). Other steps map to themselves.
double LogTickPosition(double value, double minor);

// ---------------------------------------------------------------------------
// Margins
// ---------------------------------------------------------------------------

// The four pixel margins of a scale. ScrollerAdjust reserves the room of the
// diagram's scroll bar at the right (horizontal) or bottom (vertical) end.
class TScaleMargin
{
public:
    int Left() const { return FLeft; }
    int Right() const { return FRight; }
    int Top() const { return FTop; }
    int Bottom() const { return FBottom; }
    int ScrollerAdjust() const { return FScrollerAdjust; }
    // Negative values become 0. A new value calls OnChange.
    void SetLeft(int value);
    void SetRight(int value);
    void SetTop(int value);
    void SetBottom(int value);
    void SetScrollerAdjust(int value);
    // Copies Left, Right, Top and Bottom (not ScrollerAdjust); one OnChange
    // when anything changed.
    void Assign(const TScaleMargin &other);

    std::function<void(TScaleMargin *sender)> OnChange;

private:
    void Set(int &field, int value);

    int FLeft = 0;
    int FRight = 0;
    int FTop = 0;
    int FBottom = 0;
    int FScrollerAdjust = 0;
};

// ---------------------------------------------------------------------------
// The scale control
// ---------------------------------------------------------------------------

class TScale : public QWidget, public TObject
{
    Q_OBJECT
public:
    explicit TScale(QWidget *parent = nullptr);
    ~TScale() override;

    TScaleKind Kind() const { return FKind; }
    void SetKind(TScaleKind kind);
    bool IsHorizontal() const { return IsHorizontalScaleKind(FKind); }

    // The channel shown. The scale listens to it and follows its range and
    // format; a destroyed channel leaves the scale without one.
    TChannel *Channel() const { return FChannel; }
    void SetChannel(TChannel *channel);

    // The visible part of the channel's range as fractions 0 ... 1 of it.
    double ZoomMin() const { return FZoomMin; }
    double ZoomMax() const { return FZoomMax; }
    void SetZoomMin(double value);
    void SetZoomMax(double value);
    bool Zoomed() const { return FZoomMin > 0.0 || FZoomMax < 1.0; }

    // Mirrored around the channel's Min (the diagram's polar display).
    bool Symmetric() const { return FSymmetric; }
    void SetSymmetric(bool on);

    bool SymbolUnit() const { return FSymbolUnit; }
    void SetSymbolUnit(bool on);
    bool DrawAxis() const { return FDrawAxis; }
    void SetDrawAxis(bool on);
    // Extra pixels between a tick and its number.
    int TextShift() const { return FTextShift; }
    void SetTextShift(int pixels);
    // Tick length; 0 means the height of the text "0" in the drawing font.
    int Length() const { return FLength; }
    void SetLength(int pixels);
    // Pen of the axis and the ticks.
    QPen Pen() const { return FPen; }
    void SetPen(const QPen &pen);

    // Keep the margins aligned with the other scales of the same parent, so
    // that a bottom scale's axis starts exactly where the left scale ends.
    bool AutoMargin() const { return FAutoMargin; }
    void SetAutoMargin(bool on);
    TScaleMargin &Margin() { return FMargin; }
    const TScaleMargin &Margin() const { return FMargin; }

    // Mapping between channel values and pixels, counted from the margin:
    // callers add Margin().Left() (horizontal) or Margin().Top() (vertical).
    // With a logarithmic channel values are decimal exponents.
    int ValueToPixel(double value) const { return FTransform.ValueToPixel(value); }
    double PixelToValue(double pixel) const { return FTransform.PixelToValue(pixel); }
    const TScaleTransform &Transform() const { return FTransform; }
    const TTickPlan &TickPlan() const { return FPlan; }

    // Recomputes transform and tick plan for a scale of this size with the
    // present margins, without telling the listeners. Draw() does it for the
    // size it draws; printing draws at another size and then calls Realign()
    // to return to the control's own size.
    void UpdateTransform(int width, int height);
    void Realign();

    // Draws axis, ticks, numbers and caption onto any painter, in the
    // painter's font (tick length and text spacing follow its metrics).
    // Nothing when there is nothing to map.
    void Draw(QPainter &canvas, int width, int height);
    // The grid lines of this scale across a diagram of width x height, in the
    // diagram's coordinates: major and mid ticks in the painter's pen, the
    // other ticks in minorColor when they are at least 9 pixels apart (white
    // means no minor grid). In symmetric mode the lines are ellipses around
    // the origin, whose other half-axis comes from `other`.
    void DrawGrid(const TScale *other, QPainter &canvas, const QColor &minorColor, int width, int height);

    // The scale's own listeners (the diagram): called with chgFormat after
    // every new tick plan, except while the scale is being dragged, and with
    // chgDestroyed when the scale goes. A null handler unregisters the key.
    void RegisterChangedEvent(TObject *key, TChangedEvent handler);

    // The text under tick i of the present plan (numbers of a logarithmic
    // scale are 10 to the tick's exponent).
    QString TickText(int i) const;

    // Whether a pan drag is running (the diagram holds back incremental
    // drawing meanwhile).
    bool Dragging() const { return FDragging; }

    std::function<void(TScale *sender)> OnResize;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ChannelChanged(TObject *sender, TChangedFlag kind);
    TScaleRange Range() const;
    TTickSettings TickSettings(int width, int height) const;
    // New transform and tick plan for the control's own size, then the
    // listeners hear chgFormat (not while dragging). False when a listener
    // destroyed the scale.
    bool Replan();
    void ResizeHandling();
    void MarginChanged();
    void AdjustMargins(const TScale *leaving);
    void EndDrag(bool dropped);
    double AxisCoordinate(const QPoint &pos) const;

    // Returns where the caption went, which the numbers keep clear of.
    QRect DrawCaption(QPainter &canvas, const QFontMetrics &metrics, int width, int height);

    TScaleKind FKind = sclTop;
    TChannel *FChannel = nullptr;
    double FZoomMin = 0.0;
    double FZoomMax = 1.0;
    bool FSymmetric = false;
    bool FSymbolUnit = false;
    bool FDrawAxis = true;
    int FTextShift = 0;
    int FLength = 0;
    QPen FPen;
    bool FAutoMargin = false;
    TScaleMargin FMargin;

    TScaleTransform FTransform;
    TTickPlan FPlan;
    TChangedList FListeners{this};

    // Pan drag
    bool FDragging = false;
    bool FReverse = false;
    double FDragStart = 0.0;
    double FDragFactor = 0.0;
    double FSavedMin = 0.0;
    double FSavedMax = 0.0;
};

// ---------------------------------------------------------------------------
// The splitter
// ---------------------------------------------------------------------------

enum TBorderKind { borVertical, borHorizontal };

// A bar between two sibling controls that the user drags to share the room
// between them. A vertical bar moves left and right; its neighbours are the
// siblings beside it that span the bar's height, the nearest one to the left
// (before) and to the right (after). A horizontal bar likewise with rows.
class TBorderLine : public QWidget
{
    Q_OBJECT
public:
    explicit TBorderLine(QWidget *parent = nullptr);
    ~TBorderLine() override;

    TBorderKind Kind() const { return FKind; }
    void SetKind(TBorderKind kind);
    // The bar's width (vertical) or height (horizontal); default 8.
    int Size() const { return FSize; }
    void SetSize(int size);
    // The closest the bar may come to the parent's edges.
    int Margin() const { return FMargin; }
    void SetMargin(int margin);
    bool MouseEnabled() const { return FMouseEnabled; }
    void SetMouseEnabled(bool on);
    QColor Color() const { return FColor; }
    void SetColor(const QColor &color);

    // The neighbours found among the parent's controls (null when missing).
    QWidget *Before() const;
    QWidget *After() const;
    // Moves the bar so that it starts at `position` (parent coordinates along
    // its axis, limited by Margin and the other bars) and resizes the
    // neighbours of every bar of the parent to fit. What a mouse release does.
    void MoveTo(int position);
    // Whether the live line is shown (a drag is running).
    bool Tracking() const { return FLine != nullptr; }
    // A grip of dots in the middle of the bar, showing that it can be moved;
    // off by default (the plain groove).
    bool Grip() const { return FGrip; }
    void SetGrip(bool on);
    // Run after the user dragged the bar to a new place, with its start
    // along the axis (so that the place can be kept).
    std::function<void(int position)> OnMoved;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool Vertical() const { return FKind == borVertical; }
    bool FGrip = false;
    void FindNeighbours(QWidget **before, QWidget **after) const;
    int AlongAxis(const QPoint &pos) const;
    void PlaceLine(int offset);
    void ApplyCursor();

    TBorderKind FKind = borVertical;
    int FSize = 8;
    int FMargin = 0;
    bool FMouseEnabled = true;
    QColor FColor;
    QWidget *FLine = nullptr;
};
