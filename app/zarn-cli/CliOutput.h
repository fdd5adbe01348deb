#pragma once
// What zarn-cli and its picture helper print.
#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include <limits>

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

// Machine-readable output (--json): one JSON object on standard output,
// indented, UTF-8. False when the output is gone.
bool PrintJson(const QJsonObject &object);
// A number, null for one that is not finite (JSON has no NaN).
QJsonValue JsonNumber(double x);
// {"value": x, "unit": "pm", "standard_error": sigma}: a value with its unit
// (plain Unicode, "" for none) and, where known, its standard error.
QJsonObject JsonQuantity(double value, const QString &unit, double sigma = std::numeric_limits<double>::quiet_NaN());

// Formula markup as plain Unicode text: symbols as their characters,
// subscripts and superscripts after "_" and "^" ("&l_min" -> "λ_min").
QString MarkupToPlainText(const QString &markup);
