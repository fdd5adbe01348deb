#include "parser/ParserFunctions.h"

#include <cmath>
#include <numbers>
#include <random>

namespace {

constexpr double Limit = 1e100;
constexpr double Tiny = 1e-100;
constexpr double Radian = std::numbers::pi / 180;

double Frac(double x)
{
    return x - std::floor(x);
}

// The generator behind RANDOM, seeded once per program run.
std::mt19937 &Generator()
{
    static std::mt19937 generator{std::random_device{}()};
    return generator;
}

} // namespace

double SineOfDegrees(double X)
{
    // Reduced to a quarter and its quadrant, so that sin 180° is 0 and
    // cos 90° is 0 exactly (and TAN 90 fails as it should).
    double r = std::abs(X) < 1e15 ? X - 360.0 * std::floor(X / 360.0) : std::fmod(X, 360.0);
    if (r < 0)
        r += 360.0;
    if (r >= 360.0) // a tiny negative angle rounds up to a full turn
        r = 0;
    const double quadrant = std::floor(r / 90.0);
    const double d = (r - quadrant * 90.0) * Radian;
    switch (static_cast<int>(quadrant)) {
    case 0: return std::sin(d);
    case 1: return std::cos(d);
    case 2: return -std::sin(d);
    default: return -std::cos(d);
    }
}

double CosineOfDegrees(double X)
{
    return SineOfDegrees(X + 90.0);
}

double SineOfTurns(double T)
{
    return SineOfDegrees(Frac(T) * 360.0);
}

bool Power(double A, double B, double &Result)
{
    const bool whole = B == std::floor(B);
    if (!(A > 0 || (A == 0 && B > 0) || (A < 0 && whole)))
        return false;
    if (A == 0) {
        Result = 0;
        return true;
    }
    const double e = B * std::log(std::abs(A));
    if (e <= -200) {
        Result = 0;
        return true;
    }
    if (!(e < 200))
        return false;
    // pow rather than exp(e): whole powers come out exact (2^10 is 1024).
    Result = std::pow(std::abs(A), B);
    if (A < 0 && std::fmod(B, 2.0) != 0)
        Result = -Result;
    return true;
}

bool ApplyOperator(TParserFunction Function, bool ValidA, double A, bool ValidB, double B, double &Result)
{
    switch (Function) {
    case pfAnd:
        if ((ValidA && A == 0) || (ValidB && B == 0)) {
            Result = 0;
            return true;
        }
        break;
    case pfOr:
        if ((ValidA && A != 0) || (ValidB && B != 0)) {
            Result = 1;
            return true;
        }
        break;
    case pfMultiply:
        if ((ValidA && A == 0) || (ValidB && B == 0)) {
            Result = 0;
            return true;
        }
        break;
    default: break;
    }
    if (!ValidA || !ValidB)
        return false;
    switch (Function) {
    case pfPower: return Power(A, B, Result);
    case pfMultiply:
        if (std::abs(A) > Limit || std::abs(B) > Limit)
            return false;
        Result = A * B;
        return true;
    case pfDivide:
        if (std::abs(B) < Tiny)
            return false;
        Result = A / B;
        return true;
    case pfAdd: Result = A + B; return true;
    case pfSubtract: Result = A - B; return true;
    case pfEqual: Result = A == B; return true;
    case pfNotEqual: Result = A != B; return true;
    case pfGreaterEqual: Result = A >= B; return true;
    case pfGreater: Result = A > B; return true;
    case pfLessEqual: Result = A <= B; return true;
    case pfLess: Result = A < B; return true;
    case pfAnd: Result = 1; return true; // both non-zero, else the shortcut above
    case pfOr: Result = 0; return true;
    default: return false;
    }
}

double RandomDigits(double X)
{
    std::uniform_int_distribution<int> digits(0, 9999);
    return digits(Generator()) * X * 0.0001;
}
