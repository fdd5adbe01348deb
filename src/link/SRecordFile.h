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
    std::string Header;             // the text of the S0 record, empty without one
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

// What the loader needs of a firmware image: three runs; the first one a
// contiguous block from address 0 of at most 256 bytes (it is sent without
// addresses), every record with 1 to 252 data bytes. Empty when it fits.
std::string CheckFirmwareLayout(const TSRecordImage &image);

// The checksum of a record body (count, address and data): 0xFF minus the
// low byte of their sum.
std::uint8_t SRecordChecksum(const std::uint8_t *body, std::size_t size);
