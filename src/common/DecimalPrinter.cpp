#include "common/DecimalPrinter.h"

#include "common/NumberText.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The digits and the decimal exponent of to_chars' scientific form: the
// value is 0.d1d2...dn x 10^Exponent.
struct TBlockDigits
{
    char Digits[24];
    int Count = 0;
    int Exponent = 0;
};

TBlockDigits ScientificDigits(const char *Begin, const char *End)
{
    TBlockDigits d;
    const char *p = Begin;
    if (p < End && *p == '-')
        ++p;
    for (; p < End && *p != 'e'; ++p)
        if (*p != '.' && d.Count < int(sizeof d.Digits))
            d.Digits[d.Count++] = *p;
    bool negative = false;
    if (p < End)
        ++p;
    if (p < End && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    int exponent = 0;
    for (; p < End; ++p)
        exponent = exponent * 10 + (*p - '0');
    d.Exponent = (negative ? -exponent : exponent) + 1;
    return d;
}

// Keeps `Keep` digits, halves rounded away from zero, trailing zeros dropped.
void RoundBlockDigits(TBlockDigits &d, int Keep)
{
    if (d.Count > Keep) {
        const bool up = d.Digits[Keep] >= '5';
        d.Count = Keep;
        if (up) {
            int i = Keep - 1;
            while (i >= 0 && d.Digits[i] == '9')
                d.Digits[i--] = '0';
            if (i >= 0) {
                ++d.Digits[i];
            } else {
                d.Digits[0] = '1';
                ++d.Exponent;
            }
        }
    }
    while (d.Count > 1 && d.Digits[d.Count - 1] == '0')
        --d.Count;
}

// Powers of ten that a double holds exactly.
constexpr double ExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int MaxExactPower = 22;

// "00" ... "99", for writing two digits at a time.
constexpr auto DigitPairs = [] {
    std::array<char, 200> pairs{};
    for (int i = 0; i < 100; ++i) {
        pairs[size_t(2 * i)] = char('0' + i / 10);
        pairs[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return pairs;
}();

// Five digits of N < 100000 at Out.
void FiveDigits(char *Out, unsigned N)
{
    Out[0] = char('0' + N / 10000);
    N %= 10000;
    std::memcpy(Out + 1, &DigitPairs[size_t(2 * (N / 100))], 2);
    std::memcpy(Out + 3, &DigitPairs[size_t(2 * (N % 100))], 2);
}

// The ten digits of Magnitude (> 0, finite) as the rounding of its 17 digits
// gives them, without to_chars. Scaled to ten digits before the point by an
// exact power of ten, the value is off by at most 1.2e-6 (one rounding at
// below 1e10, plus the 17 digits' own half unit of 1e-7 there); so unless the
// fraction lies within 1e-5 of a half, rounding it rounds the 17 digits the
// same way. False where that does not hold or the power is not exact.
bool TenDigits(double Magnitude, TBlockDigits &d)
{
    // floor(log10(Magnitude)), or one less, from the binary exponent.
    const int binary = int((std::bit_cast<std::uint64_t>(Magnitude) >> 52) & 0x7ff) - 1023;
    int e = (binary * 78913) >> 18;
    double scaled = 0;
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int k = 9 - e;
        if (k > MaxExactPower || k < -MaxExactPower)
            return false;
        scaled = k >= 0 ? Magnitude * ExactPowersOfTen[k] : Magnitude / ExactPowersOfTen[-k];
        if (scaled < 1e10)
            break;
        ++e;
    }
    if (!(scaled >= 1e9 && scaled < 1e10))
        return false;
    std::uint64_t n = static_cast<std::uint64_t>(scaled);
    const double fraction = scaled - double(n);
    if (std::fabs(fraction - 0.5) < 1e-5)
        return false;
    n += fraction > 0.5 ? 1 : 0;
    d.Exponent = e + 1;
    if (n == 10000000000u) {
        n = 1000000000u;
        ++d.Exponent;
    }
    d.Count = 10;
    FiveDigits(d.Digits, unsigned(n / 100000));
    FiveDigits(d.Digits + 5, unsigned(n % 100000));
    return true;
}

} // namespace

char *AppendBlockNumber(char *Out, double X)
{
    constexpr int Precision = 10;
    if (!std::isfinite(X)) {
        const QByteArray text = FormatGeneral(X, Precision).toLatin1();
        std::memcpy(Out, text.constData(), size_t(text.size()));
        return Out + text.size();
    }
    if (X == 0) {
        *Out = '0';
        return Out + 1;
    }
    TBlockDigits d;
    if (!TenDigits(std::fabs(X), d)) {
        char text[40];
        auto result = std::to_chars(text, text + sizeof text, X, std::chars_format::scientific);
        d = ScientificDigits(text, result.ptr);
        // The shortest form of a subnormal value is no rounding of its 17
        // digits (5e-324 has "4.9406564584124654" there).
        const bool subnormal = std::fabs(X) < std::numeric_limits<double>::min();
        if (subnormal || (d.Count > Precision && (d.Digits[Precision] == '4' || d.Digits[Precision] == '5'))) {
            result = std::to_chars(text, text + sizeof text, X, std::chars_format::scientific, 16);
            d = ScientificDigits(text, result.ptr);
        }
    }
    RoundBlockDigits(d, Precision);
    const int n = d.Count, E = d.Exponent;
    char *p = Out;
    if (X < 0)
        *p++ = '-';
    auto digits = [&p](const char *from, int count) {
        std::memcpy(p, from, size_t(count));
        p += count;
    };
    if (E > Precision || E < -3) {
        *p++ = d.Digits[0];
        if (n > 1) {
            *p++ = '.';
            digits(d.Digits + 1, n - 1);
        }
        *p++ = 'E';
        p = std::to_chars(p, p + 8, E - 1).ptr;
    } else if (E <= 0) {
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < -E; ++i)
            *p++ = '0';
        digits(d.Digits, n);
    } else if (n <= E) {
        digits(d.Digits, n);
        for (int i = n; i < E; ++i)
            *p++ = '0';
    } else {
        digits(d.Digits, E);
        *p++ = '.';
        digits(d.Digits + E, n - E);
    }
    return p;
}
