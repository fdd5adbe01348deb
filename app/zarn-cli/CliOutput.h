#pragma once
// What zarn-cli and its picture helper print.
#include <QString>

// Writes one line to standard output at once: whoever reads it (a person, a
// test, a script) sees every event when it happens. False when the output
// is gone.
bool PrintLine(const QString &line);
// An error text on standard error, prefixed with the program name.
void PrintError(const QString &text);
