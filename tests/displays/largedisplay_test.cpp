// The large display: the shrinking font, the drawing, repaints only on a new
// text, and values dragged out of it.
#include "displays/LargeDisplay.h"
#include "components/MathCtrls.h"
#include "components/Tabulars.h"
#include "components/ValueDrag.h"
#include "support/DisplayTesting.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QtMath>
#include <QMimeData>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Columns of the bitmap, inside its frame, that hold text ink, in window
// units.
std::pair<double, double> InkColumns(const QImage &bitmap)
{
    const double ratio = bitmap.devicePixelRatio();
    const int frame = qCeil(2 * ratio);
    int first = -1, last = -1;
    for (int x = frame; x < bitmap.width() - frame; ++x)
        for (int y = frame; y < bitmap.height() - frame; ++y)
            if (bitmap.pixel(x, y) != qRgb(255, 255, 255)) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    if (first < 0)
        return {-1, -1};
    return {first / ratio, (last + 1) / ratio - 1};
}

} // namespace

TEST(LargeDisplayTextHeight, ShrinksInStepsOfFourUntilTheTextFits)
{
    // Widths as a function of the cell height, so that each step of the
    // shrinking is known: room is the width less 5 pixels on each side.
    struct Case
    {
        int Width, Height;
        int (*TextWidth)(int);
        int Expected;
    } cases[] = {
        // The default window: 383 x 71 inside the margins, room 373.
        {383, 71, [](int h) { return 2 * h; }, 64},        // fits at once: (71 - 6) div 4 * 4
        {383, 71, [](int h) { return 10 * h; }, 36},       // 640 > 373: 373 * 64 div 640 = 37 -> 36
        {383, 71, [](int h) { return 10 * h + 50; }, 32},  // 690: 34 -> 32, 370 fits
        {383, 71, [](int h) { return 6 * h + 100; }, 44},  // 484: 49 -> 48; 388: 46 -> 44; 364 fits
        {383, 71, [](int h) { return 373 * h / 64; }, 64}, // exactly the room
        {383, 71, [](int h) { return 374 * h / 64; }, 60}, // one pixel too wide
        {383, 71, [](int h) { return 100 * h; }, 4},       // falls to 0: drawn at the smallest size
        {383, 71, [](int h) { return 47 * h; }, 4},        // 373 * 64 div 3008 = 7 -> 4
        {383, 71, [](int) { return 0; }, 64},              // empty text
        {383, 11, [](int h) { return h; }, 4},             // (11 - 6) div 4 * 4
        {1000, 400, [](int h) { return 3 * h; }, 328},     // 1176: 330 -> 328
        {11, 100, [](int h) { return h; }, 4},
        {10, 100, [](int h) { return h; }, 0}, // no room: nothing drawn
        {383, 10, [](int h) { return h; }, 0},
    };
    for (const Case &c : cases) {
        int calls = 0;
        const int height = LargeDisplayTextHeight(c.Width, c.Height, [&](int h) {
            ++calls;
            return c.TextWidth(h);
        });
        EXPECT_EQ(height, c.Expected) << c.Width << "x" << c.Height << " at " << c.TextWidth(64);
        EXPECT_LE(calls, 10);
        EXPECT_EQ(height % 4, 0);
    }
}

TEST(CellHeightFont, CellFitsTheHeight)
{
    for (const int cell : {8, 12, 20, 36, 64, 100, 392}) {
        const QFontMetrics metrics(CellHeightFont(cell));
        EXPECT_LE(metrics.height(), cell) << cell;
        EXPECT_GT(metrics.height(), cell * 4 / 5) << cell;
    }
}

namespace {

class LargeDisplayTest : public DisplayFormTest<TLargeDisplayForm>
{
protected:
    QWidget *Surface() override { return Form->StatusBar(); }
    void ShowAndSettle(QSize size = {423, 111}) { DisplayFormTest::ShowAndSettle(size); }
};

} // namespace

TEST_F(LargeDisplayTest, WindowOfTheMainWindow)
{
    EXPECT_EQ(Form->parentWidget(), &Owner);
    EXPECT_TRUE(Form->windowFlags().testFlag(Qt::Tool));
    EXPECT_FALSE(Form->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(Form->size(), QSize(423, 111));
    EXPECT_EQ(Form->objectName(), QStringLiteral("LargeDisplayForm"));
    EXPECT_EQ(Form->StatusBar()->objectName(), QStringLiteral("StatusBar"));
    EXPECT_TRUE(Form->DisplayText().isEmpty());
}

TEST_F(LargeDisplayTest, DrawsOnlyANewText)
{
    ShowAndSettle();
    const struct
    {
        const char *Text;
        bool Draws;
    } steps[] = {
        {"&l = 71.1 pm", true}, {"&l = 71.1 pm", false}, {"&l = 71.2 pm", true}, {"", true}, {"", false},
    };
    int expected = 0;
    for (const auto &s : steps) {
        Form->SetDisplayText(QString::fromUtf8(s.Text));
        expected += s.Draws;
        // Drawn inside SetDisplayText, not later.
        EXPECT_EQ(Paints.Count, expected) << s.Text;
        EXPECT_EQ(Form->DisplayText(), QString::fromUtf8(s.Text));
    }
}

TEST_F(LargeDisplayTest, HiddenWindowKeepsTheText)
{
    Form->SetDisplayText(QStringLiteral("x = 1"));
    EXPECT_EQ(Paints.Count, 0);
    ShowAndSettle();
    EXPECT_EQ(Form->TextHeight(), 64);
    EXPECT_GT(InkColumns(Form->Bitmap()).first, 0);
}

// The text is painted, so a screen reader reads it from the bar's accessible
// name, in plain Unicode, also while the window is hidden.
TEST_F(LargeDisplayTest, ScreenReadersReadTheText)
{
    Form->SetDisplayText(QStringLiteral("A = 1233 pm*kV   (h = 6.59*10^-34 Js),  &l_min"));
    EXPECT_EQ(Form->StatusBar()->accessibleName(), QStringLiteral("A = 1233 pm*kV   (h = 6.59*10⁻³⁴ Js),  λₘᵢₙ"));
    ShowAndSettle();
    Form->SetDisplayText(QString());
    EXPECT_EQ(Form->StatusBar()->accessibleName(), QString());
}

TEST_F(LargeDisplayTest, TextFitsTheWindow)
{
    const QString text = QStringLiteral("&l_min = 31.2 pm   h = 6.63E-34 Js   &b = 12.5&°   E_K = 17.4 keV");
    const struct
    {
        QSize Size;
        const char *Text;
    } cases[] = {
        {{423, 111}, "x = 1"}, {{423, 111}, "&l = 71.1 pm"}, {{423, 111}, nullptr}, {{900, 111}, nullptr},
        {{300, 300}, nullptr}, {{900, 400}, "&l = 71.1 pm"}, {{120, 111}, nullptr},
    };
    for (const auto &c : cases) {
        const QString shown = c.Text ? QString::fromUtf8(c.Text) : text;
        Form->SetDisplayText(shown);
        ShowAndSettle(c.Size);
        Form->StatusBar()->repaint();
        const QImage &bitmap = Form->Bitmap();
        const int W = Form->StatusBar()->width() - 40, H = Form->StatusBar()->height() - 40;
        ASSERT_EQ(bitmap.deviceIndependentSize(), QSizeF(W, H));
        const int height = Form->TextHeight();
        EXPECT_EQ(height % 4, 0);
        EXPECT_LE(height, ((H - 6) / 4) * 4);
        const int width = MathTextWidth(CellHeightFont(height), shown, &bitmap);
        if (height > 5) {
            EXPECT_LE(width, W - 10) << W << "x" << H << " " << c.Text;
        }
        // The ink stays within the room, centred.
        const auto [first, last] = InkColumns(bitmap);
        ASSERT_GE(first, 0);
        if (height > 5) {
            EXPECT_GE(first, 5) << W;
            EXPECT_LT(last, W - 5) << W;
        }
        EXPECT_NEAR((first + last) / 2.0, W / 2.0, height / 2.0 + 2) << W;
    }
}

TEST_F(LargeDisplayTest, ShortTextAtTheInitialHeight)
{
    Form->SetDisplayText(QStringLiteral("x = 1"));
    ShowAndSettle();
    EXPECT_EQ(Form->TextHeight(), ((111 - 40 - 6) / 4) * 4);
}

TEST_F(LargeDisplayTest, TooSmallWindowDrawsNothing)
{
    Form->SetDisplayText(QStringLiteral("x = 1"));
    for (const QSize size : {QSize(50, 111), QSize(423, 50)}) {
        ShowAndSettle(size);
        Form->StatusBar()->repaint();
        EXPECT_EQ(Form->TextHeight(), 0) << size.width() << "x" << size.height();
        const QImage shot = Form->StatusBar()->grab().toImage();
        EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2),
                  Form->StatusBar()->palette().color(QPalette::Window));
    }
}

namespace {

// The x coordinate on the status bar of the middle of character `index`.
int XOfCharacter(const TLargeDisplayForm &form, int index)
{
    const QString &text = form.DisplayText();
    const QFont font = CellHeightFont(form.TextHeight());
    const int width = MathTextWidth(font, text, &form.Bitmap());
    const int from = MathTextWidth(font, text.left(index), &form.Bitmap());
    const int to = MathTextWidth(font, text.left(index + 1), &form.Bitmap());
    return 20 + int(form.Bitmap().deviceIndependentSize().width()) / 2 - width / 2 + (from + to) / 2;
}

} // namespace

TEST_F(LargeDisplayTest, DragCursorOverTheDigitsOfAValue)
{
    const QString text = QStringLiteral("&l = 71.1 pm");
    Form->SetDisplayText(text);
    ShowAndSettle();
    QStatusBar *bar = Form->StatusBar();
    const int y = bar->height() / 2;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&'))
            continue;
        const bool digit = text[i].isDigit() || text[i] == QLatin1Char('.');
        const QPoint at(XOfCharacter(*Form, i), y);
        MoveMouse(bar, at);
        EXPECT_EQ(bar->cursor().shape(), digit ? Qt::OpenHandCursor : Qt::ArrowCursor) << i;
        double value = 0;
        QString shown;
        EXPECT_EQ(Form->ValueUnderMouse(at, &value, &shown), digit) << i;
        if (digit) {
            EXPECT_DOUBLE_EQ(value, 71.1);
            EXPECT_EQ(shown, QStringLiteral("71.1 pm"));
        }
    }
    // Outside the text, and left of the bitmap.
    MoveMouse(bar, QPoint(5, y));
    EXPECT_EQ(bar->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(LargeDisplayTest, PressOverAValueStartsADragWithItsPayload)
{
    const QString text = QStringLiteral("U = 35,0 kV");
    Form->SetDisplayText(text);
    ShowAndSettle();
    QStatusBar *bar = Form->StatusBar();
    SetValueDragPayload(0, QString());

    // The table, as the drop target, while the drag runs: the drag must
    // carry what it accepts from a status bar. A release ends the drag.
    TChannel channel;
    TTabular table;
    table.Channels().Add(&channel);
    table.resize(200, 200);
    table.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    bool dragged = false, dropped = false;
    QTimer::singleShot(0, &table, [&] {
        if (auto *drag = bar->findChild<QDrag *>()) {
            dragged = true;
            const QPoint cell = table.CellRect(0, 1).center();
            dropped = table.DropValue(drag->source(), drag->mimeData(), cell);
        }
        QTest::mouseRelease(bar, Qt::LeftButton);
    });
    const QPoint over(XOfCharacter(*Form, text.indexOf(QLatin1Char('5'))), bar->height() / 2);
    MoveMouse(bar, over);
    QTest::mousePress(bar, Qt::LeftButton, {}, over);
    EXPECT_DOUBLE_EQ(ValueDragPayload().Value, 35.0);
    EXPECT_EQ(ValueDragPayload().Text, QStringLiteral("35,0 kV"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dragged; }, 10000));
    EXPECT_TRUE(dropped);
    EXPECT_DOUBLE_EQ(channel.ValueAt(0), 35.0);

    // Pressing elsewhere starts nothing and leaves the payload alone.
    SetValueDragPayload(1, QStringLiteral("kept"));
    const QPoint away(XOfCharacter(*Form, 0), bar->height() / 2);
    MoveMouse(bar, away);
    QTest::mousePress(bar, Qt::LeftButton, {}, away);
    QTest::mouseRelease(bar, Qt::LeftButton, {}, away);
    EXPECT_EQ(ValueDragPayload().Text, QStringLiteral("kept"));
}
