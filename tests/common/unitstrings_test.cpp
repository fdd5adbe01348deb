#include "common/UnitStrings.h"

#include <gtest/gtest.h>

namespace {

struct UnitCase
{
    const char *a;
    const char *b;
    const char *result;
};

QString Text(const char *s)
{
    return QString::fromUtf8(s);
}

TEST(UnitStringsTest, Simplify)
{
    const UnitCase cases[] = {
        {"m/s", "", "m/s"},       {"1*m/1*s", "", "m*s"},     {"m*1/s", "", "m/s"},
        {"1*1*kV", "", "kV"},     {"/s", "", "1/s"},          {"1/s", "", "1/s"},
        {"V/m/s", "", "V/(m*s)"}, {"1/s/s", "", "1/(s*s)"},   {"m*kg/s", "", "m*kg/s"},
        {"1/s*m", "", "m/s"},     {"V/(m*s)", "", "V/(m*s)"}, {"1*V/(m*s)", "", "V/(m*s)"},
        {"kV*mA", "", "kV*mA"},   {"m//s", "", "m/s"},        {"", "", ""},
    };
    for (const UnitCase &c : cases)
        EXPECT_EQ(SimplifyUnit(Text(c.a)), Text(c.result)) << c.a;
}

TEST(UnitStringsTest, MultiplyAndDivide)
{
    const UnitCase products[] = {
        {"", "s", "s"},      {"s", "", "s"},      {"", "", ""},          {"1/s", "°", "°/s"},
        {"m", "1/s", "m/s"}, {"1/s", "s", "s/s"}, {"V", "m*s", "V*m*s"},
    };
    for (const UnitCase &c : products)
        EXPECT_EQ(MultiplyUnits(Text(c.a), Text(c.b)), Text(c.result)) << c.a << " * " << c.b;
    const UnitCase quotients[] = {
        {"V", "m*s", "V/(m*s)"},
        {"V", "", "V"},
        {"", "s", "1/s"},
        {"", "", ""},
        {"m", "1/s", "m*s"},
        {"1/s", "kV", "1/(s*kV)"},
        {"", "1/s", "s"},
        {"V", "m/s", "V*s/m"},
        {"pm", "(a+b)", "pm/(a+b)"},
        {"pm", "(a)*(b)", "pm/((a)*(b))"},
        {"pm", "(m*s)", "pm/(m*s)"},
        {"1/s", "1/kV", "kV/s"},
    };
    for (const UnitCase &c : quotients)
        EXPECT_EQ(DivideUnits(Text(c.a), Text(c.b)), Text(c.result)) << c.a << " / " << c.b;
}

TEST(UnitStringsTest, RatioOfUnitsThatDifferByAPrefix)
{
    const struct
    {
        const char *u1, *u2;
        double ratio;
    } cases[] = {
        {"mA", "A", 1e-3}, {"A", "mA", 1e3},   {"kV", "mA", 1},    {"kV", "mV", 1e6},
        {"ms", "s", 1e-3}, {"µA", "mA", 1e-3}, {"pm", "nm", 1e-3}, {"GHz", "MHz", 1e3},
        {"mm", "m", 1e-3}, {"xV", "V", 1},     {"V", "V", 1},      {"min", "s", 1},
        {"", "", 1},       {"A", "", 1},       {"1/s", "1/ms", 1}, {"kV", "kV", 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(UnitRatio(Text(c.u1), Text(c.u2)), c.ratio) << c.u1 << " : " << c.u2;
}

TEST(UnitStringsTest, StripMarkupFromSymbols)
{
    EXPECT_EQ(StripUnderscores(QStringLiteral("&l_min")), QStringLiteral("&lmin"));
    EXPECT_EQ(StripUnderscores(QStringLiteral("R_1_2")), QStringLiteral("R12"));
    EXPECT_EQ(StripUnderscores(QStringLiteral("_")), QStringLiteral("_"));
    EXPECT_EQ(StripUnderscores(QStringLiteral("__")), QString());
    EXPECT_EQ(StripCarets(QStringLiteral("m^2")), QStringLiteral("m2"));
    EXPECT_EQ(StripCarets(QStringLiteral("^")), QStringLiteral("^"));
    EXPECT_EQ(StripCarets(QStringLiteral("a_b")), QStringLiteral("a_b"));
}

TEST(UnitStringsTest, SpecialCharactersBecomeMarkup)
{
    const struct
    {
        const char *text;
        QString markup;
    } cases[] = {
        {"µA", QStringLiteral("&mA")},
        {"°", QStringLiteral("&") + QChar(0xB0)},
        {"m²", QStringLiteral("m^2")},
        {"© Kelmar", QStringLiteral("&") + QChar(0xD3) + QStringLiteral(" Kelmar")},
        {"±1", QStringLiteral("&") + QChar(0xB1) + QStringLiteral("1")},
        {"&µ&°&²", Text("&µ&°&²")},
        {"&&µ", Text("&&µ")}, // only the character right after "&" counts
        {"1/&Öpm", QStringLiteral("1/&Öpm")},
        {"", QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpecialCharsToMarkup(Text(c.text)), c.markup) << c.text;
}

} // namespace
