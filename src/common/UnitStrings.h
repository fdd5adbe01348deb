#pragma once
// The algebra of unit texts. A unit is a chain of factors joined by "*" and
// "/", read from left to right ("V/m/s" is V per m per s, "m/1*s" is m*s), with
// at most one parenthesised denominator ("V/(m*s)"). Evaluations build the
// units of slopes and integrals from their channels' units with these, and a
// channel converts its values when only the SI prefix of its unit changes.
#include <QString>

// Drops factors of 1 and gathers the factors into numerator / denominator:
// "1*m/1*s" -> "m*s", "m*1/s" -> "m/s", "/s" -> "1/s", "V/m/s" -> "V/(m*s)".
// A unit that holds "(" is left as it is after the factors of 1 are gone.
QString SimplifyUnit(const QString &unit);

// a*b, simplified; an empty side leaves the other: ("", "s") -> "s".
QString MultiplyUnits(const QString &a, const QString &b);

// a/b, simplified: ("V", "m*s") -> "V/(m*s)", ("", "s") -> "1/s", ("m", "1/s") -> "m*s".
QString DivideUnits(const QString &a, const QString &b);

// The factor that turns a value in unit u1 into one in u2 when the two differ
// only by an SI prefix (G, M, k, m, µ, n, p): ("mA", "A") -> 0.001,
// ("kV", "mV") -> 1e6. Any other pair gives 1: ("kV", "mA") -> 1.
double UnitRatio(const QString &u1, const QString &u2);

// Turns a marked-up symbol into a plain name ("&l_min" -> "&lmin", "x^2" ->
// "x2"). A one-character text is left alone: "_" and "^" on their own are names.
QString StripUnderscores(const QString &text);
QString StripCarets(const QString &text);

// Rewrites the characters that the formula markup draws from the Symbol code
// page into markup, except where they follow an "&" already: "µ" -> "&m",
// "°" -> "&°", "²" -> "^2", "©" -> "&" + 0xD3, "±" -> "&±".
QString SpecialCharsToMarkup(const QString &text);
