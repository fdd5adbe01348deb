#pragma once
// Where the installer puts what the desktop reads (menu entries, file types)
// and how it writes them. A user's own folders by default; root writes for
// every user (/usr/local/share, /etc/xdg). XDG_DATA_HOME and XDG_CONFIG_HOME,
// when set, win in both cases, which is what lets tests use temporary folders.
#include <QString>
#include <QStringList>

QString DesktopDataFolder();
QString DesktopConfigFolder();
// The folder programs are installed below when the script names none:
// ~/.local/opt/Kelmar for a user, /opt/Kelmar for root.
QString ProgramFilesFolder();
// The base above it that uninstallation never removes (~/.local/opt, /opt).
QString ProgramFilesBase();

// A name usable in a file name and a MIME type: lower case, letters, digits and '-'.
QString DesktopId(const QString &name);
// A value of a desktop entry with its line breaks and backslashes escaped.
QString DesktopValue(const QString &text);
// An Exec line that starts `program` with `arguments`, each quoted so the
// desktop passes it on as one argument. "%f" in `arguments` stays the file code.
QString DesktopExec(const QStringList &command);

// Writes a whole file or nothing; false on failure.
bool WriteTextFile(const QString &fileName, const QString &text);
// Runs a desktop database tool when it is installed; its result does not matter.
void RunDesktopTool(const QString &tool, const QString &folder);

// `path` and each folder above it that does not exist yet, deepest first:
// what making `path` creates.
QStringList MissingFolders(const QString &path);
// Removes each of `folders` that is empty, deepest first; a folder that holds
// anything stays.
void RemoveEmptyFolders(QStringList folders);
// Removes the database that update-mime-database generated in `mime` when no
// package is left in its packages folder to generate it from; the folder goes
// when nothing else is in it. False when packages remain.
bool RemoveUnusedMimeDatabase(const QString &mime);
// Removes the cache that update-desktop-database wrote in the folder of
// desktop entries `applications` when it is all that is left there.
void RemoveUnusedDesktopDatabase(const QString &applications);
