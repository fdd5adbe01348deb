#include "CliCommand.h"

#include "Edit.h"
#include "Evaluate.h"
#include "Export.h"
#include "Firmware.h"
#include "Formula.h"
#include "Info.h"
#include "LabReport.h"
#include "Monitor.h"
#include "Record.h"

std::span<const TCliCommand> CliCommands()
{
    static const TCliCommand commands[] = {
        {"monitor", "watch the apparatus's status lines on a serial port", RunMonitor},
        {"record", "record scans from the apparatus into a measurement file", RunRecord},
        {"export", "write the table of a measurement file as text, or its diagram as a picture", RunExport},
        {"info", "describe what a measurement file holds", RunInfo},
        {"evaluate", "evaluate a column of a measurement file as the diagram does", RunEvaluate},
        {"formula", "compute a column of a measurement file from the others", RunFormula},
        {"view", "make a measurement file show a tab, as the window's tabs do", RunView},
        {"set", "type values into a column of a tab's table", RunSet},
        {"delete", "delete evaluations or a column of a measurement file", RunDelete},
        {"crystal", "set the crystal and energy mode of a measurement file", RunCrystal},
        {"report", "write the lab report of a measurement file as a PDF", RunReport},
        {"firmware", "load the firmware into the apparatus", RunFirmware},
    };
    return commands;
}
