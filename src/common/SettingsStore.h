#pragma once
// The per-user settings store, addressed the way the program has always named
// its keys: "\Software\Kelmar\Zarn" and the like. A key path
// "Software\Org\App\Rest" lives in QSettings(Org, App), group "Rest", so the
// program, the installer and any other tool of ours agree on where a value is.
//
// Reads raise ESettingsError when a value is missing, so that each caller
// keeps its own default; writes never report failures (a read-only home
// directory must not stop the program).
//
// Tests point the store at a temporary folder with QSettings::setPath for the
// native and INI formats (see tests/support/TemporarySettings.h).
#include <QString>
#include <QStringList>

#include <memory>

class QSettings;

class TSettingsStore
{
public:
    // The root of the user's store; no key is open.
    TSettingsStore() = default;
    // The root with `keyPath` opened as by OpenKey.
    explicit TSettingsStore(const QString &keyPath);

    // A path beginning with "\" is absolute from the root; any other path is
    // relative to the key that is open. Empty path components are ignored.
    void OpenKey(const QString &keyPath);
    void CloseKey() { FKey.clear(); }
    // The open key as an absolute path ("\Software\Kelmar\Zarn"; "\" for the root).
    QString CurrentPath() const;

    // False when the open key lies outside any Software\Org\App store (the
    // root itself, or a path not under "Software"): it holds no values.
    bool HasStore() const;

    // A missing or empty value raises ESettingsError("Registry key not found").
    QString ReadString(const QString &name) const;
    // A missing value, or one that is no integer, raises ESettingsError.
    int ReadInteger(const QString &name) const;
    bool ValueExists(const QString &name) const;

    // Creates the key when it is missing. Failures are swallowed.
    void WriteString(const QString &name, const QString &value) const;
    void WriteInteger(const QString &name, int value) const;

private:
    std::unique_ptr<QSettings> Open() const;

    QStringList FKey;
};

// The key path under which the program's settings live; one per process. While
// it is empty there is no store: reads return an empty text or 0, writes do
// nothing. The main window sets "\Software\Kelmar\Zarn" at start-up.
QString SettingsPath();
void SetSettingsPath(const QString &path);

// The settings store at SettingsPath(), with the rules above.
QString ReadStringSetting(const QString &name);
int ReadIntegerSetting(const QString &name);
void WriteStringSetting(const QString &name, const QString &value);
void WriteIntegerSetting(const QString &name, int value);

// For the common case of a caller that falls back to its default: the value,
// or `fallback` when there is no store or the value is missing or unreadable.
QString StringSettingOr(const QString &name, const QString &fallback);
int IntegerSettingOr(const QString &name, int fallback);
