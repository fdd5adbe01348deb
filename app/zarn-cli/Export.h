#pragma once
// zarn-cli export FILE.ovx: the table of one experiment tab as text.
#include <QStringList>

int RunExport(const QStringList &args);
