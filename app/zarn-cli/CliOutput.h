#pragma once
// What zarn-cli and its picture helper print.
#include <QByteArray>
#include <QString>

// Writes one line to standard output at once: whoever reads it (a person, a
// test, a script) sees every event when it happens. False when the output
// is gone.
bool PrintLine(const QString &line);
// An error text on standard error, prefixed with the program name.
void PrintError(const QString &text);
// A line of progress on standard error, as it stands.
void PrintProgress(const QString &line);
// The bytes of a text for the terminal: UTF-8, and a file name that is no
// UTF-8 as the very bytes of the name (see FileNameBytes.h).
QByteArray CliBytes(const QString &text);
