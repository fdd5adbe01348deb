#include "link/SRecordFile.h"

#include <cctype>

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::string AtLine(std::size_t line, const std::string &text)
{
    return "line " + std::to_string(line) + ": " + text;
}

unsigned AddressOf(const TSRecord &record)
{
    return (unsigned(record[1]) << 8) | record[2];
}

std::string Hex4(unsigned value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "0x";
    for (int shift = 12; shift >= 0; shift -= 4)
        text += digits[(value >> shift) & 0xF];
    return text;
}

} // namespace

std::uint8_t SRecordChecksum(const std::uint8_t *body, std::size_t size)
{
    unsigned sum = 0;
    for (std::size_t k = 0; k < size; ++k)
        sum += body[k];
    return static_cast<std::uint8_t>(0xFF - (sum & 0xFF));
}

std::string ReadSRecordImage(std::istream &in, TSRecordImage &image)
{
    TSRecordImage result;
    bool runOpen = false;
    std::string text;
    std::size_t lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
            text.pop_back();
        std::size_t first = 0;
        while (first < text.size() && std::isspace(static_cast<unsigned char>(text[first])))
            ++first;
        text.erase(0, first);
        if (text.empty())
            continue;
        if (text.size() < 4 || (text[0] != 'S' && text[0] != 's') || !std::isdigit(static_cast<unsigned char>(text[1])))
            return AtLine(lineNumber, "not an S-record");
        const char type = text[1];
        if ((text.size() - 2) % 2 != 0)
            return AtLine(lineNumber, "odd number of hex digits");
        TSRecord bytes;
        for (std::size_t k = 2; k < text.size(); k += 2) {
            const int high = HexDigit(text[k]), low = HexDigit(text[k + 1]);
            if (high < 0 || low < 0)
                return AtLine(lineNumber, "not a hex digit");
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
        }
        if (bytes.size() < 2 || bytes[0] != bytes.size() - 1)
            return AtLine(lineNumber, "the count does not match the record's length");
        if (SRecordChecksum(bytes.data(), bytes.size() - 1) != bytes.back())
            return AtLine(lineNumber, "checksum error");
        switch (type) {
        case '0':
            if (bytes.size() < 4)
                return AtLine(lineNumber, "S0 record too short");
            result.Runs.emplace_back();
            result.Runs.back().Header.assign(bytes.begin() + 3, bytes.end() - 1);
            runOpen = true;
            break;
        case '1':
            if (bytes.size() < 5)
                return AtLine(lineNumber, "S1 record without data");
            if (!runOpen) {
                result.Runs.emplace_back();
                runOpen = true;
            }
            result.Runs.back().Records.push_back(std::move(bytes));
            break;
        case '5': break;
        case '9': runOpen = false; break;
        default:
            return AtLine(lineNumber,
                          std::string("S") + type + " records are not used: the apparatus has 16-bit addresses");
        }
    }
    if (in.bad())
        return "cannot read the file";
    image = std::move(result);
    return {};
}

std::string CheckFirmwareLayout(const TSRecordImage &image)
{
    if (image.Runs.size() != 3)
        return "a firmware image has three runs (bootstrap, loader, firmware), this one has "
               + std::to_string(image.Runs.size());
    for (std::size_t r = 0; r < 3; ++r) {
        if (image.Runs[r].Records.empty())
            return "run " + std::to_string(r + 1) + " has no records";
        for (const TSRecord &record : image.Runs[r].Records)
            if (record.size() - 4 > 252)
                return "run " + std::to_string(r + 1) + " has a record with more than 252 data bytes";
    }
    unsigned next = 0;
    for (const TSRecord &record : image.Runs[0].Records) {
        if (AddressOf(record) != next)
            return "the bootstrap run must be one contiguous block from address 0";
        next += static_cast<unsigned>(record.size() - 4);
    }
    if (next > 256)
        return "the bootstrap run holds " + std::to_string(next) + " bytes, the bootstrap takes at most 256";
    std::vector<TFirmwarePlace> places;
    for (std::size_t r = 0; r < 3; ++r)
        for (const TSRecord &record : image.Runs[r].Records)
            places.push_back({r, AddressOf(record), record.size() - 4});
    return CheckFirmwarePlaces(places);
}

std::string CheckFirmwarePlaces(const std::vector<TFirmwarePlace> &places)
{
    std::vector<bool> taken(0x10000, false);
    std::size_t number = 0, run = 0;
    for (const TFirmwarePlace &place : places) {
        number = place.Run == run ? number + 1 : 1;
        run = place.Run;
        const std::string record =
            "run " + std::to_string(place.Run + 1) + ", record " + std::to_string(number) + " at " + Hex4(place.Address);
        if (place.Run > 2)
            return record + ": there are only three runs";
        if (place.Size == 0)
            return record + ": no data";
        const unsigned last = place.Address + static_cast<unsigned>(place.Size) - 1;
        if (place.Address > 0xFFFF || last > 0xFFFF)
            return record + " with " + std::to_string(place.Size) + " bytes runs past 0xFFFF";
        const TFirmwareArea area = FirmwareRunAreas[place.Run];
        if (place.Address < area.First || last > area.Last)
            return record + ": outside the area " + Hex4(area.First) + ".." + Hex4(area.Last) + " of its run";
        if (place.Address <= CalibrationArea.Last && last >= CalibrationArea.First)
            return record + ": it would overwrite the apparatus's calibration bytes " + Hex4(CalibrationArea.First)
                   + ".." + Hex4(CalibrationArea.Last);
        for (unsigned address = place.Address; address <= last; ++address) {
            if (taken[address])
                return record + ": address " + Hex4(address) + " is given twice";
            taken[address] = true;
        }
    }
    return {};
}
