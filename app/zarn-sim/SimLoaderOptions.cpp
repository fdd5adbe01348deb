// The simulator's options for its loader mode.
#include "SimOptions.h"

#include <charconv>

namespace {

int Nibble(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

bool ParseLoaderOption(const std::string &name, const std::function<bool(std::string &)> &takeValue,
                       TSimOptions &options, std::string &error)
{
    std::string value;
    if (name == "--loader") {
        options.Loader = true;
    } else if (name == "--image-out" || name == "--dump-out") {
        if (!takeValue(value) || value.empty())
            error = name + " needs a file name";
        else
            (name == "--image-out" ? options.ImageOut : options.DumpOut) = value;
    } else if (name == "--calibration") {
        if (!takeValue(value) || value.size() != 12) {
            error = "--calibration needs 12 hex digits";
            return true;
        }
        for (std::size_t k = 0; k < 6; ++k) {
            const int high = Nibble(value[2 * k]), low = Nibble(value[2 * k + 1]);
            if (high < 0 || low < 0) {
                error = "--calibration needs 12 hex digits";
                return true;
            }
            options.LoaderConfig.Calibration[k] = static_cast<std::uint8_t>(high * 16 + low);
        }
    } else if (name == "--loader-fault") {
        if (!takeValue(value)) {
            error = name + " needs a value";
            return true;
        }
        TLoaderFaults faults;
        const auto colon = value.find(':');
        const std::string kind = value.substr(0, colon);
        if (kind == "flash")
            faults.Kind = TLoaderFaults::TKind::WrongFlashReply;
        else if (kind == "eeprom")
            faults.Kind = TLoaderFaults::TKind::EepromDiffers;
        else if (kind == "silence")
            faults.Kind = TLoaderFaults::TKind::Silence;
        else if (kind == "stray")
            faults.Kind = TLoaderFaults::TKind::StrayByte;
        else {
            error = "--loader-fault: flash, eeprom, silence or stray, not " + kind;
            return true;
        }
        if (colon != std::string::npos) {
            const std::string count = value.substr(colon + 1);
            const auto result = std::from_chars(count.data(), count.data() + count.size(), faults.At);
            if (count.empty() || result.ec != std::errc() || result.ptr != count.data() + count.size() || faults.At < 1) {
                error = "--loader-fault: N must be a whole number from 1 on";
                return true;
            }
        }
        options.LoaderConfig.Faults = faults;
    } else {
        return false;
    }
    return true;
}
