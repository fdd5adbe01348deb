#pragma once
// What the setup script says, read the way the installer reads it: the keys
// of section "Setup", the numbered lists and the format strings in which
// "%s" stands for the target directory.
#include "setup/SetupIni.h"

#include <QList>
#include <QString>
#include <QStringList>

extern const QString SetupSection;

// One key of a list that is either given unnumbered ("UserKey") or numbered
// ("UserKey 1" ...): Index 0 for the unnumbered one, so that its values are
// "UserName %d" rather than "UserName %d:%d".
struct TListedKey
{
    int Index;
    QString Path;
};

// "UserKey" alone when present and not empty, else "UserKey 1" to "UserKey <last>", missing numbers skipped.
QList<TListedKey> ListedKeys(const TSetupIni &script, const QString &key, int last);
// Value key j of listed key i: "UserName 3" for the unnumbered key, "UserName 2:3" for key 2.
QString ListedValueKey(const QString &key, int index, int j);

// "%s" replaced by the target directory, "%%" by "%".
QString FormatWithTarget(const QString &format, const QString &target);

// A command of the script ("%s/zarn", "xdg-open %s/README.TXT") as a program and
// its argument: everything after the first space is one argument, so that an
// argument with blanks in it names one file; the target directory is filled
// in after the split, so its text is never taken apart. Backslashes become
// separators.
QStringList CommandWithTarget(const QString &format, const QString &target);

struct TFileEntry
{
    int Number = 0;
    QString Text;         // the entry as written
    QString Source;       // relative to the distribution folder; empty for a deletion
    QString Destination;  // relative to the target directory
    bool Delete = false;  // ",NAME": an obsolete file to delete
    bool Ignored = false; // ",,NAME": nothing to do during installation
};

// The "File %d" entries in order: a missing number is skipped up to 200, the
// first missing one after 200 ends the list.
QList<TFileEntry> FileEntries(const TSetupIni &script);
// The part of an entry that names the installed file, as uninstallation takes it.
QString InstalledPart(const QString &entry);
