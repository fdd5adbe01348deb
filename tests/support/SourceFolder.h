#pragma once
// The folder of a test's own source file, for the data files beside it.
// Compiler caches and prefix maps may hand the compiler a path relative to
// the build folder, in which __FILE__ then stays; such a path is taken from
// the build folder, where the compiler ran.
#include <QDir>
#include <QFileInfo>
#include <QString>

inline QString SourceFolderOf(const char *file)
{
    const QString path = QString::fromUtf8(file);
    const QFileInfo info(path);
    if (info.isAbsolute())
        return info.absolutePath();
    return QFileInfo(QDir(QStringLiteral(ZARN_TEST_BUILD_ROOT)).filePath(path)).absolutePath();
}
