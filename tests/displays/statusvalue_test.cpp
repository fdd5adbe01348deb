// Finding the value under the mouse in a status-line text.
#include "components/MathCtrls.h"
#include "displays/StatusValue.h"
#include "support/DisplayTesting.h"

#include <QFont>
#include <gtest/gtest.h>


TEST(StatusValueAt, NumbersAfterAnEqualsSign)
{
    struct Case
    {
        const char *Text;
        const char *At; // the mouse is over the first character of this
        bool Found;
        double Value;
        const char *Shown;
    } cases[] = {
        {"&l = 71.1 pm", "71", true, 71.1, "71.1 pm"},
        {"&l = 71.1 pm", ".1", true, 71.1, "71.1 pm"},
        {"&l = 71.1 pm", "1 pm", true, 71.1, "71.1 pm"},
        {"&l = 71.1 pm", "l =", false, 0, ""},
        {"&l = 71.1 pm", "= ", false, 0, ""},
        {"&l = 71.1 pm", " 71", false, 0, ""},
        {"&l = 71.1 pm", "pm", false, 0, ""},
        // Several results in one line: each number takes only its own unit.
        {"U = 35,0 kV  I = 1.00 mA", "35", true, 35.0, "35,0 kV"},
        {"U = 35,0 kV  I = 1.00 mA", "00 mA", true, 1.0, "1.00 mA"},
        {"x = 5 y = 3", "5", true, 5, "5"},
        {"x = 5 y = 3", "3", true, 3, "3"},
        {"a = 1.5; b = 2", "1.5", true, 1.5, "1.5"},
        {"a = 1.5, b = 2", "1.5", true, 1.5, "1.5"},
        // A point or comma that ends the number is not part of it.
        {"E = 12. keV", "12", true, 12, "12"},
        {"E = 12, next", "12", true, 12, "12"},
        {"E = 12, next", ", next", false, 0, ""},
        // Signs, exponents, units in markup and units written on.
        {"h = -6.63E-34 Js", "63E", true, -6.63e-34, "-6.63E-34 Js"},
        {"h = -6.63E-34 Js", "-6", true, -6.63e-34, "-6.63E-34 Js"},
        {"&b_0 = 12.5 &°", "12", true, 12.5, "12.5 &°"},
        {"R=123/s", "123", true, 123, "123/s"},
        {"k = .5 /&Öpm", ".5", true, 0.5, ".5 /&Öpm"},
        {"k = .5 2 more", ".5", true, 0.5, ".5"},
        // Numbers that follow no "=" are no values.
        {"12 = 3", "12", false, 0, ""},
        {"scan 3 of 4", "3", false, 0, ""},
        {"n = two", "two", false, 0, ""},
        {"", "", false, 0, ""},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.Text);
        const int index = *c.At ? text.indexOf(QString::fromUtf8(c.At)) : 0;
        ASSERT_GE(index, 0) << c.Text;
        const TStatusValue v = StatusValueAt(text, index);
        EXPECT_EQ(v.Found, c.Found) << c.Text << " at " << c.At;
        if (c.Found && v.Found) {
            EXPECT_DOUBLE_EQ(v.Value, c.Value) << c.Text << " at " << c.At;
            EXPECT_EQ(v.Text, QString::fromUtf8(c.Shown)) << c.Text << " at " << c.At;
        }
    }
    EXPECT_FALSE(StatusValueAt(QStringLiteral("x = 5"), -1).Found);
    EXPECT_FALSE(StatusValueAt(QStringLiteral("x = 5"), 5).Found);
}

TEST(MarkupIndexAt, CharacterUnderThePoint)
{
    QFont font(QStringLiteral("Sans Serif"));
    font.setPixelSize(20);
    const QString text = QStringLiteral("&l_K = 5");
    // Every visible character owns the pixels from its prefix's width up to
    // the next; the markup characters own none.
    int visible = 0;
    for (int i = 0; i < text.size(); ++i) {
        const int from = MathTextWidth(font, text.left(i));
        const int to = MathTextWidth(font, text.left(i + 1));
        if (to == from)
            continue;
        ++visible;
        EXPECT_EQ(MarkupIndexAt(font, text, from), i) << i;
        EXPECT_EQ(MarkupIndexAt(font, text, to - 1), i) << i;
    }
    EXPECT_EQ(visible, 6); // λ K blank = blank 5
    EXPECT_EQ(MarkupIndexAt(font, text, -1), -1);
    EXPECT_EQ(MarkupIndexAt(font, text, MathTextWidth(font, text)), -1);
    EXPECT_EQ(MarkupIndexAt(font, QString(), 0), -1);
}
