#pragma once
// zarn-cli record: records scans from the apparatus into a measurement file
// as the program does, saving after every finished scan.
#include <QStringList>

int RunRecord(const QStringList &args);
