#pragma once
// zarn-cli firmware: loads the firmware the program carries (or an S-record
// file) into the apparatus, with a progress bar on the terminal.
#include <QStringList>

int RunFirmware(const QStringList &args);
