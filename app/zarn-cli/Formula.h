#pragma once
// zarn-cli formula FILE.ovx: a column computed from the others by a formula.
#include <QStringList>

int RunFormula(const QStringList &args);
