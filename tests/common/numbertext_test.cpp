#include "common/NumberText.h"
#include "common/ZarnErrors.h"

#include <QBuffer>
#include <QLocale>
#include <QTextStream>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

namespace {

// Display functions read the process-wide separator; each test states its own.
class NumberTextTest : public ::testing::Test
{
protected:
    void SetUp() override { SetDecimalSeparator(QLatin1Char('.')); }
    void TearDown() override
    {
        SetDecimalSeparator(QLatin1Char('.'));
        QLocale::setDefault(QLocale::c());
    }
};

struct ParseCase
{
    const char *text;
    double value;
};

TEST_F(NumberTextTest, ParsesCommaPointTrailingPointAndExponents)
{
    const ParseCase cases[] = {
        {"12,5", 12.5},  {"12.5", 12.5}, {"12.", 12},        {"12,", 12},   {"-12.", -12},  {" -3.25\t", -3.25},
        {"+7", 7},       {".5", 0.5},    {",5", 0.5},        {".0", 0},     {"1E-6", 1e-6}, {"1e3", 1000},
        {"2,5E+2", 250}, {"0.000", 0},   {"564.02", 564.02}, {"1e-400", 0}, {"-1e-400", 0},
    };
    for (const ParseCase &c : cases)
        EXPECT_DOUBLE_EQ(ParseNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(NumberTextTest, RefusesTextThatIsNoNumber)
{
    const char *cases[] = {"",        " ",   ".",  "-.",  ",",  "abc",   "NAN",    "nan",  "INF", "-inf", "1.2.3",
                           "1,000.5", "12a", "1e", "1e+", "e5", "1e999", "-1e999", "0x10", "1 2", "--1",  "1-"};
    for (const char *c : cases)
        EXPECT_THROW(ParseNumber(QString::fromLatin1(c)), EConvertError) << c;
    EXPECT_THROW(ParseNumber(QStringLiteral("1\u00b52")), EConvertError);
}

TEST_F(NumberTextTest, ParsingIgnoresTheUsersLocale)
{
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    SetDecimalSeparator(QLatin1Char(','));
    // Qt applications run with the user's C library locale; a German one
    // must not change what "." means in files.
    const char *old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old ? old : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    EXPECT_DOUBLE_EQ(ParseNumber(QStringLiteral("12,5")), 12.5);
    EXPECT_DOUBLE_EQ(ParseNumber(QStringLiteral("12.5")), 12.5);
    EXPECT_DOUBLE_EQ(ParseNumber(QStringLiteral("12.")), 12);
    EXPECT_EQ(FormatGeneral(12.5), QStringLiteral("12.5"));
    EXPECT_EQ(FormatGeneralLocal(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(FormatFixed(12.5, 2), QStringLiteral("12,50"));
    std::setlocale(LC_NUMERIC, saved.c_str());
}

struct GeneralCase
{
    double value;
    const char *text;
};

TEST_F(NumberTextTest, GeneralFormatHasTenSignificantDigitsAndCompactExponent)
{
    const GeneralCase cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {12.5, "12.5"},
        {-12.5, "-12.5"},
        {100, "100"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.3333333333"},
        {2.0 / 3, "0.6666666667"},
        {0.0001, "0.0001"},
        {0.00012345, "0.00012345"},
        {1e-5, "1E-5"},
        {1e-6, "1E-6"},
        {-2.5e-7, "-2.5E-7"},
        {9999999999, "9999999999"},
        {1e10, "1E10"},
        {12345678901, "1.23456789E10"},
        {12345678951, "1.234567895E10"},
        {1e21, "1E21"},
        {99999999999.9, "1E11"},
        {123456.789, "123456.789"},
        {564.02, "564.02"},
        {1.5e300, "1.5E300"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {HUGE_VAL, "INF"},
        {-HUGE_VAL, "-INF"},
    };
    for (const GeneralCase &c : cases)
        EXPECT_EQ(FormatGeneral(c.value).toStdString(), c.text) << c.value;
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FormatGeneral(0.25), QStringLiteral("0.25"));
    EXPECT_EQ(FormatGeneralLocal(0.25), QStringLiteral("0,25"));
    EXPECT_EQ(FormatGeneralLocal(2.5e-7), QStringLiteral("2,5E-7"));
}

TEST_F(NumberTextTest, GeneralFormatReadsBackToTenDigits)
{
    const double values[] = {12.5,           1.0 / 3,       -2.5e-7,        6.62607015e-34,
                             1.0973731568e7, 12345678901.0, 0.000123456789, 299792458};
    for (double x : values) {
        const double back = ParseNumber(FormatGeneral(x));
        EXPECT_NEAR(back, x, std::fabs(x) * 5e-10) << x; // half a unit of the tenth digit
        EXPECT_EQ(FormatGeneral(back), FormatGeneral(x)) << x;
    }
}

struct FixedCase
{
    double value;
    int decimals;
    const char *text;
};

TEST_F(NumberTextTest, FixedFormatRoundsHalfAwayAndHandlesNegativeDecimals)
{
    const FixedCase cases[] = {
        {12.5, 1, "12.5"},
        {12.5, 0, "13"},
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {12.25, 1, "12.3"},
        {1.2345, 3, "1.234"},
        {0.006, 2, "0.01"},
        {0.004, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.0, 1, "0.0"},
        {0, 3, "0.000"},
        {9.96, 1, "10.0"},
        {99.5, 0, "100"},
        {1234, -2, "1200"},
        {1250, -2, "1300"},
        {-1250, -2, "-1300"},
        {1234, -1, "1230"},
        {40, -2, "0"},
        {-40, -2, "0"},
        {12, -400, "0"},
        // Only ten significant digits come from the value; the rest is padding.
        {1.0 / 3, 12, "0.333333333300"},
        {123456.7891234, 6, "123456.789100"},
        // More than ten digits before the point switch to exponent form.
        {12345678901, 2, "1.23456789E10"},
        {9999999999, 0, "9999999999"},
        {std::numeric_limits<double>::quiet_NaN(), 2, "NAN"},
    };
    for (const FixedCase &c : cases)
        EXPECT_EQ(FormatFixed(c.value, c.decimals).toStdString(), c.text) << c.value << " " << c.decimals;
    // Status displays ask for fewer significant digits.
    EXPECT_EQ(FormatFixed(35.04, 1, 3), QStringLiteral("35.0"));
    EXPECT_EQ(FormatFixed(12.345, 2, 3), QStringLiteral("12.30"));
    EXPECT_EQ(FormatFixed(1234.5, 1, 3), QStringLiteral("1.23E3"));
}

TEST_F(NumberTextTest, ValueAndUnitFollowTheRateRule)
{
    SetDecimalSeparator(QLatin1Char(','));
    EXPECT_EQ(FormatValueUnit(12.5, 1, QStringLiteral("1/s")), QStringLiteral("12,5 /s"));
    EXPECT_EQ(FormatValueUnit(12.5, 1, QStringLiteral("kV")), QStringLiteral("12,5 kV"));
    EXPECT_EQ(FormatValueUnit(12.5, 1, QString()), QStringLiteral("12,5"));
    EXPECT_EQ(FormatValueUnit(3, 0, QStringLiteral("1")), QStringLiteral("3 1"));
    EXPECT_EQ(FormatSymbolValueUnit(QStringLiteral("&l_min"), 35.44, 1, QStringLiteral("pm")),
              QStringLiteral("&l_min = 35,4 pm"));
    EXPECT_EQ(FormatSymbolValueUnit(QStringLiteral("A"), 2, 0, QStringLiteral("1/kV")), QStringLiteral("A = 2 /kV"));
}

TEST_F(NumberTextTest, DecimalsForAccuracy)
{
    const struct
    {
        double x;
        int decimals;
    } cases[] = {
        {0, 6},   {0.004, 3}, {0.3, 1},   {250, 0}, {-0.3, 1}, {1e-9, 6},
        {0.5, 1}, {0.05, 2},  {0.005, 3}, {2, 0},   {0.04, 2}, {HUGE_VAL, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecimalsFor(c.x), c.decimals) << c.x;
}

TEST_F(NumberTextTest, DecadeIsThePowerOfTenAtOrBelow)
{
    const struct
    {
        double x, decade;
    } cases[] = {
        {0, 0},       {1, 1},       {9.99, 1},         {10, 10},     {250, 100},
        {-250, 100},  {0.1, 0.1},   {0.09999999, 0.1}, {0.05, 0.01}, {0.999, 0.1},
        {0.01, 0.01}, {1e-7, 1e-7}, {3e12, 1e12},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Decade(c.x), c.decade) << c.x;
}

TEST_F(NumberTextTest, ScaleStepRefinesUntilTwoStepsFit)
{
    const struct
    {
        double step, a, b, result;
    } cases[] = {
        {1, 0, 3, -1},         {1, 0, 1.5, -0.5},   {1, 3, 0, 1},
        {1, 1.5, 0, 0.5},      {1, 0, 0.3, -0.1},   {1, 0, 0.15, -0.05},
        {1, 0, 0.019, -0.005}, {10, 0, 100, -10},   {25, 0, 100, -25},
        {25, 0, 40, -10},      {-1, 0, 3, -1},      {1, 2, 2, 1},
        {0, 0, 5, 1},          {HUGE_VAL, 0, 5, 1}, {1, 0, std::numeric_limits<double>::quiet_NaN(), 1},
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(ScaleStep(c.step, c.a, c.b), c.result) << c.step << " " << c.a << " " << c.b;
}

TEST_F(NumberTextTest, NumberTokensEndAtSeparators)
{
    // The caller has read the first character itself, as record readers do.
    QByteArray bytes("2,5\t7 8\r\n-1\x1a"
                     "9");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    QChar end;
    EXPECT_DOUBLE_EQ(ReadNumberToken(QLatin1Char('1'), buffer, &end), 12.5);
    EXPECT_EQ(end, QLatin1Char('\t'));
    EXPECT_DOUBLE_EQ(ReadNumber(buffer, &end), 7);
    EXPECT_EQ(end, QLatin1Char(' '));
    EXPECT_DOUBLE_EQ(ReadNumber(buffer, &end), 8);
    EXPECT_EQ(end, QLatin1Char('\r'));
    EXPECT_DOUBLE_EQ(ReadNumber(buffer, &end), -1);
    EXPECT_EQ(end, QChar(26));
    EXPECT_DOUBLE_EQ(ReadNumber(buffer, &end), 9);
    EXPECT_TRUE(end.isNull());
    EXPECT_THROW(ReadNumber(buffer), EConvertError);
}

TEST_F(NumberTextTest, ABadTokenIsConsumedSoReadingGoesOn)
{
    QString text = QStringLiteral("NAN\t3.5\t") + QString(1000, QLatin1Char('9')) + QStringLiteral(" 4");
    QTextStream in(&text);
    QChar end;
    EXPECT_THROW(ReadNumber(in, &end), EConvertError);
    EXPECT_DOUBLE_EQ(ReadNumber(in, &end), 3.5);
    EXPECT_THROW(ReadNumber(in, &end), EConvertError); // far too long to be a number
    EXPECT_EQ(end, QLatin1Char(' '));
    EXPECT_DOUBLE_EQ(ReadNumber(in, &end), 4);
    EXPECT_TRUE(end.isNull());
    // A separator as the first character is an empty token.
    QString rest = QStringLiteral("5");
    QTextStream again(&rest);
    EXPECT_THROW(ReadNumberToken(QLatin1Char(' '), again, &end), EConvertError);
    EXPECT_EQ(end, QLatin1Char(' '));
    EXPECT_DOUBLE_EQ(ReadNumber(again), 5);
}

} // namespace
