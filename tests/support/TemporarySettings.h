#pragma once
// Points every QSettings object created from now on at a fresh temporary
// folder, so tests neither read nor change the real user's settings. The
// redirection outlives the object (Qt cannot tell the former folder); give
// every test that touches settings its own TemporarySettings.
#include <QSettings>
#include <QTemporaryDir>

class TemporarySettings
{
public:
    TemporarySettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FDir.path());
    }
    TemporarySettings(const TemporarySettings &) = delete;
    TemporarySettings &operator=(const TemporarySettings &) = delete;

    QString Folder() const { return FDir.path(); }

private:
    QTemporaryDir FDir;
};
