#include "setup/SetupRegistry.h"

#include "setup/SetupDesktop.h"
#include "setup/SetupScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSettings>
#include <QXmlStreamWriter>

#include <algorithm>
#include <memory>

#include <unistd.h>

namespace {

const QString ClassesGroup = QStringLiteral("Classes");
const QString UninstallGroup = QStringLiteral("Uninstall");
const QString CreatedFoldersKey = QStringLiteral("CreatedFolders");
const QString PublishedKey = QStringLiteral("FileTypes/Published");
// A registry key's unnamed value.
const QString DefaultValueName = QStringLiteral("(Default)");
constexpr int LastListedKey = 41;
constexpr int LastValue = 21;
constexpr int LongestRemovablePath = 99;

QStringList KeyLevels(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// "Software\Org\App\Rest..." as a settings store and a group; none for other paths.
std::unique_ptr<QSettings> UserStore(const QString &path, QStringList *group)
{
    const QStringList levels = KeyLevels(path);
    if (levels.size() < 3 || levels.first().compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return nullptr;
    *group = levels.mid(3);
    return std::make_unique<QSettings>(levels.at(1), levels.at(2));
}

std::unique_ptr<QSettings> SetupStore()
{
    return std::make_unique<QSettings>(TSetupRegistry::SetupStoreOrganisation(), TSetupRegistry::SetupStoreApplication());
}

// Removes the levels of `group` that hold nothing any more, deepest first.
void RemoveEmptyGroups(QSettings &settings, const QStringList &group)
{
    for (qsizetype depth = group.size(); depth >= 1; --depth) {
        const QString path = group.mid(0, depth).join(QLatin1Char('/'));
        settings.beginGroup(path);
        const bool empty = settings.childKeys().isEmpty() && settings.childGroups().isEmpty();
        settings.endGroup();
        if (!empty)
            return;
        settings.remove(path);
    }
}

// A store with nothing left is removed with its folder, as an emptied key is.
void RemoveIfEmpty(QSettings &settings)
{
    settings.sync();
    if (!settings.allKeys().isEmpty())
        return;
    const QString file = settings.fileName();
    QFile::remove(file);
    QDir().rmdir(QFileInfo(file).absolutePath());
}

// Whether a file can be made at `path`: its nearest existing folder is a
// folder this process may write in.
bool CanBeMade(const QString &path)
{
    const QFileInfo file(path);
    if (file.exists())
        return file.isFile() && file.isWritable();
    QString folder = file.absolutePath();
    while (!QFileInfo::exists(folder) && folder != QLatin1String("/"))
        folder = QFileInfo(folder).absolutePath();
    return QFileInfo(folder).isDir() && ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

QString CommandLineArgument(const QString &argument)
{
    if (argument == QLatin1String("%1") || argument == QLatin1String("%L") || argument == QLatin1String("%l"))
        return QStringLiteral("%f");
    if (argument == QLatin1String("%*"))
        return QStringLiteral("%F");
    return argument;
}

// A class key's command ("\"%s\zarn\" \"%1\"", the target already filled in
// argument by argument) split into its arguments the way the system splits them.
QStringList SplitCommandLine(const QString &command)
{
    QStringList arguments;
    QString current;
    bool quoted = false;
    bool any = false;
    for (const QChar c : command) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            any = true;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (any)
                arguments.append(CommandLineArgument(current));
            current.clear();
            any = false;
        } else {
            current += c;
            any = true;
        }
    }
    if (any)
        arguments.append(CommandLineArgument(current));
    return arguments;
}

} // namespace

TSetupRegistry::TSetupRegistry(const TSetupIni &script, const QString &target) : FScript(script), FTarget(target) {}

QString TSetupRegistry::SetupStoreOrganisation()
{
    return QStringLiteral("Kelmar");
}

QString TSetupRegistry::SetupStoreApplication()
{
    return QStringLiteral("Setup");
}

QList<TSetupRegistry::TValue> TSetupRegistry::Values(const QString &nameKey, const QString &valueKey, int index) const
{
    QList<TValue> values;
    for (int j = 1; j <= LastValue; ++j) {
        const QString name = FScript.ReadString(SetupSection, ListedValueKey(nameKey, index, j));
        QString text = FScript.ReadString(SetupSection, ListedValueKey(valueKey, index, j));
        if (text.isEmpty() && !name.isEmpty())
            text = FScript.ReadString(SetupSection, name);
        values.append({name, text});
    }
    return values;
}

QString TSetupRegistry::UnusableUserKey() const
{
    for (const TListedKey &key : ListedKeys(FScript, QStringLiteral("UserKey"), LastListedKey)) {
        QString path = key.Path;
        path.replace(QLatin1Char('\\'), QLatin1Char('/'));
        // The levels become a folder, a file and groups in it: each must be
        // a name, never a step out.
        const QStringList levels = path.split(QLatin1Char('/'));
        const bool usable =
            !path.contains(QChar(0)) && std::none_of(levels.cbegin(), levels.cend(), [](const QString &level) {
                return level.isEmpty() || level == QLatin1String(".") || level == QLatin1String("..");
            });
        if (!usable)
            return key.Path;
    }
    return QString();
}

bool TSetupRegistry::StoresWritable() const
{
    return CanBeMade(SetupStore()->fileName()) && CanBeMade(DesktopDataFolder() + QStringLiteral("/applications/x"))
           && CanBeMade(DesktopDataFolder() + QStringLiteral("/mime/packages/x"));
}

void TSetupRegistry::WriteUserKeys()
{
    for (const TListedKey &key : ListedKeys(FScript, QStringLiteral("UserKey"), LastListedKey)) {
        QStringList group;
        const auto settings = UserStore(key.Path, &group);
        if (!settings)
            continue;
        if (!group.isEmpty())
            settings->beginGroup(group.join(QLatin1Char('/')));
        for (const TValue &value : Values(QStringLiteral("UserName"), QStringLiteral("UserValue"), key.Index)) {
            if (!value.Text.isEmpty() && !value.Name.isEmpty())
                settings->setValue(value.Name, FormatWithTarget(value.Text, FTarget));
        }
        settings->sync();
    }
}

bool TSetupRegistry::WriteClassKeys()
{
    const auto store = SetupStore();
    bool any = false;
    for (const TListedKey &key : ListedKeys(FScript, QStringLiteral("ClassKey"), LastListedKey)) {
        store->beginGroup(ClassesGroup + QLatin1Char('/') + KeyLevels(key.Path).join(QLatin1Char('/')));
        for (const TValue &value : Values(QStringLiteral("ClassName"), QStringLiteral("ClassValue"), key.Index)) {
            if (value.Text.isEmpty())
                continue;
            // A command keeps its arguments apart: the target is filled into each.
            QStringList arguments = SplitCommandLine(QString(value.Text).replace(QLatin1Char('\\'), QLatin1Char('/')));
            for (QString &argument : arguments)
                argument = FormatWithTarget(argument, FTarget);
            const QString name = value.Name.isEmpty() ? DefaultValueName : value.Name;
            if (key.Path.endsWith(QLatin1String("command"), Qt::CaseInsensitive))
                store->setValue(name, arguments);
            else
                store->setValue(name, FormatWithTarget(value.Text, FTarget));
            any = true;
        }
        store->endGroup();
    }
    store->sync();
    if (store->status() != QSettings::NoError)
        return false;
    return !any || PublishFileTypes(*store);
}

QString TSetupRegistry::UninstallEntryName() const
{
    const QStringList levels = KeyLevels(FScript.ReadString(SetupSection, QStringLiteral("UserKey")));
    if (!levels.isEmpty())
        return levels.last();
    return FScript.ReadString(SetupSection, QStringLiteral("Title"));
}

QStringList TSetupRegistry::CreatedFolders() const
{
    const auto store = SetupStore();
    return store
        ->value(UninstallGroup + QLatin1Char('/') + DesktopId(UninstallEntryName()) + QLatin1Char('/') + CreatedFoldersKey)
        .toStringList();
}

QStringList TSetupRegistry::DesktopFolders() const
{
    const QString data = DesktopDataFolder();
    const QString config = DesktopConfigFolder();
    QStringList folders{data + QStringLiteral("/applications"), data + QStringLiteral("/desktop-directories"),
                        data + QStringLiteral("/mime/packages"), config + QStringLiteral("/menus/applications-merged"),
                        QFileInfo(SetupStore()->fileName()).absolutePath()};
    for (const TListedKey &key : ListedKeys(FScript, QStringLiteral("UserKey"), LastListedKey)) {
        QStringList group;
        if (const auto settings = UserStore(key.Path, &group))
            folders.append(QFileInfo(settings->fileName()).absolutePath());
    }
    return folders;
}

bool TSetupRegistry::WriteUninstallEntry(const QString &setupProgram, const QStringList &createdFolders)
{
    const QString title = FScript.ReadString(SetupSection, QStringLiteral("Title"));
    if (title.isEmpty()
        || FScript.ReadString(SetupSection, QStringLiteral("Uninstall"), QStringLiteral("1")).startsWith(QLatin1Char('0')))
        return true;
    const auto store = SetupStore();
    store->beginGroup(UninstallGroup + QLatin1Char('/') + DesktopId(UninstallEntryName()));
    store->setValue(QStringLiteral("DisplayName"), title);
    store->setValue(QStringLiteral("UninstallString"),
                    QLatin1Char('"') + FTarget + QLatin1Char('/') + setupProgram + QStringLiteral("\" u"));
    QStringList created = store->value(CreatedFoldersKey).toStringList();
    for (const QString &folder : createdFolders) {
        if (!created.contains(folder))
            created.append(folder);
    }
    if (created.isEmpty())
        store->remove(CreatedFoldersKey);
    else
        store->setValue(CreatedFoldersKey, created);
    store->endGroup();
    store->sync();
    return store->status() == QSettings::NoError;
}

QString TSetupRegistry::PreviousTarget() const
{
    const auto store = SetupStore();
    QString command = store
                          ->value(UninstallGroup + QLatin1Char('/') + DesktopId(UninstallEntryName())
                                  + QStringLiteral("/UninstallString"))
                          .toString();
    if (command.isEmpty())
        return QString();
    if (command.startsWith(QLatin1Char('"'))) {
        command = command.mid(1);
        const qsizetype close = command.indexOf(QLatin1Char('"'));
        if (close >= 0)
            command = command.left(close);
    }
    return QFileInfo(command).absolutePath();
}

void TSetupRegistry::RemoveUserKeys()
{
    for (const TListedKey &key : ListedKeys(FScript, QStringLiteral("UserKey"), LastListedKey)) {
        QStringList group;
        const auto settings = UserStore(key.Path, &group);
        if (!settings)
            continue;
        const QString prefix = group.isEmpty() ? QString() : group.join(QLatin1Char('/')) + QLatin1Char('/');
        for (const TValue &value : Values(QStringLiteral("UserName"), QStringLiteral("UserValue"), key.Index)) {
            if (!value.Name.isEmpty())
                settings->remove(prefix + value.Name);
        }
        if (key.Path.size() <= LongestRemovablePath) {
            RemoveEmptyGroups(*settings, group);
            RemoveIfEmpty(*settings);
        }
        settings->sync();
    }
}

bool TSetupRegistry::RemoveClassKeys()
{
    const auto store = SetupStore();
    bool any = false;
    for (const TListedKey &key : ListedKeys(FScript, QStringLiteral("ClassKey"), LastListedKey)) {
        const QStringList group = QStringList{ClassesGroup} + KeyLevels(key.Path);
        const QString prefix = group.join(QLatin1Char('/')) + QLatin1Char('/');
        for (const TValue &value : Values(QStringLiteral("ClassName"), QStringLiteral("ClassValue"), key.Index)) {
            if (value.Text.isEmpty() && value.Name.isEmpty())
                continue;
            store->remove(prefix + (value.Name.isEmpty() ? DefaultValueName : value.Name));
            any = true;
        }
        if (key.Path.size() <= LongestRemovablePath)
            RemoveEmptyGroups(*store, group);
    }
    store->sync();
    if (store->status() != QSettings::NoError)
        return false;
    return !any || PublishFileTypes(*store);
}

void TSetupRegistry::RemoveUninstallEntry()
{
    const auto store = SetupStore();
    const QString group = UninstallGroup + QLatin1Char('/') + DesktopId(UninstallEntryName());
    store->remove(group + QStringLiteral("/DisplayName"));
    store->remove(group + QStringLiteral("/UninstallString"));
    store->remove(group + QLatin1Char('/') + CreatedFoldersKey);
    RemoveEmptyGroups(*store, group.split(QLatin1Char('/')));
    RemoveIfEmpty(*store);
}

bool PublishFileTypes(QSettings &store)
{
    struct TFileType
    {
        QStringList Globs;
        QString Description;
        QStringList Command;
    };
    QMap<QString, TFileType> types;
    store.beginGroup(ClassesGroup);
    for (const QString &key : store.childGroups()) {
        if (!key.startsWith(QLatin1Char('.')))
            continue;
        const QString progId = store.value(key + QLatin1Char('/') + DefaultValueName).toString();
        const QString classKey = progId + QStringLiteral("/shell/open/command/") + DefaultValueName;
        if (progId.isEmpty() || !store.contains(classKey))
            continue;
        TFileType &type = types[DesktopId(progId)];
        type.Globs.append(QLatin1Char('*') + key.toLower());
        type.Description = store.value(progId + QLatin1Char('/') + DefaultValueName, progId).toString();
        type.Command = store.value(classKey).toStringList();
    }
    store.endGroup();

    const QString applications = DesktopDataFolder() + QStringLiteral("/applications/");
    const QString mime = DesktopDataFolder() + QStringLiteral("/mime");
    bool ok = true;
    for (auto it = types.cbegin(); it != types.cend(); ++it) {
        const QString mimeType = QStringLiteral("application/x-") + it.key();
        QString xml;
        QXmlStreamWriter writer(&xml);
        writer.setAutoFormatting(true);
        writer.writeStartDocument();
        writer.writeStartElement(QStringLiteral("mime-info"));
        writer.writeDefaultNamespace(QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
        writer.writeStartElement(QStringLiteral("mime-type"));
        writer.writeAttribute(QStringLiteral("type"), mimeType);
        writer.writeTextElement(QStringLiteral("comment"), it->Description);
        for (const QString &glob : it->Globs) {
            writer.writeEmptyElement(QStringLiteral("glob"));
            writer.writeAttribute(QStringLiteral("pattern"), glob);
        }
        writer.writeEndElement();
        writer.writeEndElement();
        writer.writeEndDocument();
        ok = WriteTextFile(mime + QStringLiteral("/packages/setup-") + it.key() + QStringLiteral(".xml"), xml) && ok;

        const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + DesktopValue(it->Description)
                              + QStringLiteral("\nExec=") + DesktopExec(it->Command) + QStringLiteral("\nMimeType=")
                              + mimeType + QStringLiteral(";\nNoDisplay=true\nTerminal=false\n");
        ok = WriteTextFile(applications + QStringLiteral("setup-") + it.key() + QStringLiteral(".desktop"), entry) && ok;
    }
    // Types published earlier whose keys are gone are withdrawn.
    const QStringList published = store.value(PublishedKey).toStringList();
    for (const QString &id : published) {
        if (types.contains(id))
            continue;
        QFile::remove(mime + QStringLiteral("/packages/setup-") + id + QStringLiteral(".xml"));
        QFile::remove(applications + QStringLiteral("setup-") + id + QStringLiteral(".desktop"));
    }
    if (types.isEmpty())
        store.remove(PublishedKey);
    else
        store.setValue(PublishedKey, QStringList(types.keys()));
    store.sync();
    RunDesktopTool(QStringLiteral("update-mime-database"), mime);
    RunDesktopTool(QStringLiteral("update-desktop-database"), applications);
    return ok && store.status() == QSettings::NoError;
}
