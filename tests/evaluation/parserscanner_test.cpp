// The scanner of the formula compiler: which token each text gives when an
// operand or an operator is expected, with sign, value and precedence.
#include "parser/ParserScanner.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TParserScanner Scanner(const char *text, bool hasOld = true)
{
    return TParserScanner(QString::fromLatin1(text), {{QStringLiteral("R"), 0}, {QStringLiteral("R1"), 1}}, hasOld, 2026);
}

} // namespace

TEST(ParserScanner, Operands)
{
    const struct
    {
        const char *Text;
        bool NumbersOnly;
        TTokenKind Kind;
        bool Negative;
        double Number; // tkNumber
        int Variable;  // tkVariable
        int End;
    } cases[] = {
        {"12:30", false, tkNumber, false, 45000, 0, 5},
        {"-12:30", false, tkNumber, true, 45000, 0, 6},
        {"12:30", true, tkNumber, false, 12, 0, 2}, // inside SYNTH: the number 12
        {"3.5", false, tkNumber, false, 3.5, 0, 3},
        {"- 3.5e2", false, tkNumber, true, 350, 0, 7},
        {"1.1.1901", false, tkNumber, false, 1, 0, 8},
        {"R1+", false, tkVariable, false, 0, 1, 2}, // the longer symbol
        {"+R", false, tkVariable, false, 0, 0, 2},
        {"OLD", false, tkVariable, false, 0, pvOld, 3},
        {"time", false, tkVariable, false, 0, pvTime, 4},
        {"Date*2", false, tkVariable, false, 0, pvDate, 4},
        {"  sin(", false, tkFunction, false, 0, 0, 5},
        {"-ARCSIN", false, tkFunction, true, 0, 0, 7},
        {"(", false, tkOpen, false, 0, 0, 1},
        {"-(", true, tkOpen, true, 0, 0, 2},
    };
    for (const auto &c : cases) {
        TToken token;
        int error = -1;
        ASSERT_TRUE(Scanner(c.Text).ScanOperand(0, c.NumbersOnly, token, error)) << c.Text;
        EXPECT_EQ(token.Kind, c.Kind) << c.Text;
        EXPECT_EQ(token.Negative, c.Negative) << c.Text;
        EXPECT_EQ(token.End, c.End) << c.Text;
        if (c.Kind == tkNumber) {
            EXPECT_DOUBLE_EQ(token.Number, c.Number) << c.Text;
        }
        if (c.Kind == tkVariable) {
            EXPECT_EQ(token.Variable, c.Variable) << c.Text;
        }
    }
    TToken token;
    int error = -1;
    EXPECT_TRUE(Scanner("SIN").ScanOperand(0, false, token, error));
    EXPECT_EQ(token.Function, pfSin);
    for (const char *text : {"", ")", "*", "x", "Rx", "R", "SIN"}) {
        const bool numbersOnly = text == std::string("R") || text == std::string("SIN");
        EXPECT_FALSE(Scanner(text).ScanOperand(0, numbersOnly, token, error)) << text;
        EXPECT_EQ(error, 0) << text;
    }
    EXPECT_FALSE(Scanner("old", false).ScanOperand(0, false, token, error)); // no target
}

TEST(ParserScanner, Operators)
{
    const struct
    {
        const char *Text;
        TParserFunction Function;
        int Precedence;
        int End;
    } cases[] = {
        {"^", pfPower, 0, 1},    {" * ", pfMultiply, 1, 2}, {"/", pfDivide, 1, 1},    {"+", pfAdd, 2, 1},
        {"-", pfSubtract, 2, 1}, {"=", pfEqual, 3, 1},      {"<>", pfNotEqual, 3, 2}, {">=", pfGreaterEqual, 3, 2},
        {">", pfGreater, 3, 1},  {"<=", pfLessEqual, 3, 2}, {"<", pfLess, 3, 1},      {"and", pfAnd, 4, 3},
        {"Or", pfOr, 5, 2},      {":", pfColon, 6, 1},
    };
    for (const auto &c : cases) {
        TToken token;
        int error = -1;
        ASSERT_TRUE(Scanner(c.Text).ScanOperator(0, true, false, token, error)) << c.Text;
        EXPECT_EQ(token.Kind, tkOperator) << c.Text;
        EXPECT_EQ(token.Function, c.Function) << c.Text;
        EXPECT_EQ(token.Precedence, c.Precedence) << c.Text;
        EXPECT_EQ(token.End, c.End) << c.Text;
    }
    TToken token;
    int error = -1;
    EXPECT_FALSE(Scanner(":").ScanOperator(0, false, false, token, error)); // outside SYNTH
    EXPECT_FALSE(Scanner(")").ScanOperator(0, false, false, token, error)); // nothing open
    ASSERT_TRUE(Scanner(" )").ScanOperator(0, false, true, token, error));
    EXPECT_EQ(token.Kind, tkClose);
    EXPECT_FALSE(Scanner("  (").ScanOperator(0, false, true, token, error));
    EXPECT_EQ(error, 2);
}
