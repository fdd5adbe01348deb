#include "measurement/OpenCommand.h"

namespace {

const QString Prefix = QStringLiteral("[OPEN(");
const QString Suffix = QStringLiteral(")]");

} // namespace

std::optional<QString> ParseOpenCommand(const QString &command)
{
    qsizetype end = 0;
    while (end < command.size() && command[end] != QLatin1Char('\r') && command[end] != QLatin1Char('\n'))
        ++end;
    const QStringView line = QStringView(command).left(end);
    if (line.size() < Prefix.size() + Suffix.size())
        return std::nullopt;
    if (line.left(Prefix.size()).toString().toUpper() != Prefix || !line.endsWith(Suffix))
        return std::nullopt;
    return line.mid(Prefix.size(), line.size() - Prefix.size() - Suffix.size()).toString();
}

QString OpenCommand(const QString &fileName)
{
    return Prefix + fileName + Suffix;
}
