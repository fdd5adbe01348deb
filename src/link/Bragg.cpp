#include "link/Bragg.h"

#include "common/NumberText.h"
#include "common/ZarnErrors.h"

#include <QString>

#include <cmath>
#include <limits>

namespace {

constexpr std::string_view Degree = "\xB0";

// The prefixes and suffixes of the fields, in the order the line carries them.
// Concatenation keeps "\xDF" from swallowing the digit after it.
constexpr char PrefixBeta1[] = "\xDF"
                               "1=";
constexpr char PrefixBeta2[] = "\xDF"
                               "2=";
constexpr char PrefixDBeta[] = "d\xDF"
                               "=";
constexpr char PrefixBetaT[] = "\xDF"
                               "T=";
constexpr char PrefixBetaS[] = "\xDF"
                               "S=";

// Positions counted from 0 in the line: the identification and its blank fill
// 0 to 7, the state digit is at 8, the field text begins at 10 and the mode
// letter (after "S=") stands at 12.
constexpr std::size_t StatePosition = 8;
constexpr std::size_t FieldsPosition = 10;
constexpr std::size_t ModePosition = 12;

bool RoundToInt32(double value, qint32 &result)
{
    const double rounded = std::round(value);
    if (!(rounded >= std::numeric_limits<qint32>::min() && rounded <= std::numeric_limits<qint32>::max()))
        return false;
    result = static_cast<qint32>(rounded);
    return true;
}

} // namespace

bool ParseWireNumber(std::string_view text, double &value)
{
    try {
        value = ParseNumber(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

bool ReadNumber(std::string_view prefix, std::string_view suffix, std::string_view &remaining, double &value)
{
    const std::size_t found = remaining.find(prefix);
    if (found == std::string_view::npos)
        return false;
    remaining.remove_prefix(found + prefix.size());
    while (!remaining.empty() && remaining.front() == ' ')
        remaining.remove_prefix(1);

    std::string_view number = remaining;
    if (!suffix.empty()) {
        const std::size_t end = remaining.find(suffix);
        if (end == std::string_view::npos)
            return false;
        number = remaining.substr(0, end);
    }
    return ParseWireNumber(number, value);
}

void TBraggParser::ParseLine(std::string_view line, TSink &sink)
{
    if (!line.empty() && line.back() == '\n')
        line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);

    if (line.starts_with(BraggIdentificationPrefix))
        sink.Identified(line.substr(0, BraggIdentificationLength));

    if (line.size() <= StatePosition)
        return;
    const char state = line[StatePosition];
    if (state != '0' && state != '1' && state != '2')
        return;

    const bool runningNow = state != '0';
    if (runningNow != FRunning) {
        FRunning = runningNow;
        sink.StartStop(FRunning);
    }

    if (ReadFields(line))
        sink.ReceiveBragg(FBragg);
}

bool TBraggParser::ReadFields(std::string_view line)
{
    if (line.size() <= ModePosition)
        return false;
    FBragg.Mode = line[ModePosition];

    std::string_view remaining = line.substr(FieldsPosition);
    // Each field is stored as soon as it is read: a line that breaks off
    // leaves the fields before the break updated, as the record always did.
    struct TField
    {
        std::string_view Prefix;
        std::string_view Suffix;
        double TBragg::*Target;
    };
    static constexpr TField Fields[] = {
        {"U=", "kV", &TBragg::U},
        {"I=", "mA", &TBragg::I},
        {PrefixBeta1, Degree, &TBragg::Beta1},
        {PrefixBeta2, Degree, &TBragg::Beta2},
        {PrefixDBeta, Degree, &TBragg::dBeta},
        {"dt=", "s", &TBragg::dt},
        {PrefixBetaT, Degree, &TBragg::BetaT},
        {PrefixBetaS, Degree, &TBragg::BetaS},
    };
    double value = 0;
    for (const TField &field : Fields) {
        if (!ReadNumber(field.Prefix, field.Suffix, remaining, value))
            return false;
        FBragg.*field.Target = value;
    }
    if (!ReadNumber("R=", "/s", remaining, value) || !RoundToInt32(value, FBragg.R))
        return false;

    FBragg.Beta = FBragg.Mode == 'S' ? FBragg.BetaS : FBragg.BetaT;

    if (FRunning && line.find('|') != std::string_view::npos) {
        if (!ReadNumber("N(dt)=", {}, remaining, value) || !RoundToInt32(value, FBragg.N))
            return false;
    } else {
        FBragg.N = -1;
    }
    return true;
}
