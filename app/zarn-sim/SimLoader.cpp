#include "SimLoader.h"

#include <cstdio>

namespace {

constexpr std::uint8_t Escape = 0x1B;
constexpr int BootstrapRate = 1200;
constexpr int LoaderRate = 9600;

std::size_t CommandSize(std::uint8_t command)
{
    switch (command) {
    case 0x01: return 4; // read: escape, 1, address
    case 0x02: return 7; // write register: escape, 2, address, value, 0x10 0x36
    case 0x03: return 2;
    case 0x04: return 4; // erase: escape, 4, address
    case 0x05: return 5; // program EEPROM: escape, 5, address, value
    case 0x06: return 2;
    case 0x07: return 5; // program Flash: escape, 7, address, value
    case 0x08: return 2;
    default: return 0;
    }
}

std::string Hex(unsigned value, int digits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%0*X", digits, value);
    return text;
}

std::string SRecord(char type, unsigned address, const std::uint8_t *data, std::size_t size)
{
    unsigned sum = static_cast<unsigned>(size + 3) + (address >> 8) + (address & 0xFF);
    char text[16];
    std::snprintf(text, sizeof text, "S%c%02X%04X", type, static_cast<unsigned>(size + 3), address);
    std::string line = text;
    for (std::size_t k = 0; k < size; ++k) {
        std::snprintf(text, sizeof text, "%02X", data[k]);
        line += text;
        sum += data[k];
    }
    std::snprintf(text, sizeof text, "%02X\n", 0xFF - (sum & 0xFF));
    return line + text;
}

} // namespace

TSimLoader::TSimLoader(const TLoaderConfig &config) : FConfig(config), FNonVolatile(65536, false)
{
    FMemory.fill(0xFF);
    for (unsigned k = 0; k < 6; ++k) {
        FMemory[EepromStart + k] = FConfig.Calibration[k];
        FNonVolatile[EepromStart + k] = true;
    }
}

std::vector<std::string> TSimLoader::TakeComplaints()
{
    std::vector<std::string> complaints;
    complaints.swap(FComplaints);
    return complaints;
}

TSimLoader::TReply TSimLoader::Answer(std::string bytes, double seconds)
{
    if (!bytes.empty() && FConfig.Faults.Kind == TLoaderFaults::TKind::StrayByte && ++FReplies == FConfig.Faults.At)
        bytes += bytes.back();
    if (!bytes.empty() && FConfig.Faults.Kind == TLoaderFaults::TKind::Silence && ++FReplies >= FConfig.Faults.At)
        FSilent = true;
    if (FSilent)
        return {std::string(), seconds};
    return {std::move(bytes), seconds};
}

TSimLoader::TReply TSimLoader::Receive(std::uint8_t byte, int baudrate)
{
    const std::string echo(1, static_cast<char>(byte));
    switch (FStage) {
    case TStage::Bootstrap:
        // The processor's bootstrap listens for its sync byte at 1200 bit/s;
        // at another rate the byte is garbled and nothing happens.
        if (baudrate != BootstrapRate) {
            Complain("bootstrap: a byte at " + std::to_string(baudrate) + " bit/s instead of 1200, ignored");
        } else if (byte == 0xFF) {
            FStage = TStage::BootstrapData;
            FBootstrapCount = 0;
        } else {
            Complain("bootstrap: " + Hex(byte, 2) + " instead of the sync byte 0xFF, ignored");
        }
        return {};
    case TStage::BootstrapData:
        if (baudrate != BootstrapRate)
            Complain("bootstrap: a byte at " + std::to_string(baudrate) + " bit/s instead of 1200");
        FMemory[FBootstrapCount++] = byte;
        if (FBootstrapCount == BootstrapSize) {
            FStage = TStage::SecondStage; // the loader in RAM runs, at 9600 bit/s
            FEscapeSeen = false;
        }
        return {echo, 0};
    case TStage::SecondStage:
        if (baudrate != LoaderRate) {
            Complain("loader: a byte at " + std::to_string(baudrate) + " bit/s instead of 9600, ignored");
            return {};
        }
        if (!FEscapeSeen && byte == Escape) {
            FEscapeSeen = true;
        } else if (FEscapeSeen && byte == 0x01) {
            FStage = TStage::Records;
            FPending.clear();
        } else {
            Complain("loader: " + Hex(byte, 2) + " before its start bytes 0x1B 0x01, ignored");
            FEscapeSeen = false;
        }
        return {echo, 0};
    case TStage::Records:
        if (baudrate != LoaderRate)
            Complain("loader: a record byte at " + std::to_string(baudrate) + " bit/s instead of 9600");
        FPending.push_back(byte);
        if (FPending.size() == 1 && byte == 0) {
            FStage = TStage::Commands;
            FPending.clear();
        } else if (FPending.size() == std::size_t(FPending[0]) + 3) {
            const unsigned address = (unsigned(FPending[1]) << 8) | FPending[2];
            for (std::size_t k = 3; k < FPending.size(); ++k)
                FMemory[(address + k - 3) & 0xFFFF] = FPending[k];
            FPending.clear();
        }
        return {echo, 0};
    case TStage::Commands:
        if (FSilent)
            return {};
        return Command(byte);
    case TStage::Finished: return {};
    }
    return {};
}

TSimLoader::TReply TSimLoader::Command(std::uint8_t byte)
{
    if (FAwaitAcknowledge) {
        // A read is followed by 0x10 0x36.
        const std::size_t have = FPending.size();
        const std::uint8_t expected = have == 0 ? 0x10 : 0x36;
        if (byte == expected) {
            FPending.push_back(byte);
            if (FPending.size() == 2) {
                FAwaitAcknowledge = false;
                FPending.clear();
            }
            return {};
        }
        Complain("loader: a read was not followed by 0x10 0x36");
        FAwaitAcknowledge = false;
        FPending.clear();
    }
    if (FPending.empty()) {
        if (byte != Escape) {
            Complain("loader: command without escape byte: " + Hex(byte, 2));
            return {};
        }
        FPending.push_back(byte);
        return {};
    }
    FPending.push_back(byte);
    const std::uint8_t command = FPending[1];
    const std::size_t size = CommandSize(command);
    if (size == 0) {
        Complain("loader: unknown command " + Hex(command, 2));
        FPending.clear();
        return {};
    }
    if (FPending.size() < size)
        return {};

    const std::vector<std::uint8_t> c = std::move(FPending);
    FPending.clear();
    const unsigned address = size >= 4 ? (unsigned(c[2]) << 8) | c[3] : 0;
    const std::string escape(1, static_cast<char>(Escape));
    switch (command) {
    case 0x01: FAwaitAcknowledge = true; return Answer(std::string(1, static_cast<char>(FMemory[address])), 0);
    case 0x02:
        if (c[5] != 0x10 || c[6] != 0x36)
            Complain("loader: a write without its closing 0x10 0x36");
        FMemory[address] = c[4];
        if (address == 0x105D)
            FLast105D = c[4];
        if (address == 0x105F && c[4] == 0x01 && FLast105D == 0xF5)
            FStage = TStage::Finished;
        return {};
    case 0x04:
        if (address >= EepromStart) {
            FMemory[address] = 0xFF;
            FNonVolatile[address] = true;
            return Answer(escape, FConfig.EepromProgramSeconds);
        }
        if (address != 0x103F)
            Complain("loader: erase of " + Hex(address, 4) + ", which is no EEPROM byte");
        return Answer(escape, FConfig.EepromProgramSeconds);
    case 0x05: {
        std::uint8_t value = c[4];
        if (FConfig.Faults.Kind == TLoaderFaults::TKind::EepromDiffers && ++FEepromWrites == FConfig.Faults.At)
            value ^= 0x01;
        if (address < EepromStart)
            Complain("loader: EEPROM programming of " + Hex(address, 4) + ", which is Flash memory");
        FMemory[address] = value;
        FNonVolatile[address] = true;
        return Answer(escape, FConfig.EepromProgramSeconds);
    }
    case 0x07: {
        if (address >= EepromStart)
            Complain("loader: Flash programming of " + Hex(address, 4) + ", which is EEPROM");
        FMemory[address] = c[4];
        FNonVolatile[address] = true;
        std::uint8_t reply = c[4];
        if (FConfig.Faults.Kind == TLoaderFaults::TKind::WrongFlashReply && ++FFlashReplies == FConfig.Faults.At)
            reply = static_cast<std::uint8_t>(~reply);
        return Answer(std::string(1, static_cast<char>(reply)), FConfig.FlashProgramSeconds);
    }
    case 0x03:
    case 0x08: return Answer(escape, 0);
    case 0x06:
    default: return {};
    }
}

std::vector<std::pair<unsigned, std::uint8_t>> TSimLoader::NonVolatileMemory() const
{
    std::vector<std::pair<unsigned, std::uint8_t>> cells;
    for (unsigned address = 0; address < 65536; ++address)
        if (FNonVolatile[address])
            cells.emplace_back(address, FMemory[address]);
    return cells;
}

std::string TSimLoader::NonVolatileSRecords() const
{
    std::string text = SRecord('0', 0, reinterpret_cast<const std::uint8_t *>("ZARN-SIM MEMORY"), 15);
    const auto cells = NonVolatileMemory();
    std::size_t k = 0;
    while (k < cells.size()) {
        std::uint8_t data[16];
        std::size_t n = 0;
        const unsigned start = cells[k].first;
        while (k < cells.size() && n < 16 && cells[k].first == start + n)
            data[n++] = cells[k++].second;
        text += SRecord('1', start, data, n);
    }
    return text + SRecord('9', 0, nullptr, 0);
}

std::string TSimLoader::FirmwareVersion() const
{
    static const char ident[] = "Zarn";
    for (unsigned address = 0; address + 7 <= 65536; ++address) {
        if (!FNonVolatile[address])
            continue;
        bool match = true;
        for (unsigned k = 0; k < 7 && match; ++k)
            match = FNonVolatile[address + k] && (k >= 4 || FMemory[address + k] == std::uint8_t(ident[k]))
                    && FMemory[address + k] >= 0x20 && FMemory[address + k] < 0x7F;
        if (match)
            return std::string(reinterpret_cast<const char *>(&FMemory[address + 4]), 3);
    }
    return {};
}
