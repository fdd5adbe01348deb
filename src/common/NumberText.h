#pragma once
// Numbers as text. Two worlds meet here: machine-readable text (files, the
// clipboard, the apparatus's status lines), which always uses "." and at most
// 10 significant digits whatever the user's locale, and display text, which
// uses the decimal separator of the language the user selected.
//
// Nothing here depends on the C library's locale (Qt switches LC_NUMERIC to
// the user's locale at start-up, which would turn printf's "." into ",").
#include <QChar>
#include <QString>

class QIODevice;
class QTextStream;

// The decimal separator of display text. Starts as the system locale's and is
// replaced by the language manager whenever the user picks a language.
QChar DecimalSeparator();
void SetDecimalSeparator(QChar separator);

// Display text written with the decimal separator `from`, rewritten with
// `to`: every `from` that stands between two digits becomes `to` ("63,10 pm"
// becomes "63.10 pm"); the rest of the text stays ("x = 1,  y = 2" keeps its
// list comma). Shown results follow a change of language this way.
QString ReformDecimals(const QString &text, QChar from, QChar to);

// Machine-readable number text to a value. "," and "." are both accepted as
// the decimal point (users type either), a trailing point means ".0", blanks
// around the number are ignored, an exponent ("1E-6") is allowed. Anything
// else, including "NAN", "INF", an empty text or a value beyond the range of
// a double, raises EConvertError. Values too small for a double become 0.
double ParseNumber(const QString &text);

// True for the characters that end a number token in files and records:
// TAB, LF, CR, space and the end-of-file character 26.
bool IsNumberSeparator(QChar c);

// Reads the rest of a number token whose first character the caller has
// already read (because it looked at it to decide what follows), up to the
// next separator or the end of the input, and parses it with ParseNumber.
// The separator is consumed; it is reported in *terminator, a null QChar at
// the end of the input. A first character that is itself a separator gives
// an empty token. The device is read byte by byte as 8-bit (Latin-1) text.
double ReadNumberToken(QChar first, QIODevice &in, QChar *terminator = nullptr);
double ReadNumberToken(QChar first, QTextStream &in, QChar *terminator = nullptr);

// Skips separators and reads the next number token. Raises EConvertError at
// the end of the input or when the token is no number; the token is consumed
// either way, so a reader can go on with the next value.
double ReadNumber(QIODevice &in, QChar *terminator = nullptr);
double ReadNumber(QTextStream &in, QChar *terminator = nullptr);

// General format with at most `precision` significant digits and "." as the
// separator: trailing zeros dropped, exponent form when more than `precision`
// digits stand before the point or the value is below 1E-4 in magnitude
// ("12.5", "0.0001", "1E-5", "1.5E12", "-2E-7"; the exponent has no "+" and no
// leading zeros). NaN gives "NAN", infinities "INF" and "-INF"; -0 gives "0".
QString FormatGeneral(double x, int precision = 10);

// The same with the display decimal separator.
QString FormatGeneralLocal(double x, int precision = 10);

// Display form with the display decimal separator, rounded half away from
// zero (2.5 with no decimals shows as 3). decimals >= 0: fixed notation with
// that many decimals (at most 18); only `precision` significant
// digits are taken from x, the rest is padded with zeros, and a value with
// more than `precision` digits before the point is shown in general exponent
// form instead. decimals < 0: x is rounded to the nearest multiple of
// 10^-decimals (halves away from zero) and shown without decimals, so
// (1234, -2) gives "1200". A result that rounds to zero carries no minus sign.
QString FormatFixed(double x, int decimals, int precision = 10);
// FormatFixed(x, decimals, precision) written as Latin-1 bytes at out, which
// has room for FixedNumberRoom bytes, with separator as the decimal
// separator; for the cells of a large table without a string per cell.
// Returns the end of the text, or null where FormatFixed writes something
// else than a fixed-point number (no finite number, negative decimals, more
// digits before the point than precision): FormatFixed gives the text then.
inline constexpr int FixedNumberRoom = 48;
char *AppendFixed(char *out, double x, int decimals, char separator, int precision = 10);

// FormatFixed followed by a blank and the unit; a unit "1/s" loses its
// leading "1" after a number ("12.5 /s"). An empty unit adds nothing.
QString FormatValueUnit(double x, int decimals, const QString &unit);

// symbol + " = " + FormatValueUnit(x, decimals, unit).
QString FormatSymbolValueUnit(const QString &symbol, double x, int decimals, const QString &unit);

// Number of decimals (0..6) that shows a quantity known to about +-x:
// 6 for 0, 3 for 0.004, 1 for 0.3, 0 for 250. Halves round away from zero, so
// 5 times 10^-n always gives n decimals (0.5 -> 1, 0.005 -> 3).
int DecimalsFor(double x);

// The power of ten at or just below abs(x) (with a tolerance of 1e-5 so that
// 0.1 computed with rounding noise still counts as 0.1); 0 for 0.
double Decade(double x);

// The tick step of the series 1, 0.5, 0.1, 0.05, ... times a power of ten that
// starts from `step` and is refined until at least two steps fit into a..b.
// The sign is + when a > b and - otherwise, whatever the sign of `step`;
// 1 when a = b, step = 0 or an input is infinite or undefined, and +-1 when
// the refinement runs out of representable numbers.
double ScaleStep(double step, double a, double b);
