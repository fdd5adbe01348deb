#pragma once
// zarn-cli evaluate FILE.ovx ...: one evaluation of the program's diagram
// on a column of a measurement file, printed, and on request added to the file.
#include <QString>
#include <QStringList>

int RunEvaluate(const QStringList &args);
#include "CliOutput.h"
#include "Info.h"
