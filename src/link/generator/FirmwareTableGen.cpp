// Build step: turns the firmware image's S-record file into the read-only
// table the program carries (FirmwareImageData.h). A file that is no usable
// image stops the build with the reason.
//
//   zarn-firmware-table IMAGE.s19 OUT.cpp [--test-pattern]
#include "link/SRecordFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string CString(const std::string &text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string FileName(const std::string &path)
{
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3 || argc > 4 || (argc == 4 && std::string(argv[3]) != "--test-pattern")) {
        std::fprintf(stderr, "usage: zarn-firmware-table IMAGE.s19 OUT.cpp [--test-pattern]\n");
        return 2;
    }
    const std::string source = argv[1];
    std::ifstream in(source);
    if (!in) {
        std::fprintf(stderr, "%s: cannot open the firmware image\n", source.c_str());
        return 1;
    }
    TSRecordImage image;
    std::string error = ReadSRecordImage(in, image);
    if (error.empty())
        error = CheckFirmwareLayout(image);
    if (!error.empty()) {
        std::fprintf(stderr, "%s: %s\n", source.c_str(), error.c_str());
        return 1;
    }

    std::ostringstream out;
    out << "// Generated from " << FileName(source) << " by zarn-firmware-table; do not edit.\n"
        << "#include \"link/FirmwareImageData.h\"\n\nnamespace {\n\n";
    std::string offsets;
    std::size_t offset = 0, column = 0;
    out << "const unsigned char Bytes[] = {";
    for (const TSRecordRun &run : image.Runs) {
        for (const TSRecord &record : run.Records) {
            offsets += std::to_string(offset) + ",";
            offset += record.size();
            for (std::uint8_t byte : record) {
                out << (column++ % 16 == 0 ? "\n    " : " ") << unsigned(byte) << ",";
            }
        }
    }
    out << "\n};\n\nconst unsigned Offsets[] = {" << offsets << "};\n\n} // namespace\n\n"
        << "extern const TFirmwareTable EmbeddedFirmwareTable = {\n    Bytes,\n    Offsets,\n    {";
    for (const TSRecordRun &run : image.Runs)
        out << run.Records.size() << ", ";
    out << "},\n    {";
    for (const TSRecordRun &run : image.Runs)
        out << CString(run.Header) << ", ";
    out << "},\n    " << CString(FileName(source)) << ",\n    " << (argc == 4 ? "true" : "false") << ",\n};\n";

    std::ofstream file(argv[2], std::ios::binary | std::ios::trunc);
    file << out.str();
    file.close();
    if (!file) {
        std::fprintf(stderr, "%s: cannot write the table\n", argv[2]);
        return 1;
    }
    return 0;
}
