#pragma once
// Where the file dialogs start and what the first save of a measurement
// offers: the folder last used (the "Directory" setting), else the user's
// documents, and a name from the date and the experiment on show, so that a
// class's files sort by day and say what they hold.
#include <QDate>
#include <QString>

// The folder a file dialog starts in: `lastUsed` when it is a folder that
// exists and is not the program's own, else `documents` when that exists,
// else the home folder.
QString FileDialogFolder(const QString &lastUsed, const QString &programFolder, const QString &documents);

// "<folder>/2026-12-25 Bragg.ovx"; with " (2)", " (3)", ... before the
// extension when such a file exists already. Characters that cannot stand
// in a file name are replaced by '-'.
QString SuggestedSaveName(const QString &folder, const QString &experiment, const QDate &date);
