#include "control/SaveName.h"

#include <QDir>
#include <QFileInfo>

QString FileDialogFolder(const QString &lastUsed, const QString &programFolder, const QString &documents)
{
    const QFileInfo last(lastUsed);
    if (!lastUsed.isEmpty() && last.isDir() && last.canonicalFilePath() != QFileInfo(programFolder).canonicalFilePath())
        return last.absoluteFilePath();
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return QFileInfo(documents).absoluteFilePath();
    return QDir::homePath();
}

QString SuggestedSaveName(const QString &folder, const QString &experiment, const QDate &date)
{
    QString name = experiment.trimmed();
    name.remove(QLatin1Char('&')); // a tab's accelerator mark
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':')
            || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    }
    QString base = date.toString(Qt::ISODate);
    if (!name.isEmpty())
        base += QLatin1Char(' ') + name;
    const QDir dir(folder);
    QString candidate = dir.filePath(base + QStringLiteral(".ovx"));
    for (int n = 2; QFileInfo::exists(candidate) && n < 1000; ++n)
        candidate = dir.filePath(base + QStringLiteral(" (") + QString::number(n) + QStringLiteral(").ovx"));
    return candidate;
}
