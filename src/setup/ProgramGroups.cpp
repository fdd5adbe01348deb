#include "setup/ProgramGroups.h"

#include "setup/SetupDesktop.h"
#include "setup/SetupScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int LastGroup = 6;
constexpr int LastItem = 201;

QString EntryPrefix(const QString &group)
{
    return QStringLiteral("setup-") + DesktopId(group);
}

QString ApplicationsFolder()
{
    return DesktopDataFolder() + QStringLiteral("/applications/");
}

QString DirectoryFile(const QString &group)
{
    return DesktopDataFolder() + QStringLiteral("/desktop-directories/") + EntryPrefix(group)
           + QStringLiteral(".directory");
}

QString MenuFile(const QString &group)
{
    return DesktopConfigFolder() + QStringLiteral("/menus/applications-merged/") + EntryPrefix(group)
           + QStringLiteral(".menu");
}

QString Category(const QString &group)
{
    return QStringLiteral("X-Setup-") + DesktopId(group);
}

QString XmlText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&amp;"))
        .replace(QLatin1Char('<'), QLatin1String("&lt;"))
        .replace(QLatin1Char('>'), QLatin1String("&gt;"));
}

bool CreateGroup(const QString &group)
{
    const QString directory =
        QStringLiteral("[Desktop Entry]\nType=Directory\nName=") + DesktopValue(group) + QLatin1Char('\n');
    const QString menu =
        QStringLiteral(
            "<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
            "<Menu>\n  <Name>Applications</Name>\n  <Menu>\n    <Name>%1</Name>\n    <Directory>%2</Directory>\n"
            "    <Include><Category>%3</Category></Include>\n  </Menu>\n</Menu>\n")
            .arg(XmlText(group), EntryPrefix(group) + QStringLiteral(".directory"), Category(group));
    const bool ok = WriteTextFile(DirectoryFile(group), directory);
    return WriteTextFile(MenuFile(group), menu) && ok;
}

// An item: command line, name, icon path and further fields, separated by commas.
bool AddItem(const QString &group, int j, const QString &item, const QString &target)
{
    const QStringList fields = item.split(QLatin1Char(','));
    const QStringList command = CommandWithTarget(fields.value(0), target);
    if (command.isEmpty())
        return true;
    QString name = fields.value(1).trimmed();
    if (name.isEmpty())
        name = QFileInfo(command.first()).completeBaseName();
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") + DesktopValue(name)
                    + QStringLiteral("\nExec=") + DesktopExec(command) + QStringLiteral("\nPath=") + DesktopValue(target)
                    + QStringLiteral("\nCategories=") + Category(group) + QStringLiteral(";\nTerminal=false\n");
    // Only pictures the desktop can draw; a Windows program's own icon is not one.
    const QStringList icon = CommandWithTarget(fields.value(2), target);
    if (!icon.isEmpty()) {
        const QString suffix = QFileInfo(icon.first()).suffix().toLower();
        if (suffix == QLatin1String("png") || suffix == QLatin1String("svg") || suffix == QLatin1String("xpm"))
            entry += QStringLiteral("Icon=") + DesktopValue(icon.first()) + QLatin1Char('\n');
    }
    return WriteTextFile(ApplicationsFolder() + EntryPrefix(group) + QLatin1Char('-') + QString::number(j)
                             + QLatin1Char('-') + DesktopId(name) + QStringLiteral(".desktop"),
                         entry);
}

} // namespace

bool CreateProgramGroups(const TSetupIni &script, const QString &target)
{
    bool ok = true;
    bool any = false;
    for (const TListedKey &group : ListedKeys(script, QStringLiteral("Group"), LastGroup)) {
        ok = CreateGroup(group.Path) && ok;
        for (int j = 1; j <= LastItem; ++j) {
            const QString item =
                script.ReadString(SetupSection, ListedValueKey(QStringLiteral("Program"), group.Index, j));
            if (!item.isEmpty())
                ok = AddItem(group.Path, j, item, target) && ok;
        }
        any = true;
    }
    if (any)
        RunDesktopTool(QStringLiteral("update-desktop-database"), ApplicationsFolder());
    return ok;
}

void DeleteProgramGroups(const TSetupIni &script)
{
    bool any = false;
    for (const TListedKey &group : ListedKeys(script, QStringLiteral("Group"), LastGroup)) {
        const QDir applications(ApplicationsFolder());
        const QStringList entries =
            applications.entryList({EntryPrefix(group.Path) + QStringLiteral("-*.desktop")}, QDir::Files);
        for (const QString &entry : entries)
            QFile::remove(applications.filePath(entry));
        QFile::remove(DirectoryFile(group.Path));
        QFile::remove(MenuFile(group.Path));
        any = true;
    }
    if (any)
        RunDesktopTool(QStringLiteral("update-desktop-database"), ApplicationsFolder());
}
