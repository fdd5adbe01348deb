#pragma once
// The apparatus's processor in its loader mode, without port or clock: the
// bootstrap that takes 0xFF and 256 bytes at 1200 bit/s, the second stage
// that takes its records at 9600 bit/s, and the second stage's commands that
// read, erase and program the EEPROM and the Flash memory. Every byte taken
// gives what the apparatus sends back and how long it works on it first.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct TLoaderFaults
{
    enum class TKind { None, WrongFlashReply, EepromDiffers, Silence, StrayByte };
    TKind Kind = TKind::None;
    // Which occurrence is hit, from 1: the Flash reply, the EEPROM byte
    // programmed, the reply from which on the loader stays silent, or the
    // reply whose last byte is sent twice.
    long At = 1;
};

struct TLoaderConfig
{
    // EEPROM 0xFE00..0xFE05 before the transfer: three big-endian words.
    std::array<std::uint8_t, 6> Calibration{0x01, 0x40, 0x02, 0x60, 0x03, 0xA0};
    double FlashProgramSeconds = 0.0001; // per byte, command 7
    double EepromProgramSeconds = 0.01;  // per byte erased or programmed, commands 4 and 5
    TLoaderFaults Faults;
};

class TSimLoader
{
public:
    enum class TStage {
        Bootstrap,     // waiting for 0xFF at 1200 bit/s
        BootstrapData, // the 256 bytes
        SecondStage,   // waiting for 0x1B 0x01 at 9600 bit/s
        Records,       // count, address, data, until a count of 0
        Commands,
        Finished, // the closing writes were made; RESET starts the firmware
    };

    struct TReply
    {
        std::string Bytes;  // sent back, in order
        double Seconds = 0; // the loader's own work before it answers
    };

    static constexpr std::size_t BootstrapSize = 256;
    static constexpr unsigned EepromStart = 0xFE00;

    explicit TSimLoader(const TLoaderConfig &config);

    // A byte received while the line ran at `baudrate`.
    TReply Receive(std::uint8_t byte, int baudrate);

    TStage Stage() const { return FStage; }
    // Addresses programmed or erased in Flash or EEPROM, and the calibration
    // bytes, with their content: what a memory dump shows.
    std::vector<std::pair<unsigned, std::uint8_t>> NonVolatileMemory() const;
    // What the bootstrap and the second stage put into RAM.
    const std::array<std::uint8_t, 65536> &Memory() const { return FMemory; }
    // The version in the programmed firmware's identification text ("Zarn"
    // and three characters); empty when it has none.
    std::string FirmwareVersion() const;
    // What the loader did not understand, for the log; cleared by the call.
    std::vector<std::string> TakeComplaints();

    // The memory dump as an S-record file.
    std::string NonVolatileSRecords() const;

private:
    TReply Command(std::uint8_t byte);
    TReply Answer(std::string bytes, double seconds);
    void Complain(const std::string &text) { FComplaints.push_back(text); }

    TLoaderConfig FConfig;
    TStage FStage = TStage::Bootstrap;
    std::array<std::uint8_t, 65536> FMemory{};
    std::vector<bool> FNonVolatile; // per address: Flash or EEPROM touched
    std::size_t FBootstrapCount = 0;
    bool FEscapeSeen = false;
    std::vector<std::uint8_t> FPending; // the record or command being taken
    bool FAwaitAcknowledge = false;     // 0x10 0x36 after a read
    std::uint8_t FLast105D = 0;
    long FFlashReplies = 0, FEepromWrites = 0, FReplies = 0;
    bool FSilent = false;
    std::vector<std::string> FComplaints;
};
