#include "CliCommand.h"

#include "Evaluate.h"
#include "Export.h"
#include "Firmware.h"
#include "Formula.h"
#include "Info.h"
#include "Monitor.h"
#include "Record.h"

#include <cstdio>

std::span<const TCliCommand> CliCommands()
{
    static const TCliCommand commands[] = {
        {"monitor", "watch the apparatus's status lines on a serial port", RunMonitor},
        {"record", "record scans from the apparatus into a measurement file", RunRecord},
        {"export", "write the table of a measurement file as text, or its diagram as a picture", RunExport, true},
        {"info", "describe what a measurement file holds", RunInfo},
        {"evaluate", "evaluate a column of a measurement file as the diagram does", RunEvaluate},
        {"formula", "compute a column of a measurement file from the others", RunFormula},
        {"firmware", "load the firmware into the apparatus", RunFirmware},
    };
    return commands;
}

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
