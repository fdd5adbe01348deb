#include "SimStatusLine.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::string FixedText(double value, int decimals)
{
    // The apparatus never shows "-0.0"; a value that rounds to zero is zero.
    const double scale = std::pow(10.0, decimals);
    if (std::round(std::fabs(value) * scale) == 0)
        value = 0;
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return std::string(buffer, result.ptr);
}

namespace {

class TLineWriter
{
public:
    TLineWriter(const TLineFaults &faults, std::mt19937_64 *rng) : FFaults(faults), FRng(rng) {}

    void Raw(const std::string &text) { FLine += text; }
    void Raw(char c) { FLine += c; }

    // Blanks where the apparatus's own padding may stand: extra ones only
    // when that flaw is on.
    void Blanks(int minimum)
    {
        int count = minimum;
        if (FFaults.ExtraBlanks && FRng)
            count += std::uniform_int_distribution<int>(0, 3)(*FRng);
        FLine.append(static_cast<std::size_t>(count), ' ');
    }

    void Number(const std::string &text)
    {
        std::string shown = text;
        if (FFaults.DecimalComma)
            std::replace(shown.begin(), shown.end(), '.', ',');
        FLine += shown;
    }

    // prefix, value padded to width, unit, then the blank between fields
    void Field(const std::string &prefix, const std::string &value, std::size_t width, const std::string &unit,
               bool last = false)
    {
        Raw(prefix);
        Blanks(0);
        if (value.size() < width)
            FLine.append(width - value.size(), ' ');
        Number(value);
        Blanks(0);
        Raw(unit);
        if (!last)
            Blanks(1);
    }

    std::string Take() { return std::move(FLine); }

private:
    const TLineFaults &FFaults;
    std::mt19937_64 *FRng;
    std::string FLine;
};

} // namespace

std::string FormatStatusLine(const std::string &firmware, const TStatusValues &v, const TLineFaults &faults,
                             std::mt19937_64 *rng)
{
    const std::string sharpS(1, WireSharpS);
    const std::string degree(1, WireDegree);
    TLineWriter w(faults, rng);
    // The receiver reads state and mode by position: these stay fixed.
    w.Raw("Zarn");
    w.Raw(firmware);
    w.Raw(' ');
    w.Raw(v.State);
    w.Raw(" S=");
    w.Raw(v.Mode);
    w.Blanks(1);
    w.Field("U=", FixedText(v.U, 1), 0, "kV");
    w.Field("I=", FixedText(v.I, 2), 0, "mA");
    w.Field(sharpS + "1=", FixedText(v.Beta1, 1), 0, degree);
    w.Field(sharpS + "2=", FixedText(v.Beta2, 1), 0, degree);
    w.Field("d" + sharpS + "=", FixedText(v.dBeta, 1), 0, degree);
    w.Field("dt=", std::to_string(v.dt), 0, "s");
    // The live angles and the rate keep their width so that the line does
    // not jitter on a terminal.
    w.Field(sharpS + "T=", FixedText(v.BetaT, 1), 6, degree);
    w.Field(sharpS + "S=", FixedText(v.BetaS, 1), 6, degree);
    w.Field("R=", std::to_string(v.R), 6, "/s", v.N < 0);
    if (v.N >= 0) {
        w.Raw("|N(dt)=");
        w.Blanks(0);
        w.Raw(std::to_string(v.N));
    }
    w.Raw("\r\n");
    return w.Take();
}

std::string GarbageLine(std::mt19937_64 &rng)
{
    std::uniform_int_distribution<int> length(1, 120);
    std::uniform_int_distribution<int> byte(0, 255);
    const int n = length(rng);
    std::string line;
    for (int k = 0; k < n; ++k) {
        char c = static_cast<char>(byte(rng));
        // No CR LF pair inside, and nothing a receiver could read as the
        // identification or a state digit.
        if (c == '\n' && !line.empty() && line.back() == '\r')
            c = '?';
        if (k == 0 && c == 'Z')
            c = '#';
        if (k == 8 && c >= '0' && c <= '2')
            c = 'x';
        line += c;
    }
    if (!line.empty() && line.back() == '\r')
        line.back() = '.';
    line += "\r\n";
    return line;
}

std::vector<std::size_t> SplitLengths(std::size_t size, std::mt19937_64 &rng)
{
    std::vector<std::size_t> pieces;
    std::size_t left = size;
    while (left > 0) {
        std::uniform_int_distribution<std::size_t> piece(1, std::max<std::size_t>(1, std::min<std::size_t>(left, 40)));
        const std::size_t n = left == 1 ? 1 : piece(rng);
        pieces.push_back(n);
        left -= n;
    }
    return pieces;
}
