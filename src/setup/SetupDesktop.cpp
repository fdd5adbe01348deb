#include "setup/SetupDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>

#include <unistd.h>

namespace {

bool IsRoot()
{
    return ::geteuid() == 0;
}

} // namespace

QString DesktopDataFolder()
{
    const QString set = qEnvironmentVariable("XDG_DATA_HOME");
    if (!set.isEmpty())
        return set;
    return IsRoot() ? QStringLiteral("/usr/local/share") : QDir::homePath() + QStringLiteral("/.local/share");
}

QString DesktopConfigFolder()
{
    const QString set = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!set.isEmpty())
        return set;
    return IsRoot() ? QStringLiteral("/etc/xdg") : QDir::homePath() + QStringLiteral("/.config");
}

QString ProgramFilesBase()
{
    return IsRoot() ? QStringLiteral("/opt") : QDir::homePath() + QStringLiteral("/.local/opt");
}

QString ProgramFilesFolder()
{
    return ProgramFilesBase() + QStringLiteral("/Kelmar");
}

QString DesktopId(const QString &name)
{
    QString id;
    for (const QChar c : name.toLower()) {
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            id += c;
        else if (!id.isEmpty() && !id.endsWith(QLatin1Char('-')))
            id += QLatin1Char('-');
    }
    while (id.endsWith(QLatin1Char('-')))
        id.chop(1);
    return id.isEmpty() ? QStringLiteral("x") : id;
}

QString DesktopValue(const QString &text)
{
    QString value;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\'))
            value += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            value += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            value += QLatin1String("\\r");
        else
            value += c;
    }
    return value;
}

QString DesktopExec(const QStringList &command)
{
    QStringList quoted;
    for (const QString &argument : command) {
        if (argument == QLatin1String("%f") || argument == QLatin1String("%F") || argument == QLatin1String("%u")
            || argument == QLatin1String("%U")) {
            quoted.append(argument);
            continue;
        }
        QString q = QStringLiteral("\"");
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                q += QLatin1Char('\\');
            if (c == QLatin1Char('%'))
                q += QLatin1Char('%');
            q += c;
        }
        q += QLatin1Char('"');
        quoted.append(q);
    }
    // The quoting above is undone after the general escapes of a value.
    return DesktopValue(quoted.join(QLatin1Char(' ')));
}

bool WriteTextFile(const QString &fileName, const QString &text)
{
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
        return false;
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

void RunDesktopTool(const QString &tool, const QString &folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, {folder});
    process.waitForFinished(30000);
}

QStringList MissingFolders(const QString &path)
{
    QStringList missing;
    QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo::exists(folder) && folder != QLatin1String("/")) {
        missing.append(folder);
        folder = QFileInfo(folder).absolutePath();
    }
    return missing;
}

void RemoveEmptyFolders(QStringList folders)
{
    // Deeper folders first, so that a parent emptied by its child goes too.
    std::sort(folders.begin(), folders.end(),
              [](const QString &a, const QString &b) { return a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')); });
    for (const QString &folder : folders)
        QDir().rmdir(folder);
}

void RemoveUnusedDesktopDatabase(const QString &applications)
{
    const QDir folder(applications);
    const QStringList left = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    if (left == QStringList{QStringLiteral("mimeinfo.cache")})
        QFile::remove(folder.filePath(left.first()));
}

bool RemoveUnusedMimeDatabase(const QString &mime)
{
    QDir folder(mime);
    if (!folder.exists())
        return true;
    const QDir packages(mime + QStringLiteral("/packages"));
    if (!packages.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return false;
    // The files update-mime-database writes at the top, and one .xml file per
    // type in a folder per media type.
    static const QStringList Generated{QStringLiteral("XMLnamespaces"), QStringLiteral("aliases"),
                                       QStringLiteral("generic-icons"), QStringLiteral("globs"),
                                       QStringLiteral("globs2"),        QStringLiteral("icons"),
                                       QStringLiteral("magic"),         QStringLiteral("mime.cache"),
                                       QStringLiteral("subclasses"),    QStringLiteral("treemagic"),
                                       QStringLiteral("types"),         QStringLiteral("version")};
    for (const QString &name : Generated) {
        const QFileInfo file(folder.filePath(name));
        if (file.isFile() && !file.isSymLink())
            QFile::remove(file.filePath());
    }
    for (const QString &media : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (media == QLatin1String("packages") || QFileInfo(folder.filePath(media)).isSymLink())
            continue;
        QDir types(folder.filePath(media));
        for (const QString &type : types.entryList({QStringLiteral("*.xml")}, QDir::Files | QDir::Hidden))
            types.remove(type);
        folder.rmdir(media);
    }
    folder.rmdir(QStringLiteral("packages"));
    QDir().rmdir(mime);
    return true;
}
