#include "common/NumberText.h"

#include "common/ZarnErrors.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QLocale>
#include <QTextStream>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// 0 means "not chosen yet": the system locale is asked on first use, not at
// static initialisation, when Qt may not be ready to answer.
std::atomic<char16_t> GDecimalSeparator{0};

QString NotANumber(const QString &text)
{
    return QCoreApplication::translate("NumberText", "'%1' is not a valid floating point value").arg(text);
}

// Checks the syntax [sign] digits [point digits] [exponent] with at least one
// mantissa digit, and works out the decimal exponent of the first significant
// digit so that a range failure can be told apart as overflow or underflow.
struct TNumberSyntax
{
    bool Valid = false;
    bool Negative = false;
    std::string Body;                // without sign, as from_chars wants it
    long long MagnitudeExponent = 0; // decimal exponent, for telling overflow from underflow
};

TNumberSyntax CheckSyntax(const std::string &s)
{
    TNumberSyntax r;
    size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
        r.Negative = s[i] == '-';
        ++i;
    }
    const size_t bodyStart = i;
    long long intDigits = 0;
    long long digits = 0;
    long long firstSignificant = -1; // index of the first non-zero mantissa digit
    auto takeDigits = [&](bool integerPart) {
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (firstSignificant < 0 && s[i] != '0')
                firstSignificant = digits;
            ++digits;
            if (integerPart)
                ++intDigits;
            ++i;
        }
    };
    takeDigits(true);
    if (i < s.size() && s[i] == '.') {
        ++i;
        takeDigits(false);
    }
    if (digits == 0)
        return r;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
            negativeExponent = s[i] == '-';
            ++i;
        }
        int exponentDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            if (exponent < 1000000)
                exponent = exponent * 10 + (s[i] - '0');
            ++exponentDigits;
            ++i;
        }
        if (exponentDigits == 0)
            return r;
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != s.size())
        return r;
    r.Valid = true;
    r.Body = s.substr(bodyStart);
    // The value is 0.d... * 10^MagnitudeExponent with a non-zero first digit.
    r.MagnitudeExponent = firstSignificant < 0 ? 0 : intDigits - firstSignificant + exponent;
    return r;
}

// A positive finite value as decimal digits: value = 0.d1d2d3... * 10^Exponent
// with d1 non-zero. Formatting rounds these digits half away from zero, as
// people round (2.5 shows as 3, 12.25 with one decimal as 12.3), rather than
// to even on the binary value as the C library does.
struct TDigits
{
    std::string Digits;
    int Exponent = 0;
};

TDigits DecimalDigits(double magnitude)
{
    // 17 significant digits identify every double exactly.
    std::array<char, 64> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude, std::chars_format::scientific, 16);
    const std::string text(buffer.data(), result.ptr);
    const size_t e = text.find('e');
    TDigits d;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            d.Digits += text[i];
    d.Exponent = std::stoi(text.substr(e + 1)) + 1;
    return d;
}

// Keeps `keep` significant digits. Empty digits mean the value rounded to 0.
void RoundDigits(TDigits &d, int keep)
{
    if (keep < 0 || (keep == 0 && d.Digits[0] < '5')) {
        d.Digits.clear();
        return;
    }
    if (size_t(keep) >= d.Digits.size())
        return;
    const bool up = d.Digits[size_t(keep)] >= '5';
    d.Digits.resize(size_t(keep));
    if (!up)
        return;
    int i = keep - 1;
    while (i >= 0 && d.Digits[size_t(i)] == '9')
        d.Digits[size_t(i--)] = '0';
    if (i >= 0) {
        ++d.Digits[size_t(i)];
    } else {
        // All nines (or nothing kept) rounded up to the next power of ten.
        d.Digits.assign(size_t(std::max(keep, 1)), '0');
        d.Digits[0] = '1';
        ++d.Exponent;
    }
}

QString NonFinite(double x)
{
    if (std::isnan(x))
        return QStringLiteral("NAN");
    return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

QString WithSeparator(const std::string &out, QChar separator)
{
    QString result = QString::fromLatin1(out.data(), qsizetype(out.size()));
    if (separator != QLatin1Char('.'))
        result.replace(QLatin1Char('.'), separator);
    return result;
}

QString General(double x, int precision, QChar separator)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    if (x == 0)
        return QStringLiteral("0");
    precision = std::clamp(precision, 1, 17);
    TDigits d = DecimalDigits(std::fabs(x));
    RoundDigits(d, precision);
    while (d.Digits.size() > 1 && d.Digits.back() == '0')
        d.Digits.pop_back();
    std::string out = x < 0 ? "-" : "";
    const int n = int(d.Digits.size());
    if (d.Exponent > precision || d.Exponent < -3) {
        out += d.Digits[0];
        if (n > 1) {
            out += '.';
            out += d.Digits.substr(1);
        }
        out += 'E';
        out += std::to_string(d.Exponent - 1);
    } else if (d.Exponent <= 0) {
        out += "0.";
        out += std::string(size_t(-d.Exponent), '0');
        out += d.Digits;
    } else if (n <= d.Exponent) {
        out += d.Digits;
        out += std::string(size_t(d.Exponent - n), '0');
    } else {
        out += d.Digits.substr(0, size_t(d.Exponent));
        out += '.';
        out += d.Digits.substr(size_t(d.Exponent));
    }
    return WithSeparator(out, separator);
}

// Collects a token from any source that yields one character at a time.
template<typename Next>
double ReadToken(QChar first, Next next, QChar *terminator)
{
    // Longer tokens are no numbers; collecting stops so that a binary file
    // opened by mistake cannot grow the buffer without bound.
    constexpr qsizetype MaxToken = 256;
    QString token;
    QChar c = first;
    bool atEnd = false;
    bool overlong = false;
    while (!IsNumberSeparator(c)) {
        if (token.size() < MaxToken)
            token.append(c);
        else
            overlong = true;
        if (!next(c)) {
            atEnd = true;
            break;
        }
    }
    if (terminator)
        *terminator = atEnd ? QChar() : c;
    if (overlong)
        throw EConvertError(NotANumber(token + QStringLiteral("...")));
    return ParseNumber(token);
}

bool NextByte(QIODevice &in, QChar &c)
{
    char byte = 0;
    if (!in.getChar(&byte))
        return false;
    c = QChar::fromLatin1(byte);
    return true;
}

bool NextChar(QTextStream &in, QChar &c)
{
    const QString one = in.read(1);
    if (one.isEmpty())
        return false;
    c = one.at(0);
    return true;
}

template<typename Next>
double SkipAndRead(Next next, QChar *terminator)
{
    QChar c;
    do {
        if (!next(c)) {
            if (terminator)
                *terminator = QChar();
            throw EConvertError(NotANumber(QString()));
        }
    } while (IsNumberSeparator(c));
    return ReadToken(c, next, terminator);
}

} // namespace

QString ReformDecimals(const QString &text, QChar from, QChar to)
{
    if (from == to)
        return text;
    QString result = text;
    for (qsizetype i = 1; i + 1 < result.size(); ++i) {
        if (result.at(i) == from && result.at(i - 1).isDigit() && result.at(i + 1).isDigit())
            result[i] = to;
    }
    return result;
}

QChar DecimalSeparator()
{
    char16_t c = GDecimalSeparator.load();
    if (c == 0) {
        const QString point = QLocale::system().decimalPoint();
        c = point.isEmpty() ? u'.' : point.at(0).unicode();
        char16_t expected = 0;
        if (!GDecimalSeparator.compare_exchange_strong(expected, c))
            c = expected;
    }
    return QChar(c);
}

void SetDecimalSeparator(QChar separator)
{
    GDecimalSeparator.store(separator.isNull() ? u'.' : separator.unicode());
}

double ParseNumber(const QString &text)
{
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    if (s.endsWith(QLatin1Char('.'))) {
        // A lone point has no digit of its own; the "0" appended must not
        // turn it into a number.
        if (!std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.isDigit(); }))
            throw EConvertError(NotANumber(text));
        s.append(QLatin1Char('0'));
    }
    // Non-Latin-1 characters cannot be part of a number; toLatin1 would turn
    // them into '?', which the syntax check then refuses.
    const QByteArray bytes = s.toLatin1();
    const TNumberSyntax syntax = CheckSyntax(std::string(bytes.constData(), size_t(bytes.size())));
    if (!syntax.Valid)
        throw EConvertError(NotANumber(text));
    double value = 0;
    const char *begin = syntax.Body.data();
    const char *end = begin + syntax.Body.size();
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    if (result.ec == std::errc::result_out_of_range) {
        if (syntax.MagnitudeExponent > 0)
            throw EConvertError(NotANumber(text));
        value = 0;
    } else if (result.ec != std::errc() || result.ptr != end) {
        throw EConvertError(NotANumber(text));
    }
    return syntax.Negative ? -value : value;
}

bool IsNumberSeparator(QChar c)
{
    switch (c.unicode()) {
    case 9:
    case 10:
    case 13:
    case 26:
    case 32: return true;
    default: return false;
    }
}

double ReadNumberToken(QChar first, QIODevice &in, QChar *terminator)
{
    return ReadToken(
        first, [&in](QChar &c) { return NextByte(in, c); }, terminator);
}

double ReadNumberToken(QChar first, QTextStream &in, QChar *terminator)
{
    return ReadToken(
        first, [&in](QChar &c) { return NextChar(in, c); }, terminator);
}

double ReadNumber(QIODevice &in, QChar *terminator)
{
    return SkipAndRead([&in](QChar &c) { return NextByte(in, c); }, terminator);
}

double ReadNumber(QTextStream &in, QChar *terminator)
{
    return SkipAndRead([&in](QChar &c) { return NextChar(in, c); }, terminator);
}

QString FormatGeneral(double x, int precision)
{
    return General(x, precision, QLatin1Char('.'));
}

QString FormatGeneralLocal(double x, int precision)
{
    return General(x, precision, DecimalSeparator());
}

QString FormatFixed(double x, int decimals, int precision)
{
    if (!std::isfinite(x))
        return NonFinite(x);
    precision = std::clamp(precision, 1, 17);
    if (decimals < 0) {
        const double unit = std::pow(10.0, -decimals);
        x = std::isfinite(unit) ? std::round(x / unit) * unit : 0.0;
        decimals = 0;
        if (!std::isfinite(x))
            return NonFinite(x);
    }
    decimals = std::min(decimals, 18);
    TDigits d;
    if (x != 0) {
        d = DecimalDigits(std::fabs(x));
        RoundDigits(d, std::min(precision, d.Exponent + decimals));
        if (!d.Digits.empty() && d.Exponent > precision)
            return General(x, precision, DecimalSeparator());
    }
    auto digitAt = [&d](int index) { // index 0 is the first digit before the point
        return index >= 0 && size_t(index) < d.Digits.size() ? d.Digits[size_t(index)] : '0';
    };
    std::string out;
    if (x < 0 && !d.Digits.empty())
        out += '-';
    if (d.Digits.empty() || d.Exponent <= 0)
        out += '0';
    else
        for (int i = 0; i < d.Exponent; ++i)
            out += digitAt(i);
    if (decimals > 0) {
        out += '.';
        for (int i = 0; i < decimals; ++i)
            out += digitAt(d.Exponent + i);
    }
    return WithSeparator(out, DecimalSeparator());
}

char *AppendFixed(char *out, double x, int decimals, char separator, int precision)
{
    // FormatFixed step by step, on a digit buffer instead of strings.
    if (!std::isfinite(x) || decimals < 0)
        return nullptr;
    precision = std::clamp(precision, 1, 17);
    decimals = std::min(decimals, 18);
    // Most cells: x * 10^decimals below 10^8 and not within 10^-6 of a half.
    // Then the 17 digits of x round to the same whole number as x itself (the
    // rounding to 17 digits and the product's moves x by far less than the
    // distance to the half), fewer than `precision` digits are shown, and
    // the text is that whole number with the point put in.
    static constexpr double Tens[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    const double scaled = decimals <= 8 ? std::fabs(x) * Tens[decimals] : HUGE_VAL;
    if (scaled < 1e8 && precision >= 9) {
        const double whole = std::floor(scaled);
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const auto rounded = static_cast<unsigned long>(whole) + (fraction > 0.5 ? 1 : 0);
            char digits[24];
            char *end = std::to_chars(digits, digits + sizeof digits, rounded).ptr;
            const int count = int(end - digits);
            if (x < 0 && rounded != 0)
                *out++ = '-';
            const int before = count - decimals; // digits before the point
            if (before <= 0)
                *out++ = '0';
            else
                out = std::copy_n(digits, before, out);
            if (decimals > 0) {
                *out++ = separator;
                for (int i = before; i < 0; ++i)
                    *out++ = '0';
                out = std::copy(digits + std::max(before, 0), end, out);
            }
            return out;
        }
    }
    char digits[24];
    int count = 0, exponent = 0;
    if (x != 0) {
        // 17 significant digits, as DecimalDigits takes them.
        char text[40];
        const auto written = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific, 16);
        const char *p = text;
        for (; p < written.ptr && *p != 'e'; ++p)
            if (*p != '.')
                digits[count++] = *p;
        if (p < written.ptr)
            ++p;
        const bool negative = p < written.ptr && *p == '-';
        if (p < written.ptr && (*p == '-' || *p == '+'))
            ++p;
        int e = 0;
        std::from_chars(p, written.ptr, e);
        exponent = (negative ? -e : e) + 1;
        // RoundDigits to the digits that are shown.
        const int keep = std::min(precision, exponent + decimals);
        if (keep < 0 || (keep == 0 && digits[0] < '5')) {
            count = 0;
        } else if (keep < count) {
            const bool up = digits[keep] >= '5';
            count = keep;
            if (up) {
                int i = keep - 1;
                while (i >= 0 && digits[i] == '9')
                    digits[i--] = '0';
                if (i >= 0) {
                    ++digits[i];
                } else {
                    count = std::max(keep, 1);
                    std::fill_n(digits, count, '0');
                    digits[0] = '1';
                    ++exponent;
                }
            }
        }
        if (count > 0 && exponent > precision)
            return nullptr;
    }
    auto digitAt = [&](int index) { return index >= 0 && index < count ? digits[index] : '0'; };
    if (x < 0 && count > 0)
        *out++ = '-';
    if (count == 0 || exponent <= 0)
        *out++ = '0';
    else
        for (int i = 0; i < exponent; ++i)
            *out++ = digitAt(i);
    if (decimals > 0) {
        *out++ = separator;
        for (int i = 0; i < decimals; ++i)
            *out++ = digitAt(exponent + i);
    }
    return out;
}

QString FormatValueUnit(double x, int decimals, const QString &unit)
{
    const QString value = FormatFixed(x, decimals);
    if (unit.isEmpty())
        return value;
    if (unit.startsWith(QLatin1String("1/")))
        return value + QLatin1Char(' ') + unit.mid(1);
    return value + QLatin1Char(' ') + unit;
}

QString FormatSymbolValueUnit(const QString &symbol, double x, int decimals, const QString &unit)
{
    return symbol + QLatin1String(" = ") + FormatValueUnit(x, decimals, unit);
}

int DecimalsFor(double x)
{
    if (x == 0)
        return 6;
    const double d = -std::round(std::log10(2 * std::fabs(x)) - 0.5);
    if (std::isnan(d))
        return 6;
    return int(std::clamp(d, 0.0, 6.0));
}

double Decade(double x)
{
    if (x == 0 || std::isnan(x))
        return 0;
    const double l = std::log10(std::fabs(x) * 1.00001);
    if (!std::isfinite(l))
        return l > 0 ? HUGE_VAL : 0;
    double n = std::trunc(l);
    if (l < 0)
        n -= 1;
    return std::pow(10.0, n);
}

double ScaleStep(double step, double a, double b)
{
    if (!std::isfinite(step) || !std::isfinite(a) || !std::isfinite(b))
        return 1;
    if (a == b || step == 0)
        return 1;
    step = std::fabs(step);
    const double range = a - b;
    while (std::fabs(range / step) < 1.9999) {
        const double old = step;
        step = Decade(old * 0.999);
        if (step == 0 || !std::isfinite(step)) {
            step = 1; // the refinement ran out of numbers
            break;
        }
        if (old / step > 9)
            step *= 5;
    }
    return a > b ? step : -step;
}
