#pragma once
// The arithmetic of the formula parser: every operator and function with its
// failure rules. A failure (a domain error, "Parser Error") returns false
// and makes the node invalid; it never ends the evaluation.
#include "parser/ParserNodes.h"

#include <cmath>
#include <numbers>

// A binary operator over two operands, each with its validity. The
// shortcuts 0 AND x, 1 OR x and 0 * x are valid even when x is not.
bool ApplyOperator(TParserFunction Function, bool ValidA, double A, bool ValidB, double B, double &Result);
// a ^ b by the parser's rule: negative bases only with whole exponents,
// results beyond e^200 fail, below e^-200 are 0.
bool Power(double A, double B, double &Result);
// Sine and cosine of an angle in degrees, exact at multiples of 90°.
double SineOfDegrees(double X);
double CosineOfDegrees(double X);
// sin(2π·t), exact at multiples of a quarter turn.
double SineOfTurns(double T);

// RANDOM: one of 0, 0.0001, ... 0.9999 times X, at random.
double RandomDigits(double X);

namespace ParserDetail {
constexpr double Tiny = 1e-100;
constexpr double Radian = std::numbers::pi / 180;
inline double Floor(double x)
{
    return std::floor(x);
}
inline double Frac(double x)
{
    return x - std::floor(x);
}
} // namespace ParserDetail

// A function of one operand (all but the row functions and SYNTH). Inline:
// the column-wise evaluation applies it to a block of rows with the function
// known, so that the choice of function is made once per block.
[[gnu::always_inline]] inline bool ApplyFunction(TParserFunction Function, bool Valid, double X, double &Result)
{
    if (Function == pfDefined) {
        Result = Valid ? 1 : 0;
        return true;
    }
    if (!Valid)
        return false;
    switch (Function) {
    case pfNot: Result = X == 0 ? 1 : 0; return true;
    case pfSin: Result = SineOfDegrees(X); return true;
    case pfCos: Result = CosineOfDegrees(X); return true;
    case pfTan: {
        const double c = CosineOfDegrees(X);
        if (std::abs(c) < ParserDetail::Tiny)
            return false;
        Result = SineOfDegrees(X) / c;
        return true;
    }
    case pfArcSin:
    case pfArcCos: {
        if (std::abs(X) > 1)
            return false;
        const double a = X == 1 ? 90 : X == -1 ? -90 : std::asin(X) / ParserDetail::Radian;
        Result = Function == pfArcSin ? a : 90 - a;
        return true;
    }
    case pfArcTan: Result = std::atan(X) / ParserDetail::Radian; return true;
    case pfSqr:
        if (X < 0)
            return false;
        Result = std::sqrt(X);
        return true;
    case pfExp:
        if (std::abs(X) > 200)
            return false;
        Result = std::exp(X);
        return true;
    case pfLn:
    case pfLog:
        if (X <= 0)
            return false;
        Result = Function == pfLn ? std::log(X) : std::log10(X);
        return true;
    case pfInt:
    case pfSec: Result = ParserDetail::Floor(X); return true;
    case pfFrac:
    case pfRamp: Result = ParserDetail::Frac(X); return true;
    case pfAbs: Result = std::abs(X); return true;
    case pfSgn: Result = X > 0 ? 1 : X < 0 ? -1 : 0; return true;
    case pfOdd:
    case pfEven: {
        // Halves to even, as the default rounding mode does.
        const bool odd = std::fmod(std::nearbyint(X), 2.0) != 0;
        Result = (Function == pfOdd) == odd ? 1 : 0;
        return true;
    }
    case pfShift: Result = X <= 0 ? 0 : X < 1 ? X : 1; return true;
    case pfSquare: Result = ParserDetail::Frac(X) < 0.5 ? 1 : 0; return true;
    case pfSaw: {
        const double f = ParserDetail::Frac(X);
        Result = f < 0.5 ? 2 * f : 1 - 2 * ParserDetail::Frac(X - 0.5);
        return true;
    }
    case pfRandom: Result = RandomDigits(X); return true;
    case pfMin: Result = ParserDetail::Floor(X / 60) * 60; return true;
    case pfDay: Result = ParserDetail::Floor(ParserDetail::Frac(X / 7) * 7 + 1.5); return true;
    default: return false;
    }
}
