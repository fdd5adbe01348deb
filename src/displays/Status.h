#pragma once
// The status and angle display: a small tool window that shows the
// apparatus's live state as a picture of the goniometer (incident beam
// through the entrance slit, the crystal at the target angle, the target arm
// and the sensor arm with its slit) with the two angles and the counting rate,
// and in its upper left corner the tube voltage, the emission current, the
// gate time and the angle step.
//
// The main window creates it at start-up with itself as owner and hands it
// every status record with UpdateState; the picture is redrawn only when one
// of the seven values it shows changed, since records arrive several times a
// second and mostly repeat.
#include "displays/DisplayForm.h"
#include "link/Bragg.h"

#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <array>

class QPainter;
class QPalette;

// Where every part of the picture goes for a client area of a given size and
// the two angles. Pixels of the client area, y downwards.
struct TStatusGeometry
{
    bool Empty = true;  // too low a client area: nothing is drawn
    bool Texts = false; // large enough for texts and wide pens
    QRect Frame;        // the frame rectangle (outline included)
    QRect Inside;       // all drawing after the frame is clipped to this
    int G = 0;          // text unit: character height of the texts
    int PenWidth = 1;   // width of the slit pens (2 with texts)
    int ArmWidth = 1;   // width of the beam and arm pens (4 with texts)
    QPoint P;           // pivot: the crystal's centre
    int AL = 0;         // arm length
    int K = 0;          // crystal thickness, arrowhead length
    QPolygon Crystal;   // four corners; the first two are its surface
    QPoint NormalEnd;   // end of the crystal's normal from P
    QPolygon EntranceSlitTop, EntranceSlitBottom;
    QPoint BeamStart;   // where the incident beam enters the frame
    QPoint StraightEnd; // end of the straight-through line
    QPoint ET;          // end of the target arm
    QPolygon TargetArrow;
    QPoint TargetAngleText; // top left of the target angle text
    QPolygon SensorSlitA, SensorSlitB;
    QPoint ES; // end of the sensor arm
    QPolygon SensorArrow;
    QPoint RateText;        // top left of the counting-rate text
    QPoint SensorAngleText; // top left of the sensor angle text
};

TStatusGeometry StatusGeometry(const QSize &client, double betaT, double betaS);

// The texts of the picture for one record, in the user's number format.
struct TStatusTexts
{
    std::array<QString, 4> Labels; // formula markup: U, I, Δt, Δβ
    std::array<QString, 4> Values; // formula markup: "= 35.0 kV" ...
    QString TargetAngle;           // plain text: "12.3 °"
    QString SensorAngle;
    QString Rate; // plain text: "1234 /s"
};

TStatusTexts StatusTexts(const TBragg &state);

// Draws the whole picture onto a canvas of the given size; the palette gives
// the window colour and the default pen and text colour.
void DrawStatus(QPainter &canvas, const QSize &client, const TBragg &state, const QPalette &palette);

// True when the picture of `a` and `b` is the same: U, I, dt, dBeta, BetaT,
// BetaS (exactly) and R agree.
bool SameStatusPicture(const TBragg &a, const TBragg &b);

class TStatusForm : public TDisplayForm
{
    Q_OBJECT
public:
    explicit TStatusForm(QWidget *owner = nullptr);

    // Takes the record when it changes the picture, and repaints at once when
    // the window is visible. A record that differs only in values the
    // picture does not show is not stored.
    void UpdateState(const TBragg &bragg);

    // The last record that changed the picture; all zero until the first.
    const TBragg &State() const { return FState; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    TBragg FState{};
};
