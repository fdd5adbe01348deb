#include "parser/ParserScanner.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

struct TNamedFunction
{
    const char *Name;
    TParserFunction Function;
};

const TNamedFunction FunctionNames[] = {
    {"NOT", pfNot},         {"SIN", pfSin},       {"COS", pfCos},     {"TAN", pfTan},   {"ARCSIN", pfArcSin},
    {"ARCCOS", pfArcCos},   {"ARCTAN", pfArcTan}, {"SQR", pfSqr},     {"EXP", pfExp},   {"LN", pfLn},
    {"LOG", pfLog},         {"INT", pfInt},       {"FRAC", pfFrac},   {"ABS", pfAbs},   {"SGN", pfSgn},
    {"ODD", pfOdd},         {"EVEN", pfEven},     {"SHIFT", pfShift}, {"RAMP", pfRamp}, {"SQUARE", pfSquare},
    {"SAW", pfSaw},         {"RANDOM", pfRandom}, {"SEC", pfSec},     {"MIN", pfMin},   {"DAY", pfDay},
    {"NEW", pfNew},         {"DELTA", pfDelta},   {"LAST", pfLast},   {"NEXT", pfNext}, {"SYNTH", pfSynth},
    {"DEFINED", pfDefined},
};

// Longer spellings first, so that "<>" is not read as "<".
const TNamedFunction OperatorNames[] = {
    {"<>", pfNotEqual}, {">=", pfGreaterEqual}, {"<=", pfLessEqual}, {"AND", pfAnd}, {"OR", pfOr},
    {"^", pfPower},     {"*", pfMultiply},      {"/", pfDivide},     {"+", pfAdd},   {"-", pfSubtract},
    {"=", pfEqual},     {">", pfGreater},       {"<", pfLess},       {":", pfColon},
};

bool IsBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsLeapYear(int year)
{
    // Valid years are 1901 ... 2099, where every fourth year is one.
    return year % 4 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return days[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
}

// Whether the number text (digits, ".", "e", "-") stands for a magnitude
// below 1, without converting it: for telling an underflow from an overflow.
bool BelowOne(const std::string &text)
{
    const size_t e = text.find('e');
    const std::string mantissa = text.substr(0, e);
    long exponent = 0;
    if (e != std::string::npos) {
        const bool negative = e + 1 < text.size() && text[e + 1] == '-';
        for (size_t k = e + (negative ? 2 : 1); k < text.size() && exponent < 100000; ++k)
            exponent = exponent * 10 + (text[k] - '0');
        if (negative)
            exponent = -exponent;
    }
    // Decimal exponent of the mantissa's first significant digit.
    const size_t point = mantissa.find('.');
    const size_t intDigits = point == std::string::npos ? mantissa.size() : point;
    const size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos)
        return true;
    const long magnitude =
        first < intDigits ? static_cast<long>(intDigits - first) - 1 : -static_cast<long>(first - intDigits);
    return magnitude + exponent < 0;
}

} // namespace

int OperatorPrecedence(TParserFunction f)
{
    switch (f) {
    case pfPower: return 0;
    case pfMultiply:
    case pfDivide: return 1;
    case pfAdd:
    case pfSubtract: return 2;
    case pfEqual:
    case pfNotEqual:
    case pfGreaterEqual:
    case pfGreater:
    case pfLessEqual:
    case pfLess: return 3;
    case pfAnd: return 4;
    case pfOr: return 5;
    default: return 6;
    }
}

int DayNumber(int year, int month, int day)
{
    static const int before[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int n = 365 * year + (year - 1901) / 4 - 693865 + before[month - 1] + day;
    if (month > 2 && IsLeapYear(year))
        ++n;
    return n;
}

TParserScanner::TParserScanner(const QString &text, std::vector<TSymbolText> symbols, bool hasOld, int currentYear)
    : FText(text), FSymbols(std::move(symbols)), FHasOld(hasOld), FCurrentYear(currentYear)
{}

int TParserScanner::SkipBlanks(int pos) const
{
    while (pos < Length() && IsBlank(FText.at(pos)))
        ++pos;
    return pos;
}

bool TParserScanner::ScanOperand(int pos, bool numbersOnly, TToken &token, int &errorPos) const
{
    token = TToken();
    pos = SkipBlanks(pos);
    if (pos < Length() && (FText.at(pos) == QLatin1Char('-') || FText.at(pos) == QLatin1Char('+'))) {
        token.Negative = FText.at(pos) == QLatin1Char('-');
        pos = SkipBlanks(pos + 1);
    }
    errorPos = pos;
    if (pos >= Length())
        return false;
    const bool negative = token.Negative;
    auto found = [&](bool ok) {
        token.Negative = negative;
        return ok;
    };
    if (!numbersOnly && (ScanVariable(pos, token) || ScanTime(pos, token) || ScanDate(pos, token)))
        return found(true);
    if (ScanNumber(pos, token))
        return found(true);
    if (!numbersOnly && ScanFunction(pos, token))
        return found(true);
    if (FText.at(pos) == QLatin1Char('(')) {
        token.Kind = tkOpen;
        token.Position = pos;
        token.End = pos + 1;
        return found(true);
    }
    return false;
}

bool TParserScanner::ScanOperator(int pos, bool colonAllowed, bool closeAllowed, TToken &token, int &errorPos) const
{
    token = TToken();
    pos = SkipBlanks(pos);
    errorPos = pos;
    if (pos >= Length())
        return false;
    for (const TNamedFunction &op : OperatorNames) {
        if (op.Function == pfColon && !colonAllowed)
            continue;
        if (MatchesNoCase(pos, op.Name)) {
            token.Kind = tkOperator;
            token.Function = op.Function;
            token.Precedence = OperatorPrecedence(op.Function);
            token.Position = pos;
            token.End = pos + static_cast<int>(std::char_traits<char>::length(op.Name));
            return true;
        }
    }
    if (closeAllowed && FText.at(pos) == QLatin1Char(')')) {
        token.Kind = tkClose;
        token.Position = pos;
        token.End = pos + 1;
        return true;
    }
    return false;
}

bool TParserScanner::ScanVariable(int pos, TToken &token) const
{
    // The longest of all texts that fit; a variable must not run on into a
    // letter, so that "EXP" is not the channel "E" followed by "XP".
    int best = 0;
    int variable = 0;
    const QStringView rest = QStringView(FText).mid(pos);
    for (const TSymbolText &symbol : FSymbols)
        if (symbol.Text.size() > best && rest.startsWith(symbol.Text)) {
            best = static_cast<int>(symbol.Text.size());
            variable = symbol.Channel;
        }
    const struct
    {
        const char *Name;
        int Variable;
        bool Available;
    } named[] = {{"time", pvTime, true}, {"date", pvDate, true}, {"old", pvOld, FHasOld}};
    for (const auto &n : named) {
        const int length = static_cast<int>(std::char_traits<char>::length(n.Name));
        if (n.Available && length > best && MatchesNoCase(pos, n.Name)) {
            best = length;
            variable = n.Variable;
        }
    }
    if (best == 0)
        return false;
    if (pos + best < Length() && FText.at(pos + best).isLetter())
        return false;
    token.Kind = tkVariable;
    token.Variable = variable;
    token.Position = pos;
    token.End = pos + best;
    return true;
}

bool TParserScanner::ScanTime(int pos, TToken &token) const
{
    // h:mm, h:mm:ss, each optionally followed by "." and hundredths.
    int hours = 0, minutes = 0, seconds = 0, hundredths = 0;
    int p = pos;
    int n = Digits(p, 2, hours);
    if (n == 0 || p + n >= Length() || FText.at(p + n) != QLatin1Char(':'))
        return false;
    p += n + 1;
    n = Digits(p, 2, minutes);
    if (n == 0)
        return false;
    p += n;
    if (p < Length() && FText.at(p) == QLatin1Char(':')) {
        n = Digits(p + 1, 2, seconds);
        if (n == 0)
            return false;
        p += 1 + n;
    }
    if (p < Length() && FText.at(p) == QLatin1Char('.')) {
        n = Digits(p + 1, 2, hundredths);
        if (n > 0) {
            if (n == 1)
                hundredths *= 10;
            p += 1 + n;
        }
    }
    if (hours > 23 || minutes > 59 || seconds > 59)
        return false;
    token.Kind = tkNumber;
    token.Number = hours * 3600.0 + minutes * 60.0 + seconds + hundredths * 0.01;
    token.Position = pos;
    token.End = p;
    return true;
}

bool TParserScanner::ScanDate(int pos, TToken &token) const
{
    // d.m. or d.m.y: the point behind the month is what tells a date from
    // the number d.m.
    int day = 0, month = 0, year = 0;
    int p = pos;
    int n = Digits(p, 2, day);
    if (n == 0 || p + n >= Length() || FText.at(p + n) != QLatin1Char('.'))
        return false;
    p += n + 1;
    n = Digits(p, 2, month);
    if (n == 0 || p + n >= Length() || FText.at(p + n) != QLatin1Char('.'))
        return false;
    p += n + 1;
    n = Digits(p, 4, year);
    if (n == 0) {
        year = FCurrentYear;
    } else {
        p += n;
        if (year < 30)
            year += 2000;
        else if (year < 100)
            year += 1900;
    }
    if (year < 1901 || year > 2099 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    token.Kind = tkNumber;
    token.Number = DayNumber(year, month, day);
    token.Position = pos;
    token.End = p;
    return true;
}

bool TParserScanner::ScanNumber(int pos, TToken &token) const
{
    // digits [. digits] [E [sign] digits], or . digits; a point without
    // digits behind it still belongs to the number ("5." is 5).
    std::string text;
    int p = pos;
    auto takeDigits = [&] {
        int count = 0;
        while (p < Length() && IsDigit(FText.at(p))) {
            text += static_cast<char>(FText.at(p).unicode());
            ++p;
            ++count;
        }
        return count;
    };
    int mantissa = takeDigits();
    if (p < Length() && FText.at(p) == QLatin1Char('.')) {
        text += '.';
        ++p;
        mantissa += takeDigits();
    }
    if (mantissa == 0)
        return false;
    if (p < Length() && (FText.at(p) == QLatin1Char('E') || FText.at(p) == QLatin1Char('e'))) {
        int q = p + 1;
        if (q < Length() && (FText.at(q) == QLatin1Char('+') || FText.at(q) == QLatin1Char('-')))
            ++q;
        if (q < Length() && IsDigit(FText.at(q))) {
            text += 'e';
            if (FText.at(p + 1) == QLatin1Char('-'))
                text += '-';
            p = q;
            takeDigits();
        }
    }
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too small for a double is 0; too large is no number.
        if (!BelowOne(text))
            return false;
        value = 0;
    } else if (result.ec != std::errc() || !std::isfinite(value)) {
        return false;
    }
    token.Kind = tkNumber;
    token.Number = value;
    token.Position = pos;
    token.End = p;
    return true;
}

bool TParserScanner::ScanFunction(int pos, TToken &token) const
{
    int best = 0;
    for (const TNamedFunction &f : FunctionNames) {
        const int length = static_cast<int>(std::char_traits<char>::length(f.Name));
        if (length > best && MatchesNoCase(pos, f.Name)) {
            best = length;
            token.Function = f.Function;
        }
    }
    if (best == 0)
        return false;
    token.Kind = tkFunction;
    token.Position = pos;
    token.End = pos + best;
    return true;
}

int TParserScanner::Digits(int pos, int maxDigits, int &value) const
{
    value = 0;
    int count = 0;
    while (count < maxDigits && pos + count < Length() && IsDigit(FText.at(pos + count))) {
        value = value * 10 + (FText.at(pos + count).unicode() - '0');
        ++count;
    }
    return count;
}

bool TParserScanner::MatchesNoCase(int pos, const char *word) const
{
    for (int k = 0; word[k]; ++k) {
        if (pos + k >= Length())
            return false;
        if (FText.at(pos + k).toUpper() != QChar::fromLatin1(word[k]).toUpper())
            return false;
    }
    return true;
}
