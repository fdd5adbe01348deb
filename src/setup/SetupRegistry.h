#pragma once
// The entries a setup script asks for beyond its files, as they live here:
// user keys "Software\Org\App\Rest" in the running user's settings store
// (QSettings(Org, App), group Rest), so the program reads what was written;
// class keys in the installer's own store, from which the desktop's file
// types and the entries that open them are made; the uninstall entry in the
// installer's own store.
#include "setup/SetupIni.h"

#include <QString>

class QSettings;

class TSetupRegistry
{
public:
    TSetupRegistry(const TSetupIni &script, const QString &target);

    // The first user key path that names no settings store of its own: one
    // with an empty, "." or ".." level or a separator at either end, which
    // would reach files outside the settings folder. Empty when all are
    // usable; checked before anything is written or removed.
    QString UnusableUserKey() const;
    // Whether the installer's store and the desktop's folders can be written:
    // checked without creating or changing anything.
    bool StoresWritable() const;
    // Write failures of user keys are ignored, as for any profile that cannot take them.
    void WriteUserKeys();
    bool WriteClassKeys();
    // None when "Title" is empty or "Uninstall" begins with "0". The entry
    // keeps `createdFolders`, the folders this installation made (with those
    // an earlier installation under the same entry made), so that
    // uninstalling removes them once they are empty and no others.
    bool WriteUninstallEntry(const QString &setupProgram, const QStringList &createdFolders = {});

    void RemoveUserKeys();
    bool RemoveClassKeys();
    void RemoveUninstallEntry();

    // The folder of the installer that an earlier installation's uninstall
    // entry names; empty when there is none.
    QString PreviousTarget() const;
    QString UninstallEntryName() const;
    // The folders the installation recorded as made by it.
    QStringList CreatedFolders() const;
    // The folders an installation may create outside its target: the
    // desktop's and the settings stores'.
    QStringList DesktopFolders() const;

    // The installer's own store (class keys, uninstall entries).
    static QString SetupStoreOrganisation();
    static QString SetupStoreApplication();

private:
    struct TValue
    {
        QString Name;
        QString Text;
    };
    QList<TValue> Values(const QString &nameKey, const QString &valueKey, int index) const;
    const TSetupIni &FScript;
    QString FTarget;
};

// Makes the desktop's file types and the entries that open them match the
// class keys in the installer's store. False when a file cannot be written.
bool PublishFileTypes(QSettings &store);
