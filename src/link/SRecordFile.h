#pragma once
// Motorola S-record files as the firmware image is kept in: 16-bit S1 data
// records in runs, each run opened by an S0 header and closed by an S9 end
// record. Plain C++, so that the build's table generator shares it.
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// One S1 record without its type: the count (address, data and checksum
// bytes), the address high and low byte, the data and the checksum.
using TSRecord = std::vector<std::uint8_t>;

struct TSRecordRun
{
    std::string Header; // the text of the S0 record, empty without one
    std::vector<TSRecord> Records;
};

struct TSRecordImage
{
    std::vector<TSRecordRun> Runs;
};

// Reads the runs of an S-record file: an S0 record opens a run, an S1 record
// joins the open run (opening one when none is), an S9 record closes it; S5
// counts are ignored. Every record's count and checksum is checked. Returns
// an error text naming the line, empty on success.
std::string ReadSRecordImage(std::istream &in, TSRecordImage &image);

// Where the runs of a firmware image go in the apparatus: the bootstrap into
// the processor's first 256 bytes of RAM, the second stage into the RAM
// above it (below the register block 0x1000..0x105F), the firmware into the
// Flash memory and the EEPROM above the register block. The six calibration
// bytes at the start of the EEPROM belong to the apparatus: the transfer
// keeps them, and no image may write them.
struct TFirmwareArea
{
    unsigned First, Last;
};
inline constexpr TFirmwareArea FirmwareRunAreas[3] = {{0x0000, 0x00FF}, {0x0100, 0x0FFF}, {0x1060, 0xFFFF}};
inline constexpr TFirmwareArea CalibrationArea = {0xFE00, 0xFE05};

// One record of an image: its run (0 to 2), its address and how many data
// bytes it holds.
struct TFirmwarePlace
{
    std::size_t Run;
    unsigned Address;
    std::size_t Size;
};

// Why records at these places must not be programmed: a record that runs
// past 0xFFFF, an address outside the area of its run, a calibration byte,
// or an address that two records give. Empty when none.
std::string CheckFirmwarePlaces(const std::vector<TFirmwarePlace> &places);

// What the loader needs of a firmware image: three runs; the first one a
// contiguous block from address 0 of at most 256 bytes (it is sent without
// addresses), every record with 1 to 252 data bytes, and every record where
// CheckFirmwarePlaces lets it be. Empty when it fits.
std::string CheckFirmwareLayout(const TSRecordImage &image);

// The checksum of a record body (count, address and data): 0xFF minus the
// low byte of their sum.
std::uint8_t SRecordChecksum(const std::uint8_t *body, std::size_t size);
