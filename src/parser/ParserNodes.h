#pragma once
// The compiled form of a formula: TKnoten nodes in evaluation order, each one
// operator or function over one or two operands, and the functions and
// operators they apply.

// Every operator and function a formula can name. The binary operators come
// first; pfColon only separates the amplitudes inside SYNTH and never ends up
// in a node.
enum TParserFunction : unsigned char {
    // binary operators
    pfPower,
    pfMultiply,
    pfDivide,
    pfAdd,
    pfSubtract,
    pfEqual,
    pfNotEqual,
    pfGreaterEqual,
    pfGreater,
    pfLessEqual,
    pfLess,
    pfAnd,
    pfOr,
    pfColon,
    // functions of the operand that follows
    pfNot,
    pfSin,
    pfCos,
    pfTan,
    pfArcSin,
    pfArcCos,
    pfArcTan,
    pfSqr,
    pfExp,
    pfLn,
    pfLog,
    pfInt,
    pfFrac,
    pfAbs,
    pfSgn,
    pfOdd,
    pfEven,
    pfShift,
    pfRamp,
    pfSquare,
    pfSaw,
    pfRandom,
    pfSec,
    pfMin,
    pfDay,
    pfNew,
    pfDelta,
    pfLast,
    pfNext,
    pfSynth,
    pfDefined
};

constexpr bool IsBinaryOperator(TParserFunction f)
{
    return f <= pfColon;
}
// The functions that look at their operand in another row.
constexpr bool IsRowFunction(TParserFunction f)
{
    return f == pfNew || f == pfDelta || f == pfLast || f == pfNext;
}

// Variables that are no channel; channel variables are indices >= 0 into the
// available channels.
enum TParserVariable : int { pvTime = -1, pvDate = -2, pvOld = -3 };

enum TOperandKind : unsigned char { okNone, okNumber, okVariable, okNode };

struct TOperand
{
    TOperandKind Kind = okNone;
    bool Negative = false; // the sign in front of the operand
    int Index = 0;         // okVariable: channel index or TParserVariable; okNode: node index
    double Number = 0;     // okNumber
};

struct TKnoten
{
    TOperand Left; // the operand of a function
    TParserFunction Function = pfAdd;
    TOperand Right; // okNone for a function
    // The node's subtree is the contiguous run First ... this node: a
    // function that needs its operand in another row evaluates that run again.
    int First = 0;
    // SYNTH: its amplitudes a1, a2, ... in the parser's amplitude list.
    int AmplitudeFirst = 0;
    int AmplitudeCount = 0;
};
