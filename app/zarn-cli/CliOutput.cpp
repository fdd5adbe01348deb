#include "CliOutput.h"

#include "FileNameBytes.h"

#include <cstdio>

QByteArray CliBytes(const QString &text)
{
    return FileNameToBytes(text);
}

bool PrintLine(const QString &line)
{
    const QByteArray bytes = CliBytes(line) + '\n';
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout)
               == static_cast<std::size_t>(bytes.size())
           && std::fflush(stdout) == 0;
}

void PrintError(const QString &text)
{
    std::fprintf(stderr, "zarn-cli: %s\n", CliBytes(text).constData());
}

void PrintProgress(const QString &line)
{
    std::fprintf(stderr, "%s\n", CliBytes(line).constData());
}
