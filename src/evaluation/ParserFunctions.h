#pragma once
// The arithmetic of the formula parser: every operator and function with its
// failure rules. A failure (a domain error, "Parser Error") returns false
// and makes the node invalid; it never ends the evaluation.
#include "ParserNodes.h"

// A binary operator over two operands, each with its validity. The
// shortcuts 0 AND x, 1 OR x and 0 * x are valid even when x is not.
bool ApplyOperator(TParserFunction Function, bool ValidA, double A, bool ValidB, double B, double &Result);
// A function of one operand (all but the row functions and SYNTH).
bool ApplyFunction(TParserFunction Function, bool Valid, double X, double &Result);
// a ^ b by the parser's rule: negative bases only with whole exponents,
// results beyond e^200 fail, below e^-200 are 0.
bool Power(double A, double B, double &Result);
// Sine and cosine of an angle in degrees, exact at multiples of 90°.
double SineOfDegrees(double X);
double CosineOfDegrees(double X);
// sin(2π·t), exact at multiples of a quarter turn.
double SineOfTurns(double T);
