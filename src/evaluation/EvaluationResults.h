#pragma once
// What an evaluation of the diagram gives for the experiments: λ_min, λ_K, h,
// R and σ_K with their standard errors, in the status line the window shows
// for it. The window enters what follows into the Planck and Moseley tables;
// the lab report only reads it.
#include "measurement/ExperimentResults.h"

#include <QString>

class TEvaluation;
class TMeasurement;

// The evaluation as the experiments' results take it: its kind of number,
// its curve's channels, status line, clipboard number and standard error.
// An evaluation read from a file keeps only its numbers; its status line and
// clipboard number are formed from them as when it was made.
TEvaluationOutcome EvaluationOutcome(const TEvaluation &evaluation, const TMeasurement &measurement);

// The status line of the evaluation followed by what comes of it (h, R and
// their errors, λ_K's error), `statusLine` standing for its own. With
// `enter` the result goes into that measurement's tables, as a new
// evaluation's does; without, nothing changes. An evaluation that gives no
// result keeps its line; an empty `statusLine` stands for the one its
// numbers give (a loaded evaluation).
QString EvaluationResultLine(const TEvaluation &evaluation, const QString &statusLine, const TMeasurement &measurement,
                             TMeasurement *enter);
