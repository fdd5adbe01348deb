#pragma once
// zarn-cli report, in the picture helper: loads the file and writes its lab
// report in the language of `code` (de, en, fr, es, it).
#include <QString>

int WriteReportFile(const QString &command, const QString &fileName, const QString &out, const QString &code);
