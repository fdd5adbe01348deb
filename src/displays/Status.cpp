#include "displays/Status.h"

#include "components/MathCtrls.h"
#include "common/NumberText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// The frame keeps this distance from every edge of the client area.
constexpr int FrameMargin = 20;

int Round(double x)
{
    return static_cast<int>(std::lround(x));
}

QPoint RoundPoint(double x, double y)
{
    return {Round(x), Round(y)};
}

// Arrowhead at an arm end E for an arm at the angle with sine s and cosine c:
// a triangle pointing along the arm, k long and 2 * k2 wide.
QPolygon Arrowhead(QPoint e, double s, double c, int k, int k2)
{
    return QPolygon({e, RoundPoint(e.x() - k2 * s, e.y() - k2 * c), RoundPoint(e.x() + k * c, e.y() - k * s),
                     RoundPoint(e.x() + k2 * s, e.y() + k2 * c)});
}

QPen Pen(const QColor &colour, int width)
{
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Plain text with its top left corner at `topLeft`.
void PlainText(QPainter &canvas, QPoint topLeft, const QString &text)
{
    canvas.drawText(topLeft + QPoint(0, canvas.fontMetrics().ascent()), text);
}

} // namespace

TStatusGeometry StatusGeometry(const QSize &client, double betaT, double betaS)
{
    TStatusGeometry g;
    const int FL = FrameMargin, FT = FrameMargin;
    const int FR = client.width() - FrameMargin, FB = client.height() - FrameMargin;
    const int FW = FR - FL, FH = FB - FT;
    if (FH <= 10)
        return g;
    g.Empty = false;
    g.Frame = QRect(FL, FT, FW, FH);
    g.Inside = g.Frame.adjusted(1, 1, -1, -1);

    const int cx = (FL + FR) * 2 / 5;
    const int cy = FT + FH * 3 / 4;
    const int S = std::min(FW * 3 / 5, FH * 3 / 4);
    const int AL = S * 3 / 4;
    const int HC = (FW / 5) / 2;
    const int K = FH / 20;
    const int K2 = K / 2;
    const int G = AL / 10;
    g.P = QPoint(cx, cy);
    g.AL = AL;
    g.K = K;
    g.G = G;
    g.Texts = G >= 8;
    g.PenWidth = g.Texts ? 2 : 1;
    g.ArmWidth = g.Texts ? 4 : 1;

    const double rad = M_PI / 180;
    const double sT = std::sin(betaT * rad), cT = std::cos(betaT * rad);
    const double sS = std::sin(betaS * rad), cS = std::cos(betaS * rad);

    // The crystal's surface lies along the target arm through the pivot; its
    // thickness goes away from the side the beam comes from.
    const double c1x = cx - HC * cT, c1y = cy + HC * sT;
    const double c2x = cx + HC * cT, c2y = cy - HC * sT;
    g.Crystal = QPolygon({RoundPoint(c1x, c1y), RoundPoint(c2x, c2y), RoundPoint(c2x + K * sT, c2y + K * cT),
                          RoundPoint(c1x + K * sT, c1y + K * cT)});
    g.NormalEnd = RoundPoint(cx - AL * sT / 2, cy - AL * cT / 2);

    const int w = g.PenWidth;
    g.EntranceSlitTop = QPolygon({QPoint(FL, cy - G), QPoint(FL + G / 2, cy - G), QPoint(FL + G / 2, cy - 3 * w)});
    g.EntranceSlitBottom = QPolygon({QPoint(FL, cy + G), QPoint(FL + G / 2, cy + G), QPoint(FL + G / 2, cy + 3 * w)});
    g.BeamStart = QPoint(FL, cy);
    g.StraightEnd = QPoint(FR, cy);

    g.ET = RoundPoint(cx + (AL - K) * cT, cy - (AL - K) * sT);
    g.TargetArrow = Arrowhead(g.ET, sT, cT, K, K2);
    g.TargetAngleText = QPoint(Round(cx + AL * cT) + G / 2, Round(cy - AL * sT));

    // The sensor slit's jaws stand across the sensor arm at nine tenths of
    // its length, each bent back towards the sensor.
    const double dx = cx + 0.9 * (AL - K) * cS, dy = cy - 0.9 * (AL - K) * sS;
    const auto jaw = [&](double side) {
        const double nx = side * -sS, ny = side * -cS;
        return QPolygon({RoundPoint(dx + 3 * w * nx, dy + 3 * w * ny), RoundPoint(dx + G * nx, dy + G * ny),
                         RoundPoint(dx + G * nx + G / 2.0 * cS, dy + G * ny - G / 2.0 * sS)});
    };
    g.SensorSlitA = jaw(1);
    g.SensorSlitB = jaw(-1);
    g.ES = RoundPoint(cx + (AL - K) * cS, cy - (AL - K) * sS);
    g.SensorArrow = Arrowhead(g.ES, sS, cS, K, K2);
    const int sx = Round(cx + AL * cS) + G / 2;
    const int sy = Round(cy - AL * sS);
    g.RateText = QPoint(sx, sy - 2 * G);
    g.SensorAngleText = QPoint(sx, sy - G);
    return g;
}

TStatusTexts StatusTexts(const TBragg &state)
{
    // Three significant digits suffice for the tube's values, but angles of
    // the goniometer reach beyond 100 degrees and would lose their decimal,
    // so they keep four.
    TStatusTexts t;
    t.Labels = {QStringLiteral("U"), QStringLiteral("I"), QStringLiteral("&Dt"), QStringLiteral("&D&b")};
    const QString is = QStringLiteral("= ");
    t.Values = {is + FormatFixed(state.U, 1, 3) + QStringLiteral(" kV"),
                is + FormatFixed(state.I, 2, 3) + QStringLiteral(" mA"),
                is + FormatFixed(state.dt, 0, 4) + QStringLiteral(" s"),
                is + FormatFixed(state.dBeta, 1, 3) + QString::fromUtf8(" \u00B0")};
    t.TargetAngle = FormatFixed(state.BetaT, 1, 4) + QString::fromUtf8(" \u00B0");
    t.SensorAngle = FormatFixed(state.BetaS, 1, 4) + QString::fromUtf8(" \u00B0");
    t.Rate = QString::number(state.R) + QStringLiteral(" /s");
    return t;
}

void DrawStatus(QPainter &canvas, const QSize &client, const TBragg &state, const QPalette &palette)
{
    const TStatusGeometry g = StatusGeometry(client, state.BetaT, state.BetaS);
    if (g.Empty)
        return;
    canvas.save();
    const QColor penColour = palette.color(QPalette::WindowText);
    const QColor surface = palette.color(QPalette::Base);
    canvas.setRenderHint(QPainter::Antialiasing, false);
    canvas.setPen(Pen(penColour, 1));
    canvas.setBrush(surface);
    canvas.drawRect(g.Frame.adjusted(0, 0, -1, -1));
    canvas.setClipRect(g.Inside);

    const TStatusTexts texts = StatusTexts(state);
    if (g.Texts) {
        canvas.setFont(DisplayFont(g.G));
        const int tab = canvas.fontMetrics().horizontalAdvance(QStringLiteral("DB "));
        const int pitch = g.G * 5 / 4;
        for (int i = 0; i < 4; ++i) {
            const int y = g.Frame.top() + g.G + i * pitch;
            MathTextOut(canvas, g.Frame.left() + g.G, y, texts.Labels[i]);
            MathTextOut(canvas, g.Frame.left() + tab + g.G, y, texts.Values[i]);
        }
    }

    // Crystal and its normal, in the default pen.
    canvas.setBrush(Qt::black);
    canvas.drawPolygon(g.Crystal);
    canvas.drawLine(g.P, g.NormalEnd);

    canvas.setPen(Pen(Qt::red, g.PenWidth));
    canvas.drawPolyline(g.EntranceSlitTop);
    canvas.drawPolyline(g.EntranceSlitBottom);
    canvas.setPen(Pen(Qt::red, g.ArmWidth));
    canvas.drawLine(g.BeamStart, g.P);
    canvas.setPen(Pen(penColour, 1));
    canvas.drawLine(g.P, g.StraightEnd);

    canvas.setPen(Pen(Qt::blue, g.ArmWidth));
    canvas.drawLine(g.P, g.ET);
    canvas.setPen(Pen(Qt::blue, 1));
    canvas.setBrush(Qt::blue);
    canvas.drawPolygon(g.TargetArrow);
    if (g.Texts)
        PlainText(canvas, g.TargetAngleText, texts.TargetAngle);

    canvas.setPen(Pen(Qt::red, g.PenWidth));
    canvas.drawPolyline(g.SensorSlitA);
    canvas.drawPolyline(g.SensorSlitB);
    canvas.setPen(Pen(Qt::red, g.ArmWidth));
    canvas.drawLine(g.P, g.ES);
    canvas.setPen(Pen(Qt::red, 1));
    canvas.setBrush(Qt::red);
    canvas.drawPolygon(g.SensorArrow);
    if (g.Texts) {
        PlainText(canvas, g.RateText, texts.Rate);
        PlainText(canvas, g.SensorAngleText, texts.SensorAngle);
    }
    canvas.restore();
}

bool SameStatusPicture(const TBragg &a, const TBragg &b)
{
    return a.U == b.U && a.I == b.I && a.dt == b.dt && a.dBeta == b.dBeta && a.BetaT == b.BetaT && a.BetaS == b.BetaS
           && a.R == b.R;
}

TStatusForm::TStatusForm(QWidget *owner) : TDisplayForm(owner, Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("StatusForm"));
    resize(336, 286);
}

void TStatusForm::UpdateState(const TBragg &bragg)
{
    if (SameStatusPicture(bragg, FState))
        return;
    FState = bragg;
    if (isVisible())
        repaint();
}

void TStatusForm::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    DrawStatus(canvas, size(), FState, palette());
}

void TStatusForm::resizeEvent(QResizeEvent *event)
{
    TDisplayForm::resizeEvent(event);
    update();
}
