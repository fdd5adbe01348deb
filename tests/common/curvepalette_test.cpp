#include "common/CurvePalette.h"

#include <QColor>

#include <gtest/gtest.h>

TEST(CurvePaletteTest, EightColoursInTheirFixedOrder)
{
    const Qt::GlobalColor expected[] = {Qt::black,    Qt::red,      Qt::blue,    Qt::darkMagenta,
                                        Qt::darkCyan, Qt::darkBlue, Qt::magenta, Qt::darkRed};
    for (int i = 0; i < CurvePaletteSize; ++i) {
        EXPECT_EQ(QColor(CurvePalette[size_t(i)]), QColor(expected[i])) << i;
        EXPECT_EQ(CurvePaletteIndex(QColor(expected[i]).rgb()), i);
        EXPECT_EQ(CurvePaletteColor(i + 8), CurvePalette[size_t(i)]);
    }
    EXPECT_EQ(CurvePaletteColor(-1), CurvePalette[7]);
    EXPECT_EQ(CurvePaletteIndex(QColor(Qt::green).rgb()), -1);
    EXPECT_EQ(CurvePaletteIndex(QColor(192, 192, 192).rgb()), -1); // silver stays outside
    EXPECT_EQ(CurvePaletteIndex(0x00FF0000u), 1);                  // alpha is not compared
}
