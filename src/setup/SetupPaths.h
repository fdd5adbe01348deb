#pragma once
// Paths that a setup script names, and the only ways the installer touches
// the target directory. A script path is relative and stays inside its
// folder: no leading separator, no drive letter, no empty, "." or ".." level.
// Every operation below walks the levels from an open descriptor of the
// folder without following a symbolic link, so nothing the script names can
// reach outside it, not even by a link placed there earlier.
#include <QString>
#include <QStringList>

#include <optional>

// The levels of a relative script path ("\" and "/" both separate); none when
// the path would leave its folder or names no file.
std::optional<QStringList> ScriptPathLevels(const QString &path);

// The target directory the user typed, in its usable form: an absolute path
// without trailing separators ("~/" stands for the home folder). None when it
// is no absolute path or has a doubled separator or a "." or ".." level.
std::optional<QString> CheckedTargetDirectory(const QString &text);
// Creates every missing level of an absolute directory path.
bool CreateDirectoryLevels(const QString &directory);

// Whether the levels below `root` can be written without passing a symbolic
// link or a non-directory: checked before anything is changed.
bool LevelsStayInside(const QString &root, const QStringList &levels);

// Copies `source` to root/levels, expanding it when it is SZDD-compressed;
// missing directory levels are created. The file appears complete or not at
// all (written beside it, then renamed). `readFailed` tells a source that
// could not be read from a destination that could not be written.
bool InstallFile(const QString &source, const QString &root, const QStringList &levels, bool *readFailed);

enum class TDeleteResult { Deleted, Missing, Failed };
TDeleteResult DeleteFileInside(const QString &root, const QStringList &levels);
// Removes the directory levels of `levels` (without its last) that are
// empty, deepest first.
void RemoveEmptyLevels(const QString &root, const QStringList &levels);
