#pragma once
// zarn-cli report: the lab report of a measurement file as a PDF, drawn by
// the picture helper (see PictureHelper.h) with the program's own report.
#include <QStringList>

int RunReport(const QStringList &args);
