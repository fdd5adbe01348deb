#pragma once
// The edits the window makes to a measurement file, headless: the tab it
// shows (view), values typed into a table column (set), evaluations and
// columns deleted (delete), the crystal and energy mode (crystal).
#include <QStringList>

int RunView(const QStringList &args);
int RunSet(const QStringList &args);
int RunDelete(const QStringList &args);
int RunCrystal(const QStringList &args);
