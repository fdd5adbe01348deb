#include "setup/SetupScript.h"

const QString SetupSection = QStringLiteral("Setup");

QList<TListedKey> ListedKeys(const TSetupIni &script, const QString &key, int last)
{
    QList<TListedKey> keys;
    const QString single = script.ReadString(SetupSection, key);
    if (!single.isEmpty()) {
        keys.append({0, single});
        return keys;
    }
    for (int i = 1; i <= last; ++i) {
        const QString path = script.ReadString(SetupSection, key + QLatin1Char(' ') + QString::number(i));
        if (!path.isEmpty())
            keys.append({i, path});
    }
    return keys;
}

QString ListedValueKey(const QString &key, int index, int j)
{
    if (index == 0)
        return key + QLatin1Char(' ') + QString::number(j);
    return key + QLatin1Char(' ') + QString::number(index) + QLatin1Char(':') + QString::number(j);
}

QString FormatWithTarget(const QString &format, const QString &target)
{
    QString result;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar next = format.at(i + 1);
            if (next == QLatin1Char('s')) {
                result += target;
                ++i;
                continue;
            }
            if (next == QLatin1Char('%')) {
                result += QLatin1Char('%');
                ++i;
                continue;
            }
        }
        result += format.at(i);
    }
    return result;
}

namespace {

QString Unquoted(QString text)
{
    text = text.trimmed();
    if (text.size() >= 2 && text.front() == QLatin1Char('"') && text.back() == QLatin1Char('"'))
        text = text.mid(1, text.size() - 2);
    return text;
}

} // namespace

QStringList CommandWithTarget(const QString &format, const QString &target)
{
    QString command = format.trimmed();
    command.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (command.isEmpty())
        return {};
    // A quoted program name may hold spaces of its own.
    qsizetype split;
    if (command.startsWith(QLatin1Char('"'))) {
        const qsizetype close = command.indexOf(QLatin1Char('"'), 1);
        split = close < 0 ? -1 : command.indexOf(QLatin1Char(' '), close);
    } else {
        split = command.indexOf(QLatin1Char(' '));
    }
    QStringList parts{FormatWithTarget(Unquoted(split < 0 ? command : command.left(split)), target)};
    if (split >= 0) {
        const QString argument = Unquoted(command.mid(split + 1));
        if (!argument.isEmpty())
            parts.append(FormatWithTarget(argument, target));
    }
    return parts;
}

QList<TFileEntry> FileEntries(const TSetupIni &script)
{
    QList<TFileEntry> entries;
    for (int n = 1;; ++n) {
        const QString text = script.ReadString(SetupSection, QStringLiteral("File %1").arg(n), QString(), 255);
        if (text.isEmpty()) {
            if (n > 200)
                break;
            continue;
        }
        TFileEntry entry;
        entry.Number = n;
        entry.Text = text;
        if (text.startsWith(QLatin1String(",,"))) {
            entry.Ignored = true;
            entry.Destination = text.mid(2).trimmed();
        } else if (text.startsWith(QLatin1Char(','))) {
            entry.Delete = true;
            entry.Destination = text.mid(1).trimmed();
        } else if (const qsizetype comma = text.indexOf(QLatin1Char(',')); comma >= 0) {
            entry.Source = text.left(comma).trimmed();
            entry.Destination = text.mid(comma + 1).trimmed();
        } else {
            entry.Source = text;
            entry.Destination = text;
        }
        entries.append(entry);
    }
    return entries;
}

QString InstalledPart(const QString &entry)
{
    const qsizetype doubled = entry.indexOf(QLatin1String(",,"));
    if (doubled >= 0)
        return entry.mid(doubled + 2).trimmed();
    const qsizetype comma = entry.indexOf(QLatin1Char(','));
    return (comma < 0 ? entry : entry.mid(comma + 1)).trimmed();
}
