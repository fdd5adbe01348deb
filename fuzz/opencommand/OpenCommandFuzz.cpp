// Fuzz target: the open command other programs send, from the bytes of the
// request as the running program receives them. Besides the sanitizers it
// checks what must always hold: the bytes survive the way through the text,
// a name read is exactly the bytes between "[OPEN(" and ")]" of the first
// line, and any name a sender puts into a command comes back unchanged.
#include "common/FileNameBytes.h"
#include "measurement/OpenCommand.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void Check(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "open command fuzz: %s\n", what);
        std::abort();
    }
}

QByteArray FirstLine(const QByteArray &bytes)
{
    qsizetype end = 0;
    while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
        ++end;
    return bytes.left(end);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray request(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString command = FileNameFromBytes(request);
    Check(FileNameToBytes(command) == request, "bytes that do not survive the way through the text");

    const QByteArray line = FirstLine(request);
    const std::optional<QString> name = ParseOpenCommand(command);
    const bool form = line.size() >= 8 && line.left(6).toUpper() == "[OPEN(" && line.endsWith(")]");
    Check(name.has_value() == form, "an open command told wrong");
    if (name)
        Check(FileNameToBytes(*name) == line.mid(6, line.size() - 8), "a name that is not the bytes sent");

    // The sender's side: the line as a file name, sent and read again.
    const QString fileName = FileNameFromBytes(line);
    const QByteArray sent = FileNameToBytes(OpenCommand(fileName));
    const std::optional<QString> received = ParseOpenCommand(FileNameFromBytes(sent));
    Check(received && *received == fileName, "a name that does not come back as it was sent");
    return 0;
}
