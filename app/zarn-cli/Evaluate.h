#pragma once
// zarn-cli evaluate FILE.ovx ...: one evaluation of the program's diagram
// on a column of a measurement file, printed, and on request added to the file.
#include <QString>
#include <QStringList>

int RunEvaluate(const QStringList &args);

// Formula markup as plain Unicode text: symbols as their characters,
// subscripts and superscripts after "_" and "^" ("&l_min" -> "λ_min").
QString MarkupToPlainText(const QString &markup);
