#pragma once
// zarn-cli info FILE.ovx: what a measurement file holds, in words.
#include <QStringList>

class TMeasurement;
struct TMeasurementView;

int RunInfo(const QStringList &args);

// The description that info prints, one line per entry.
QStringList MeasurementInfo(const TMeasurement &measurement);

// Loads a measurement file for a subcommand; prints the reason and returns
// false when it cannot be read.
bool LoadForCli(const QString &command, const QString &fileName, TMeasurement &measurement);
bool LoadForCli(const QString &command, const QString &fileName, TMeasurement &measurement, TMeasurementView &view);

// The evaluation records of a file, one line each; those that cannot be
// read say why.
QStringList EvaluationInfo(const TMeasurementView &view);
