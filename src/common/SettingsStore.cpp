#include "common/SettingsStore.h"

#include "common/ZarnErrors.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QSettings>

namespace {

QMutex GPathLock;
QString GSettingsPath;

QStringList SplitKeyPath(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

QString KeyNotFound()
{
    return QCoreApplication::translate("SettingsStore", "Registry key not found");
}

} // namespace

TSettingsStore::TSettingsStore(const QString &keyPath)
{
    OpenKey(keyPath);
}

void TSettingsStore::OpenKey(const QString &keyPath)
{
    if (keyPath.startsWith(QLatin1Char('\\')) || keyPath.startsWith(QLatin1Char('/')))
        FKey.clear();
    FKey += SplitKeyPath(keyPath);
}

QString TSettingsStore::CurrentPath() const
{
    return QLatin1Char('\\') + FKey.join(QLatin1Char('\\'));
}

bool TSettingsStore::HasStore() const
{
    return FKey.size() >= 3 && FKey.at(0).compare(QLatin1String("Software"), Qt::CaseInsensitive) == 0;
}

std::unique_ptr<QSettings> TSettingsStore::Open() const
{
    if (!HasStore())
        return nullptr;
    auto settings = std::make_unique<QSettings>(FKey.at(1), FKey.at(2));
    if (FKey.size() > 3)
        settings->beginGroup(FKey.mid(3).join(QLatin1Char('/')));
    return settings;
}

bool TSettingsStore::ValueExists(const QString &name) const
{
    if (name.isEmpty())
        return false;
    const auto settings = Open();
    return settings && settings->contains(name);
}

QString TSettingsStore::ReadString(const QString &name) const
{
    QString value;
    if (const auto settings = Open(); settings && !name.isEmpty())
        value = settings->value(name).toString();
    if (value.isEmpty())
        throw ESettingsError(KeyNotFound());
    return value;
}

int TSettingsStore::ReadInteger(const QString &name) const
{
    const auto settings = Open();
    if (!settings || name.isEmpty() || !settings->contains(name))
        throw ESettingsError(QCoreApplication::translate("SettingsStore", "Failed to get data for '%1'").arg(name));
    bool ok = false;
    const int value = settings->value(name).toInt(&ok);
    if (!ok)
        throw ESettingsError(QCoreApplication::translate("SettingsStore", "Invalid data type for '%1'").arg(name));
    return value;
}

void TSettingsStore::WriteString(const QString &name, const QString &value) const
{
    if (const auto settings = Open(); settings && !name.isEmpty())
        settings->setValue(name, value);
}

void TSettingsStore::WriteInteger(const QString &name, int value) const
{
    if (const auto settings = Open(); settings && !name.isEmpty())
        settings->setValue(name, value);
}

QString SettingsPath()
{
    QMutexLocker lock(&GPathLock);
    return GSettingsPath;
}

void SetSettingsPath(const QString &path)
{
    QMutexLocker lock(&GPathLock);
    GSettingsPath = path;
}

QString ReadStringSetting(const QString &name)
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return QString();
    return TSettingsStore(path).ReadString(name);
}

int ReadIntegerSetting(const QString &name)
{
    const QString path = SettingsPath();
    if (path.isEmpty())
        return 0;
    return TSettingsStore(path).ReadInteger(name);
}

void WriteStringSetting(const QString &name, const QString &value)
{
    const QString path = SettingsPath();
    if (!path.isEmpty())
        TSettingsStore(path).WriteString(name, value);
}

void WriteIntegerSetting(const QString &name, int value)
{
    const QString path = SettingsPath();
    if (!path.isEmpty())
        TSettingsStore(path).WriteInteger(name, value);
}

QString StringSettingOr(const QString &name, const QString &fallback)
{
    try {
        const QString value = ReadStringSetting(name);
        return value.isEmpty() ? fallback : value;
    } catch (const ESettingsError &) {
        return fallback;
    }
}

int IntegerSettingOr(const QString &name, int fallback)
{
    try {
        if (SettingsPath().isEmpty())
            return fallback;
        return ReadIntegerSetting(name);
    } catch (const ESettingsError &) {
        return fallback;
    }
}
