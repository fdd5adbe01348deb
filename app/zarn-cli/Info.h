#pragma once
// zarn-cli info FILE.ovx: what a measurement file holds, in words.
#include "measurement/MeasurementFile.h"

#include <QStringList>

#include <vector>

class TMeasurement;
struct TMeasurementView;

int RunInfo(const QStringList &args);

// The description that info prints, one line per entry.
QStringList MeasurementInfo(const TMeasurement &measurement);

// Loads a measurement file for a subcommand; prints the reason and returns
// false when it cannot be read. `report`, when given, receives what the load did.
bool LoadForCli(const QString &command, const QString &fileName, TMeasurement &measurement);
bool LoadForCli(const QString &command, const QString &fileName, TMeasurement &measurement, TMeasurementView &view,
                TLoadReport *report = nullptr);

// The evaluation records of a file, one line each, numbered by their place
// in the file; those that cannot be read say why, and so do those the load
// left out for their length (`tooLong`, from the load's report).
QStringList EvaluationInfo(const TMeasurementView &view, const std::vector<TLongEvaluation> &tooLong = {});

// The quantity in which the x values of a tab's diagram are given (--from
// and --to of evaluate) for the file's crystal: "angle β in degrees",
// "nλ in pm", "E in keV", "1/U in 1/kV" or "Z".
QString CliAxisText(TMeasurement &m, int tab);
