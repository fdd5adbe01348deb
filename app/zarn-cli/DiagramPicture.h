#pragma once
// zarn-cli export --picture: the diagram of one tab of a measurement file as
// the program prints it.
#include <QString>

int ExportPicture(const QString &command, const QString &fileName, int tab, const QString &picture, const QString &size);
