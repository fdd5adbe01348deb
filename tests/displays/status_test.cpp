// The status and angle display: where the picture's parts go for given
// angles, what it draws in the large and the small mode, its texts, and that
// it repaints only when a value it shows changed.
#include "common/NumberText.h"
#include "displays/Status.h"
#include "support/DisplayTesting.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <cmath>

namespace {

constexpr double Rad = M_PI / 180;

// Direction of the vector from a to b in degrees, counter-clockwise from the
// positive x axis with y growing upwards as on paper.
double Direction(QPoint a, QPoint b)
{
    return std::atan2(double(a.y() - b.y()), double(b.x() - a.x())) / Rad;
}

double Length(QPoint a, QPoint b)
{
    return std::hypot(double(b.x() - a.x()), double(b.y() - a.y()));
}

double AngleDifference(double a, double b)
{
    return std::remainder(a - b, 360.0);
}

TBragg Record(double betaT, double betaS)
{
    TBragg b;
    b.U = 35;
    b.I = 1;
    b.dt = 1;
    b.dBeta = 0.1;
    b.BetaT = betaT;
    b.BetaS = betaS;
    b.R = 1234;
    return b;
}

QPalette TestPalette()
{
    QPalette p;
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::WindowText, Qt::black);
    return p;
}

QImage Render(const QSize &size, const TBragg &state)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::gray);
    QPainter canvas(&image);
    DrawStatus(canvas, size, state, TestPalette());
    return image;
}

bool Reddish(QRgb c)
{
    return qRed(c) > 200 && qGreen(c) < 60 && qBlue(c) < 60;
}

bool Bluish(QRgb c)
{
    return qBlue(c) > 200 && qRed(c) < 60 && qGreen(c) < 60;
}

bool Dark(QRgb c)
{
    return qRed(c) < 60 && qGreen(c) < 60 && qBlue(c) < 60;
}

// Pixels in a rectangle that are neither the frame's white inside nor the
// grey outside.
int InkIn(const QImage &image, const QRect &area)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            if (c != qRgb(255, 255, 255) && c != QColor(Qt::gray).rgb())
                ++ink;
        }
    return ink;
}

} // namespace

TEST(StatusGeometry, DefaultWindowSize)
{
    // 336 x 286: frame 20..316 x 20..266, pivot at two fifths across and
    // three quarters down, arm length from the smaller of the two spans.
    const TStatusGeometry g = StatusGeometry({336, 286}, 0, 0);
    ASSERT_FALSE(g.Empty);
    EXPECT_EQ(g.Frame, QRect(20, 20, 296, 246));
    EXPECT_EQ(g.Inside, QRect(21, 21, 294, 244));
    EXPECT_EQ(g.P, QPoint(134, 204));
    EXPECT_EQ(g.AL, 132);
    EXPECT_EQ(g.K, 12);
    EXPECT_EQ(g.G, 13);
    EXPECT_TRUE(g.Texts);
    EXPECT_EQ(g.PenWidth, 2);
    EXPECT_EQ(g.ArmWidth, 4);
    EXPECT_EQ(g.BeamStart, QPoint(20, 204));
    EXPECT_EQ(g.StraightEnd, QPoint(316, 204));
}

struct AngleCase
{
    QSize Client;
    double BetaT, BetaS;
};

class StatusAngles : public ::testing::TestWithParam<AngleCase>
{};

TEST_P(StatusAngles, ArmsAndCrystalFollowTheAngles)
{
    const AngleCase c = GetParam();
    const TStatusGeometry g = StatusGeometry(c.Client, c.BetaT, c.BetaS);
    ASSERT_FALSE(g.Empty);
    const double arm = g.AL - g.K;
    // One pixel of rounding at the arm's end is at most this many degrees.
    const double tolerance = 1 / arm / Rad + 0.01;

    EXPECT_NEAR(Length(g.P, g.ET), arm, 1);
    EXPECT_NEAR(AngleDifference(Direction(g.P, g.ET), c.BetaT), 0, tolerance);
    EXPECT_NEAR(Length(g.P, g.ES), arm, 1);
    EXPECT_NEAR(AngleDifference(Direction(g.P, g.ES), c.BetaS), 0, tolerance);

    // The crystal's surface runs through the pivot along the target arm; its
    // thickness lies on the side away from the normal, which stands at right
    // angles to the surface.
    ASSERT_EQ(g.Crystal.size(), 4);
    const QPoint c1 = g.Crystal[0], c2 = g.Crystal[1], c4 = g.Crystal[3];
    EXPECT_NEAR(AngleDifference(Direction(c1, c2), c.BetaT), 0, 3);
    EXPECT_NEAR((c1 + c2).x() / 2.0, g.P.x(), 1);
    EXPECT_NEAR((c1 + c2).y() / 2.0, g.P.y(), 1);
    EXPECT_NEAR(AngleDifference(Direction(c1, c4), c.BetaT - 90), 0, 8);
    EXPECT_NEAR(AngleDifference(Direction(g.P, g.NormalEnd), c.BetaT + 90), 0, 2);
    EXPECT_NEAR(Length(g.P, g.NormalEnd), g.AL / 2.0, 1);

    // The arrowheads point outwards along their arms.
    EXPECT_NEAR(AngleDifference(Direction(g.ET, g.TargetArrow[2]), c.BetaT), 0, 8);
    EXPECT_NEAR(AngleDifference(Direction(g.ES, g.SensorArrow[2]), c.BetaS), 0, 8);

    // The sensor slit's jaws stand on either side of the sensor arm, at the
    // same distance from the pivot.
    const QPoint jawA = g.SensorSlitA[1], jawB = g.SensorSlitB[1];
    EXPECT_NEAR(Length(g.P, jawA), Length(g.P, jawB), 1.5);
    EXPECT_NEAR(Length(jawA, jawB), 2 * g.G, 1.5);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusAngles,
                         ::testing::Values(AngleCase{{336, 286}, 0, 0}, AngleCase{{336, 286}, 15, 30},
                                           AngleCase{{336, 286}, 30, 60}, AngleCase{{336, 286}, 45, 90},
                                           AngleCase{{336, 286}, -10, -20}, AngleCase{{600, 500}, 12.3, 24.6},
                                           AngleCase{{600, 500}, 60, 120}, AngleCase{{200, 180}, 20, 40}));

TEST(StatusGeometry, SpecialAngles)
{
    // A crystal at 0 degrees lies flat with the target arm on the
    // straight-through line; a sensor at 90 degrees points straight up.
    const TStatusGeometry g = StatusGeometry({336, 286}, 0, 90);
    const int arm = g.AL - g.K;
    EXPECT_EQ(g.Crystal[0].y(), g.P.y());
    EXPECT_EQ(g.Crystal[1].y(), g.P.y());
    EXPECT_EQ(g.Crystal[0].x(), g.P.x() - 29);
    EXPECT_EQ(g.Crystal[1].x(), g.P.x() + 29);
    EXPECT_EQ(g.Crystal[2], g.Crystal[1] + QPoint(0, g.K));
    EXPECT_EQ(g.ET, g.P + QPoint(arm, 0));
    EXPECT_EQ(g.NormalEnd, g.P - QPoint(0, g.AL / 2));
    EXPECT_EQ(g.ES, g.P - QPoint(0, arm));
    EXPECT_EQ(g.SensorAngleText, QPoint(g.P.x() + g.G / 2, g.P.y() - g.AL - g.G));
    EXPECT_EQ(g.RateText, QPoint(g.P.x() + g.G / 2, g.P.y() - g.AL - 2 * g.G));
    EXPECT_EQ(g.TargetAngleText, QPoint(g.P.x() + g.AL + g.G / 2, g.P.y()));
}

TEST(StatusGeometry, SizeDecidesTheMode)
{
    struct Case
    {
        QSize Client;
        bool Empty, Texts;
    } cases[] = {
        {{336, 50}, true, false},                              // frame 10 pixels high: nothing at all
        {{336, 51}, false, false}, {{150, 130}, false, false}, // text unit below 8: no text, thin pens
        {{336, 286}, false, true}, {{1000, 800}, false, true},
    };
    for (const Case &c : cases) {
        const TStatusGeometry g = StatusGeometry(c.Client, 20, 40);
        EXPECT_EQ(g.Empty, c.Empty) << c.Client.width() << "x" << c.Client.height();
        EXPECT_EQ(g.Texts, c.Texts) << c.Client.width() << "x" << c.Client.height();
        if (!c.Empty && !c.Texts) {
            EXPECT_EQ(g.PenWidth, 1);
            EXPECT_EQ(g.ArmWidth, 1);
        }
    }
}

TEST(StatusPicture, ColoursOfBeamArmsAndCrystal)
{
    const QSize size(336, 286);
    const TBragg state = Record(30, 60);
    const QImage image = Render(size, state);
    const TStatusGeometry g = StatusGeometry(size, 30, 60);
    const auto along = [&](double angle, double fraction) {
        const double d = fraction * (g.AL - g.K);
        return QPoint(qRound(g.P.x() + d * std::cos(angle * Rad)), qRound(g.P.y() - d * std::sin(angle * Rad)));
    };
    EXPECT_TRUE(Bluish(image.pixel(along(30, 0.6)))) << "target arm";
    EXPECT_TRUE(Bluish(image.pixel(along(30, 0.95)))) << "target arm end";
    EXPECT_TRUE(Reddish(image.pixel(along(60, 0.6)))) << "sensor arm";
    EXPECT_TRUE(Reddish(image.pixel(QPoint((g.Frame.left() + g.P.x()) / 2, g.P.y())))) << "beam";
    EXPECT_TRUE(Dark(image.pixel(QPoint(g.Frame.right() - 10, g.P.y())))) << "straight through";
    // Inside the crystal, half its thickness below the surface's middle.
    const QPoint crystal(qRound(g.P.x() + g.K / 2.0 * std::sin(30 * Rad)),
                         qRound(g.P.y() + g.K / 2.0 * std::cos(30 * Rad)));
    EXPECT_TRUE(Dark(image.pixel(crystal))) << "crystal";
    // Away from everything the frame's inside stays white, outside it the
    // canvas is untouched.
    EXPECT_EQ(image.pixel(g.Frame.right() - 5, g.Frame.bottom() - 5), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(5, 5), QColor(Qt::gray).rgb());
    EXPECT_TRUE(Dark(image.pixel(g.Frame.topLeft()))) << "frame";
}

TEST(StatusPicture, LargeModeHasTextsAndWidePens)
{
    // With both angles at 0 everything but the texts and the crystal's
    // normal lies on the straight-through line, so ink above the normal's
    // end can only be text.
    const QSize size(336, 286);
    const QImage image = Render(size, Record(0, 0));
    const TStatusGeometry g = StatusGeometry(size, 0, 0);
    const QRect above(g.Inside.left(), g.Inside.top(), g.Inside.width(), g.NormalEnd.y() - 2 - g.Inside.top());
    EXPECT_GT(InkIn(image, above), 100);
    // Blue ink right of the arm's end: the target angle; red ink above the
    // sensor's end: rate and sensor angle.
    const QRect targetText(g.TargetAngleText, QSize(4 * g.G, g.G));
    EXPECT_GT(InkIn(image, targetText), 10);
    int red = 0;
    for (int y = g.RateText.y(); y < g.RateText.y() + 2 * g.G; ++y)
        for (int x = g.RateText.x(); x < g.RateText.x() + 4 * g.G; ++x)
            red += Reddish(image.pixel(x, y));
    EXPECT_GT(red, 10);
    int beam = 0;
    for (int y = g.P.y() - 10; y <= g.P.y() + 10; ++y)
        beam += Reddish(image.pixel((g.Frame.left() + g.P.x()) / 2, y));
    EXPECT_EQ(beam, 4);
}

TEST(StatusPicture, SmallModeHasNoTextsAndThinPens)
{
    const QSize size(150, 130);
    const TStatusGeometry g = StatusGeometry(size, 0, 0);
    ASSERT_FALSE(g.Texts);
    const QImage image = Render(size, Record(0, 0));
    const QRect above(g.Inside.left(), g.Inside.top(), g.Inside.width(), g.NormalEnd.y() - 2 - g.Inside.top());
    EXPECT_EQ(InkIn(image, above), 0);
    int beam = 0;
    for (int y = g.P.y() - 5; y <= g.P.y() + 5; ++y)
        beam += Reddish(image.pixel((g.Frame.left() + g.P.x()) / 2, y));
    EXPECT_EQ(beam, 1);
}

TEST(StatusPicture, TooLowWindowDrawsNothing)
{
    const QImage image = Render({336, 50}, Record(10, 20));
    EXPECT_EQ(InkIn(image, image.rect()), 0);
    EXPECT_GT(InkIn(Render({336, 51}, Record(10, 20)), {0, 0, 336, 51}), 0);
}

TEST(StatusTexts, Formats)
{
    struct Case
    {
        TBragg State;
        QChar Separator;
        const char *U, *I, *Dt, *DBeta, *BetaT, *BetaS, *Rate;
    };
    TBragg typical = Record(12.3, 24.6);
    TBragg wide = Record(-12.5, 105.3);
    wide.U = 9.96;
    wide.I = 0.125;
    wide.dt = 12;
    wide.dBeta = 2;
    wide.R = 0;
    TBragg large = Record(0, 0);
    large.U = 1234.5;
    large.dt = 12346;
    large.R = -1;
    const Case cases[] = {
        {typical, QLatin1Char('.'), "= 35.0 kV", "= 1.00 mA", "= 1 s", "= 0.1 \u00B0", "12.3 \u00B0", "24.6 \u00B0",
         "1234 /s"},
        {typical, QLatin1Char(','), "= 35,0 kV", "= 1,00 mA", "= 1 s", "= 0,1 \u00B0", "12,3 \u00B0", "24,6 \u00B0",
         "1234 /s"},
        // An angle above 100 degrees keeps its decimal.
        {wide, QLatin1Char('.'), "= 10.0 kV", "= 0.13 mA", "= 12 s", "= 2.0 \u00B0", "-12.5 \u00B0", "105.3 \u00B0",
         "0 /s"},
        // Values beyond their significant digits turn to exponent form.
        {large, QLatin1Char('.'), "= 1.23E3 kV", "= 1.00 mA", "= 1.235E4 s", "= 0.1 \u00B0", "0.0 \u00B0", "0.0 \u00B0",
         "-1 /s"},
    };
    const QChar saved = DecimalSeparator();
    for (const Case &c : cases) {
        SetDecimalSeparator(c.Separator);
        const TStatusTexts t = StatusTexts(c.State);
        EXPECT_EQ(t.Values[0], QString::fromUtf8(c.U));
        EXPECT_EQ(t.Values[1], QString::fromUtf8(c.I));
        EXPECT_EQ(t.Values[2], QString::fromUtf8(c.Dt));
        EXPECT_EQ(t.Values[3], QString::fromUtf8(c.DBeta));
        EXPECT_EQ(t.TargetAngle, QString::fromUtf8(c.BetaT));
        EXPECT_EQ(t.SensorAngle, QString::fromUtf8(c.BetaS));
        EXPECT_EQ(t.Rate, QString::fromUtf8(c.Rate));
    }
    SetDecimalSeparator(saved);
    const TStatusTexts t = StatusTexts(typical);
    EXPECT_EQ(t.Labels[0], QStringLiteral("U"));
    EXPECT_EQ(t.Labels[1], QStringLiteral("I"));
    EXPECT_EQ(t.Labels[2], QStringLiteral("&Dt"));
    EXPECT_EQ(t.Labels[3], QStringLiteral("&D&b"));
}

namespace {

class StatusFormTest : public DisplayFormTest<TStatusForm>
{
protected:
    void ShowAndSettle() { DisplayFormTest::ShowAndSettle({336, 286}); }
};

} // namespace

TEST_F(StatusFormTest, WindowOfTheMainWindow)
{
    EXPECT_EQ(Form->parentWidget(), &Owner);
    EXPECT_TRUE(Form->isWindow());
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(Form->size(), QSize(336, 286));
    EXPECT_EQ(Form->objectName(), QStringLiteral("StatusForm"));
    EXPECT_EQ(Form->State().U, 0);
    EXPECT_EQ(Form->State().R, 0);
}

TEST_F(StatusFormTest, RepaintsOnlyWhenAShownValueChanges)
{
    ShowAndSettle();
    struct Step
    {
        const char *What;
        void (*Change)(TBragg &);
        bool Repaints;
    };
    const Step steps[] = {
        {"first record", [](TBragg &) {}, true},
        {"same record", [](TBragg &) {}, false},
        {"counts", [](TBragg &b) { b.N = 77; }, false},
        {"mode", [](TBragg &b) { b.Mode = 'T'; }, false},
        {"current angle", [](TBragg &b) { b.Beta = 3; }, false},
        {"scan limits",
         [](TBragg &b) {
             b.Beta1 = 2;
             b.Beta2 = 30;
         },
         false},
        {"voltage", [](TBragg &b) { b.U = 30; }, true},
        {"current", [](TBragg &b) { b.I = 0.5; }, true},
        {"gate time", [](TBragg &b) { b.dt = 2; }, true},
        {"angle step", [](TBragg &b) { b.dBeta = 0.2; }, true},
        {"target angle", [](TBragg &b) { b.BetaT = 12.4; }, true},
        {"sensor angle", [](TBragg &b) { b.BetaS = 24.8; }, true},
        {"rate", [](TBragg &b) { b.R = 99; }, true},
        {"same again", [](TBragg &) {}, false},
        {"smallest step", [](TBragg &b) { b.BetaT = std::nextafter(b.BetaT, 100.0); }, true},
    };
    TBragg record = Record(12.3, 24.6);
    int expected = 0;
    for (const Step &s : steps) {
        const TBragg before = Form->State();
        s.Change(record);
        Form->UpdateState(record);
        // The repaint happens inside UpdateState, not later.
        expected += s.Repaints;
        EXPECT_EQ(Paints.Count, expected) << s.What;
        if (s.Repaints) {
            EXPECT_EQ(Form->State().N, record.N) << s.What;
            EXPECT_TRUE(SameStatusPicture(Form->State(), record)) << s.What;
        } else {
            // A record that changes nothing shown is not stored either.
            EXPECT_EQ(Form->State().N, before.N) << s.What;
            EXPECT_EQ(Form->State().Mode, before.Mode) << s.What;
        }
    }
}

TEST_F(StatusFormTest, HiddenWindowKeepsTheLatestState)
{
    const TBragg record = Record(20, 40);
    Form->UpdateState(record);
    EXPECT_EQ(Paints.Count, 0);
    EXPECT_EQ(Form->State().BetaS, 40);
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form));
    const QImage shown = Form->grab().toImage();
    const TStatusGeometry g = StatusGeometry(Form->size(), 20, 40);
    const QPoint onSensorArm = g.ES - (g.ES - g.P) / 3;
    EXPECT_TRUE(Reddish(shown.pixel(onSensorArm * shown.devicePixelRatio())));
}

TEST_F(StatusFormTest, CaptionIsTheApplicationTitle)
{
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Zarn"));
    int shows = 0, hides = 0;
    Form->OnShow = [&] { ++shows; };
    Form->OnHide = [&] { ++hides; };
    Form->show();
    EXPECT_EQ(Form->windowTitle(), QStringLiteral("Zarn"));
    EXPECT_EQ(shows, 1);
    Form->hide();
    EXPECT_EQ(hides, 1);
}

TEST_F(StatusFormTest, KeyGivesTheFocusToTheMainWindow)
{
    ShowAndSettle();
    // (isActiveWindow() of the owner is true while its tool window is
    // active, so the application's active window is what tells.)
    const struct
    {
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } keys[] = {{Qt::Key_A, Qt::NoModifier},
                {Qt::Key_F6, Qt::NoModifier},
                {Qt::Key_Tab, Qt::NoModifier},
                {Qt::Key_Tab, Qt::ShiftModifier}};
    for (const auto &k : keys) {
        Form->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == Form; }, 10000));
        QTest::keyClick(Form, k.Key, k.Modifiers);
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Owner; }, 10000)) << int(k.Key);
    }
}
