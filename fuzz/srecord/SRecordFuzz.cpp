// Fuzz target: the S-record reader of firmware images, from any bytes as the
// file. Besides the sanitizers it checks what must always hold: every record
// read has a count that matches its length and a checksum that adds up, the
// layout check answers without failing, and an image written back as
// S-records reads as the same runs, headers and records.
#include "link/SRecordFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "s-record fuzz: %s\n", what);
        std::abort();
    }
}

std::string Hex(const std::vector<std::uint8_t> &bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::uint8_t b : bytes) {
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

// The image as a file: each run an S0 header (address 0), its S1 records
// as they were read, and an S9 end record.
std::string Written(const TSRecordImage &image)
{
    std::string file;
    for (const TSRecordRun &run : image.Runs) {
        std::vector<std::uint8_t> header{std::uint8_t(run.Header.size() + 3), 0, 0};
        header.insert(header.end(), run.Header.begin(), run.Header.end());
        header.push_back(SRecordChecksum(header.data(), header.size()));
        file += "S0" + Hex(header) + "\r\n";
        for (const TSRecord &record : run.Records)
            file += "S1" + Hex(record) + "\r\n";
        file += "S9030000FC\r\n";
    }
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char *>(data), size));
    TSRecordImage image;
    if (!ReadSRecordImage(in, image).empty())
        return 0;
    for (const TSRecordRun &run : image.Runs) {
        for (const TSRecord &record : run.Records) {
            Check(record.size() >= 5 && record[0] == record.size() - 1, "a record whose count is not its length");
            Check(SRecordChecksum(record.data(), record.size() - 1) == record.back(),
                  "a record whose checksum is wrong");
        }
        // An S0 count byte holds at most 255 bytes, so no header can be longer.
        Check(run.Header.size() <= 252, "a header longer than any S0 record");
    }
    (void)CheckFirmwareLayout(image);

    std::istringstream again(Written(image));
    TSRecordImage reread;
    Check(ReadSRecordImage(again, reread).empty(), "an image written back that does not read");
    Check(reread.Runs.size() == image.Runs.size(), "runs lost or gained on the way back");
    for (std::size_t r = 0; r < image.Runs.size(); ++r) {
        Check(reread.Runs[r].Header == image.Runs[r].Header, "a header changed on the way back");
        Check(reread.Runs[r].Records == image.Runs[r].Records, "records changed on the way back");
    }
    return 0;
}
