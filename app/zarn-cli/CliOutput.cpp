#include "CliOutput.h"

#include <QByteArray>

#include <cstdio>

bool PrintLine(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    return std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout)
               == static_cast<std::size_t>(bytes.size())
           && std::fflush(stdout) == 0;
}

void PrintError(const QString &text)
{
    std::fprintf(stderr, "zarn-cli: %s\n", text.toLocal8Bit().constData());
}
