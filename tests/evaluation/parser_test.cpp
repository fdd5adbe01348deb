// The formula parser: values of formulas (operators, functions, literals,
// variables), compile errors and their positions, live values and history,
// and the formula channel that follows its channels.
#include "parser/Parser.h"
#include "parser/ParserScanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr double Invalid = std::numeric_limits<double>::quiet_NaN();

// Channels that share prefixes ("R", "R_1", "R_10"), an "E" beside EXP, a
// channel with a hole in row 2 and a constant.
class ParserTest : public ::testing::Test
{
protected:
    ParserTest()
    {
        Add(R, u"R", {1, 2, 3, 4});
        Add(R1, u"R_1", {10, 20, 30, 40});
        Add(R10, u"R_10", {100, 200, 300, 400});
        Add(E, u"E", {2, 2, 2, 2});
        Add(Holes, u"x^2", {5, 6});
        Holes.SetValueAt(3, 8); // row 2 holds no value
        Add(Lambda, u"&l_min", {7});
        C.SetSymbol(QStringLiteral("c"));
        C.SetConstValue(true);
        C.SetValue(3);
        Channels.Add(&C);
        Parser.Clock = [] { return QDateTime(QDate(2026, 12, 25), QTime(10, 30, 15, 500)); };
        Parser.SetChannels(&Channels);
    }

    void Add(TChannel &channel, const char16_t *symbol, std::vector<double> values)
    {
        channel.SetSymbol(QString::fromUtf16(symbol));
        for (size_t i = 0; i < values.size(); ++i)
            channel.SetValueAt(static_cast<int>(i), values[i]);
        Channels.Add(&channel);
    }

    // The value in Row, NaN when it cannot be computed; a compile error
    // fails the test.
    double At(const char *formula, int row = 0)
    {
        Parser.SetFormula(QString::fromUtf8(formula));
        double value;
        return Parser.Evaluate(row, value) ? value : Invalid;
    }

    // 0 when the formula compiles, else the error position.
    int ErrorAt(const QString &formula)
    {
        try {
            Parser.SetFormula(formula);
        } catch (const ESyntaxError &e) {
            EXPECT_EQ(e.Position(), Parser.ErrorPosition());
            EXPECT_EQ(e.Message(), QStringLiteral("Syntax error in formula"));
            return e.Position();
        }
        return 0;
    }

    TChannel R, R1, R10, E, Holes, Lambda, C;
    TChannels Channels{false};
    TParser Parser;
};

void ExpectValue(double actual, double expected, const char *formula)
{
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << formula << " gave " << actual << ", expected it to fail";
    else
        EXPECT_NEAR(actual, expected, 1e-9 * std::max(1.0, std::abs(expected))) << formula;
}

struct TCase
{
    const char *Formula;
    double Expected; // NaN: compiles, but the value is not valid
    int Row = 0;
};

} // namespace

TEST_F(ParserTest, DecisiveCases)
{
    const TCase cases[] = {
        {"2^3^2", 64}, // powers group from the left
        {"-2^2", -4},  // the base's minus belongs to the power
        {"(-2)^2", 4},
        {"2^-2", 0.25},
        {"-2^-2", -0.25},
        {"(-8)^(1/3)", Invalid}, // negative base, exponent not whole
        {"(-2)^3", -8},
        {"INT(-2)", -2},
        {"FRAC(-2.5)", 0.5},
        {"12:30", 45000}, // a time literal in seconds
        {"12:30:15", 45015},
        {"12:30:15.5", 45015.5}, // one digit of hundredths counts as tenths
        {"12:30:15.25", 45015.25},
        {"0:00", 0},
        {"23:59:59.99", 86399.99},
        {"NEW(R)", 1}, // row 0
        {"NEW(5)", 1},
        {"NEW(5)", 0, 1},
        {"NEW(LAST(R))", Invalid}, // nothing before row 0 to compare
        {"3,5*2", 7},              // "," is a decimal point
        {"R10", 400, 3},           // the longest symbol that fits
        {"R_10", 300, 2},
        {"R1", 10},
        {"R_1", 20, 1},
        {"R", 4, 3},
        {"R1+R", 11},
        {"R10-R1-R", 89},
        {"EXP(0)*E", 2}, // EXP is no "E" followed by XP
        {"E^2", 4},
        {"&lmin", 7}, // plain forms of a symbol with markup
        {"&l_min", 7},
        {"x2", 5},
        {"x^2", 5},
        {"x^2^2", 25}, // "x^2" is the channel, then ^2
    };
    for (const TCase &c : cases)
        ExpectValue(At(c.Formula, c.Row), c.Expected, c.Formula);
}

TEST_F(ParserTest, TimeLiteralsOutOfRangeAreRefused)
{
    EXPECT_EQ(ErrorAt(QStringLiteral("24:00")), 3); // 24 is a number; ":" fits nothing
    EXPECT_EQ(ErrorAt(QStringLiteral("12:60")), 3);
    EXPECT_EQ(ErrorAt(QStringLiteral("12:30:60")), 3);
}

TEST_F(ParserTest, OperatorsAndPrecedence)
{
    const TCase cases[] = {
        {"1+2*3", 7},
        {"(1+2)*3", 9},
        {"10-4-3", 3}, // left grouping
        {"64/4/2", 8},
        {"2*3^2", 18},
        {"2*-3^2", -18},
        {"2--3", 5},
        {"1+2=3", 1},
        {"1+2<>3", 0},
        {"2>=2", 1},
        {"2>3", 0},
        {"2<=1", 0},
        {"1<2", 1},
        {"1<2<3", 1}, // (1<2)<3
        {"1<2 AND 2<3", 1},
        {"1 and 0", 0},
        {"0 OR 2", 1},
        {"0 or 0", 0},
        {"1 OR 0 AND 0", 1}, // AND binds tighter than OR
        {"1+1 = 2 AND 3 > 2", 1},
        {"1/0", Invalid},
        {"1/1e-101", Invalid},
        {"1e101*1", Invalid},
        {"1e100*2", 2e100},
        {"0*SQR(-1)", 0}, // the shortcuts
        {"SQR(-1)*0", 0},
        {"0 AND SQR(-1)", 0},
        {"1 OR SQR(-1)", 1},
        {"1 AND SQR(-1)", Invalid},
        {"2*SQR(-1)", Invalid},
        {"1e100*1e-100+1", 2},
        {"0^2", 0},
        {"0^0", Invalid},
        {"0^-1", Invalid},
        {"10^200", Invalid}, // beyond e^200
        {"10^-200", 0},      // below e^-200
        {"2^10", 1024},
        {"  1 +  2 ", 3},
        {"5; a comment 1/0", 5},
        {"+5", 5},
        {"-(2+3)", -5},
        {"1.5e3", 1500},
        {"2.", 2},
        {".5", 0.5},
        {"1e-400", 0},
        {"1e308+1e308", Invalid}, // no value is infinite
        {"-1e308-1e308", Invalid},
    };
    for (const TCase &c : cases)
        ExpectValue(At(c.Formula, c.Row), c.Expected, c.Formula);
}

TEST_F(ParserTest, Functions)
{
    const TCase cases[] = {
        {"NOT 0", 1},
        {"NOT(3)", 0},
        {"SIN(30)", 0.5},
        {"SIN 30", 0.5},
        {"SIN(180)", 0},
        {"sin(-90)", -1},
        {"COS(60)", 0.5},
        {"COS(90)", 0},
        {"TAN(45)", 1},
        {"TAN(90)", Invalid}, // the cosine is 0
        {"TAN(-270)", Invalid},
        {"ARCSIN(1)", 90},
        {"ARCSIN(-1)", -90},
        {"ARCSIN(0.5)", 30},
        {"ARCSIN(1.0001)", Invalid},
        {"ARCCOS(0.5)", 60},
        {"ARCCOS(-2)", Invalid},
        {"ARCTAN(1)", 45},
        {"SQR(16)", 4},
        {"SQR(-0.01)", Invalid},
        {"EXP(1)", std::exp(1.0)},
        {"EXP(201)", Invalid},
        {"EXP(-201)", Invalid},
        {"LN(1)", 0},
        {"LN(0)", Invalid},
        {"LOG(1000)", 3},
        {"LOG(-1)", Invalid},
        {"INT(2.7)", 2},
        {"INT(-2.5)", -3},
        {"FRAC(2.25)", 0.25},
        {"ABS(-3)", 3},
        {"SGN(-3)", -1},
        {"SGN(0)", 0},
        {"SGN(2)", 1},
        {"ODD(3)", 1},
        {"ODD(2.5)", 0}, // 2.5 rounds to 2
        {"EVEN(2.5)", 1},
        {"EVEN(3.5)", 1}, // 3.5 rounds to 4
        {"ODD(-1)", 1},
        {"SHIFT(-1)", 0},
        {"SHIFT(0.25)", 0.25},
        {"SHIFT(3)", 1},
        {"RAMP(1.75)", 0.75},
        {"SQUARE(0.25)", 1},
        {"SQUARE(0.75)", 0},
        {"SAW(0.25)", 0.5},
        {"SAW(0.75)", 0.5},
        {"SAW(0.5)", 1},
        {"SAW(1)", 0},
        {"SEC(61.7)", 61},
        {"MIN(150)", 120},
        {"DAY(7)", 1},
        {"DAY(8)", 2},
        {"DAY(13)", 7},
        {"RANDOM(0)", 0},
        {"DEFINED(1/0)", 0},
        {"DEFINED(1/2)", 1},
        {"DEFINED(x2)", 0, 2},
        {"SIN(30)^2", 0.25}, // a function binds tighter than any operator
        {"-SIN(30)^2", -0.25},
        {"(-SIN(30))^2", 0.25},
        {"SQR SQR 16", 2},
        {"ABS -3", 3},
        {"2*ABS(-3)+1", 7},
    };
    for (const TCase &c : cases)
        ExpectValue(At(c.Formula, c.Row), c.Expected, c.Formula);
}

TEST_F(ParserTest, RandomStaysWithinItsRange)
{
    Parser.SetFormula(QStringLiteral("RANDOM(2)"));
    for (int k = 0; k < 200; ++k) {
        const double v = Parser.ValueAt(0);
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 2 * 0.9999 + 1e-12);
        EXPECT_DOUBLE_EQ(std::round(v * 5000), v * 5000); // a multiple of 0.0002
    }
}

TEST_F(ParserTest, RowFunctions)
{
    // R: 1 2 3 4; x^2: 5 6 - 8
    const TCase cases[] = {
        {"LAST(R)", Invalid, 0},
        {"LAST(R)", 1, 1},
        {"LAST(LAST(R))", 1, 2},
        {"NEXT(R)", 2, 0},
        {"NEXT(R)", Invalid, 3},
        {"NEXT(1)", Invalid, std::numeric_limits<int>::max()}, // no row after the last
        {"LAST(1)", 1, std::numeric_limits<int>::max()},
        {"NEXT(LAST(R))", 3, 2},
        {"DELTA(R)", 1, 0}, // the operand itself in row 0
        {"DELTA(R*R)", 7, 3},
        {"DELTA(x2)", 8, 3}, // the previous value is missing
        {"DELTA(x2)", Invalid, 2},
        {"NEW(x2)", 1, 3},
        {"NEW(E)", 1, 0},
        {"NEW(E)", 0, 2},
        {"NEW(R)", 1, 2},
        {"DELTA(DELTA(R*R))", 2, 2}, // second difference of 1 4 9 16
        {"LAST(c)", 3, 1},           // a constant in every row
        {"c*R", 12, 3},
    };
    for (const TCase &c : cases)
        ExpectValue(At(c.Formula, c.Row), c.Expected, c.Formula);
}

TEST_F(ParserTest, TimeDateAndDateLiterals)
{
    // The clock reads 25 December 2026, 10:30:15.50.
    const double christmas = DayNumber(2026, 12, 25);
    const TCase cases[] = {
        {"time", 37815.5},
        {"TIME", 37815.5},
        {"date", christmas},
        {"25.12.", christmas}, // no year: the current one
        {"25.12.2026", christmas},
        {"25.12.26", christmas}, // below 30: 20xx
        {"25.12.96", double(DayNumber(1996, 12, 25))},
        {"1.1.1901", 1},
        {"1.3.1904-28.2.1904", 2}, // 1904 has a 29 February
        {"date-24.12.", 1},
        {"DAY(date)-DAY(24.12.)", 1},
        {"25.12", 25.12}, // without the second point a number
    };
    for (const TCase &c : cases)
        ExpectValue(At(c.Formula, c.Row), c.Expected, c.Formula);
    // Consecutive days are consecutive numbers across months and years.
    EXPECT_EQ(DayNumber(2024, 3, 1) - DayNumber(2024, 2, 28), 2);
    EXPECT_EQ(DayNumber(2023, 3, 1) - DayNumber(2023, 2, 28), 1);
    EXPECT_EQ(DayNumber(2027, 1, 1) - DayNumber(2026, 12, 31), 1);
    EXPECT_EQ(DayNumber(2001, 1, 1) - DayNumber(2000, 1, 1), 366);
}

TEST_F(ParserTest, InvalidDatesAreNoDateLiterals)
{
    for (const char *text : {"29.2.2023", "30.2.2024", "31.4.2026", "0.1.2026", "1.13.2026", "1.1.2100", "1.1.1900"})
        EXPECT_NE(ErrorAt(QString::fromUtf8(text)), 0) << text;
    EXPECT_EQ(ErrorAt(QStringLiteral("29.2.2024")), 0);
}

TEST_F(ParserTest, ErrorPositions)
{
    const struct
    {
        const char *Formula;
        int Position;
    } cases[] = {
        {"", 1},
        {";only a comment", 1},
        {"1+", 3},   // ends while expecting an operand
        {"(1+2", 5}, // ends with an open parenthesis
        {"((1)", 5},
        {"1+2)", 4}, // nothing to close
        {"()", 2},
        {"2 3", 3},
        {"2*/3", 3},
        {"--2", 2},
        {"1 : 2", 3}, // ":" only inside SYNTH ("1:2" is a time)
        {"SIN", 4},
        {"SIN()", 5},
        {"foo", 1},
        {"Rx", 1},  // a variable must not run into a letter
        {"R_2", 2}, // "R", then "_" fits nothing
        {"R1 R", 4},
        {"old", 1},      // no target channel yet
        {"SYNTH(R)", 7}, // only numbers inside SYNTH
        {"SYNTH(1:SIN(2))", 9},
        {"SYNTH((1:2))", 9}, // ":" only at its own level
        {"1 + 2 +", 8},
        {"24:00", 3},
        {"1e999", 1}, // too large for a number
        {"2^^2", 3},
        {"3.5.1.", 6},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ErrorAt(QString::fromUtf8(c.Formula)), c.Position) << c.Formula;
}

TEST_F(ParserTest, RowFunctionsNestOnlySoDeep)
{
    QString formula = QStringLiteral("R");
    for (int k = 0; k < TParser::MaxRowFunctionNesting; ++k)
        formula = QStringLiteral("DELTA(") + formula + QLatin1Char(')');
    EXPECT_EQ(ErrorAt(formula), 0);
    EXPECT_EQ(ErrorAt(QStringLiteral("NEW(") + formula + QLatin1Char(')')), 1);
    EXPECT_EQ(ErrorAt(QStringLiteral("1+LAST ") + formula), 3);
}

TEST_F(ParserTest, SynthAddsHarmonicsOfTheFirstUsedChannel)
{
    TChannel t;
    t.SetSymbol(QStringLiteral("t"));
    for (int i = 0; i < 8; ++i)
        t.SetValueAt(i, i / 8.0);
    TChannels list(false);
    list.Add(&t);
    list.Add(&R);
    TParser parser;
    parser.SetChannels(&list);
    // No channel used: the first available one is taken.
    parser.SetFormula(QStringLiteral("SYNTH(1 : 0.5 : 2*-1/4)"));
    ASSERT_EQ(parser.UsedChannels().size(), 1u);
    EXPECT_EQ(parser.UsedChannels()[0], &t);
    for (int i = 0; i < 8; ++i) {
        const double x = i / 8.0, pi = std::acos(-1.0);
        const double expected = std::sin(2 * pi * x) + 0.5 * std::sin(4 * pi * x) - 0.5 * std::sin(6 * pi * x);
        EXPECT_NEAR(parser.ValueAt(i), expected, 1e-12) << i;
    }
    EXPECT_NEAR(parser.ValueAt(2), 1 - 0.5 * -1, 1e-12); // t = 1/4, exact quarter turns
    parser.SetFormula(QStringLiteral("SYNTH(12:30)"));   // two amplitudes, no time
    EXPECT_NEAR(parser.ValueAt(1), 12 * std::sqrt(0.5) + 30, 1e-12);
    parser.SetFormula(QStringLiteral("SYNTH 2"));
    EXPECT_NEAR(parser.ValueAt(2), 2, 1e-12);
    // The first used channel otherwise: R is 1..4, whole turns.
    parser.SetFormula(QStringLiteral("R*0 + SYNTH(1)"));
    EXPECT_EQ(parser.UsedChannels()[0], &R);
    EXPECT_NEAR(parser.ValueAt(1), 0, 1e-12);
    // Without any channel SYNTH has nothing to synthesise over.
    TParser alone;
    EXPECT_THROW(alone.SetFormula(QStringLiteral("SYNTH(1)")), ESyntaxError);
    EXPECT_EQ(alone.ErrorPosition(), 1);
}

TEST_F(ParserTest, UsedChannelsInOrderOfFirstUse)
{
    Parser.SetFormula(QStringLiteral("R1 + R*R10 + R1 + LAST(E)"));
    EXPECT_EQ(Parser.UsedChannels(), (std::vector<TChannel *>{&R1, &R, &R10, &E}));
    Parser.SetFormula(QStringLiteral("2*time"));
    EXPECT_TRUE(Parser.UsedChannels().empty());
}

TEST_F(ParserTest, LiveValuesAndHistory)
{
    R.SetValue(1);
    R.SetValue(4);
    R.SetValue(9); // history: 9, 4, 1
    Parser.SetFormula(QStringLiteral("R*2"));
    Parser.SetRow(-1);
    EXPECT_EQ(Parser.Value(), 18);
    Parser.SetFormula(QStringLiteral("DELTA(R)"));
    EXPECT_EQ(Parser.Value(), 5);
    Parser.SetFormula(QStringLiteral("LAST(LAST(R))"));
    EXPECT_EQ(Parser.Value(), 1);
    Parser.SetFormula(QStringLiteral("LAST(LAST(LAST(R)))"));
    EXPECT_THROW(Parser.Value(), EValueNotValid);
    Parser.SetFormula(QStringLiteral("NEXT(R)"));
    EXPECT_THROW(Parser.Value(), EValueNotValid); // nothing after the live value
    Parser.SetFormula(QStringLiteral("R1"));      // no live value
    try {
        Parser.Value();
        FAIL() << "no live value, no result";
    } catch (const EValueNotValid &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Value not valid"));
    }
    Parser.SetRow(1);
    EXPECT_EQ(Parser.Value(), 20);
}

TEST_F(ParserTest, ParameterListNamesThePlainSymbols)
{
    EXPECT_EQ(Parser.ParameterList(), QStringLiteral("(time,date,R,R1,R10,E,x2,&lmin,c)"));
    int changes = 0;
    Parser.OnParameterListChange = [&] { ++changes; };
    TChannel target;
    Parser.SetTarget(&target);
    EXPECT_EQ(Parser.ParameterList(), QStringLiteral("(time,date,R,R1,R10,E,x2,&lmin,c,old)"));
    EXPECT_EQ(changes, 1);
    E.SetSymbol(QStringLiteral("U_0"));
    EXPECT_EQ(Parser.ParameterList(), QStringLiteral("(time,date,R,R1,R10,U0,x2,&lmin,c,old)"));
    EXPECT_EQ(changes, 2);
    TParser empty;
    EXPECT_EQ(empty.ParameterList(), QStringLiteral("(time,date)"));
}

TEST_F(ParserTest, DefaultFormulaIsZero)
{
    TParser parser;
    EXPECT_EQ(parser.Formula(), QStringLiteral("0"));
    EXPECT_EQ(parser.ErrorPosition(), 0);
    EXPECT_EQ(parser.ValueAt(5), 0);
}

// A formula column is computed block by block, node by node over many rows;
// every row must come out as its own evaluation gives it: the same number or
// the same failure, in every block, at block edges and around holes.
TEST(FormulaColumnTest, EveryStoredRowIsWhatTheRowEvaluatesTo)
{
    constexpr int Rows = 700; // more than two blocks of a channel
    TChannel a, b, k;
    TChannels channels(false);
    a.SetSymbol(QStringLiteral("a"));
    b.SetSymbol(QStringLiteral("b"));
    k.SetSymbol(QStringLiteral("k"));
    k.SetConstValue(true);
    k.SetValue(2);
    for (int i = 0; i < Rows; ++i) {
        a.SetValueAt(i, (i % 11) - 5 + 0.25 * (i % 3)); // zeros, negatives
        if (i % 97 != 13 && i != 255 && i != 256)
            b.SetValueAt(i, i % 50 == 0 ? 1e120 : 0.1 * i - 20);
    }
    for (TChannel *c : {&a, &b, &k})
        channels.Add(c);
    const char *formulas[] = {
        "a + b",
        "a - b*k",
        "a * b",
        "0 * b",
        "b * 0",
        "a / b",
        "b / a",
        "a ^ 2",
        "b ^ 2",
        "a ^ 0.5",
        "a ^ b",
        "-a - -b",
        "SQR(a) + LN(b)",
        "LOG(a) * EXP(b)",
        "SIN(b) + COS(a) + TAN(a*45)",
        "ARCSIN(a/5) + ARCCOS(b/100) + ARCTAN(b)",
        "INT(b) + FRAC(b) + ABS(a) + SGN(b)",
        "ODD(a) + EVEN(b) + NOT(a)",
        "SHIFT(b) + RAMP(a) + SQUARE(b) + SAW(a)",
        "SEC(b) + MIN(b) + DAY(b)",
        "a > b",
        "a >= b",
        "a < b",
        "a <= b",
        "a = b",
        "a <> b",
        "a AND b",
        "a OR b",
        "0 AND b",
        "b OR 1",
        "DEFINED(b)",
        "DEFINED(1/a)",
        "NEW(a)",
        "DELTA(b)",
        "LAST(b)",
        "NEXT(b)",
        "NEXT(LAST(a*b))",
        "DELTA(DELTA(b)) + a",
        "NEW(INT(b/10)) * b",
        "b*b*b*b*b",
        "1e200 * (b - b)",
        "k * a + time",
    };
    for (const char *formula : formulas) {
        SCOPED_TRACE(formula);
        TParser parser;
        parser.Clock = [] { return QDateTime(QDate(2026, 12, 25), QTime(10, 30, 15, 500)); };
        parser.SetChannels(&channels);
        parser.SetFormula(QString::fromLatin1(formula));
        TChannel target; // empty, so that every row is stored as computed
        parser.SetTarget(&target);
        int stored = 0;
        for (int row = 0; row < Rows; ++row) {
            double value = 0;
            const bool valid = parser.Evaluate(row, value);
            const double *present = target.FindValueAt(row);
            ASSERT_EQ(valid, present != nullptr) << "row " << row;
            if (valid) {
                // Bit for bit: the block loop must give the very number the row-wise one does.
                // NOLINTNEXTLINE(bugprone-suspicious-memory-comparison)
                ASSERT_EQ(std::memcmp(&value, present, sizeof value), 0) << "row " << row;
                ++stored;
            }
        }
        EXPECT_GT(stored, 0);
    }
}
