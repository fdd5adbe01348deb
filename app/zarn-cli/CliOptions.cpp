#include "CliOptions.h"

#include "CliOutput.h"

#include "common/FileNameBytes.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

QStringList CliArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << FileNameFromBytes(argv[k]);
    return arguments;
}

namespace {

const char *const TabNames[] = {"Bragg", "Planck", "Transmission", "Moseley"};

// Set while CliOptionTableOf runs a command: ParseCliOptions then throws its
// tables back instead of parsing.
bool CapturingTables = false;

} // namespace

TCliOptions ParseCliOptions(const QStringList &args, const QStringList &withValue, const QStringList &flags)
{
    if (CapturingTables)
        throw TCliOptionTable{withValue, flags};
    TCliOptions options;
    for (qsizetype k = 0; k < args.size(); ++k) {
        const QString &arg = args[k];
        if (arg == QLatin1String("--")) {
            // Everything behind it is plain, also what begins with "-".
            options.Plain << args.mid(k + 1);
            break;
        }
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            options.Flags << QStringLiteral("--help");
            continue;
        }
        if (!arg.startsWith(QLatin1String("--"))) {
            options.Plain << arg;
            continue;
        }
        const qsizetype eq = arg.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? arg : arg.left(eq);
        if (flags.contains(name) && eq < 0) {
            options.Flags << name;
        } else if (withValue.contains(name)) {
            if (eq >= 0) {
                options.Values[name] = arg.mid(eq + 1);
            } else if (k + 1 < args.size()) {
                options.Values[name] = args[++k];
            } else {
                options.Error = QStringLiteral("%1 needs a value").arg(name);
                return options;
            }
        } else {
            options.Error = QStringLiteral("unexpected argument '%1'").arg(arg);
            return options;
        }
    }
    return options;
}

std::optional<TCliOptionTable> CliOptionTableOf(int (*run)(const QStringList &args))
{
    CapturingTables = true;
    try {
        run({});
    } catch (const TCliOptionTable &table) {
        CapturingTables = false;
        return table;
    }
    CapturingTables = false;
    return std::nullopt;
}

int CliUsage(const char *usage, const QString &command, const QString &error)
{
    if (error.isEmpty()) {
        std::fputs(usage, stdout);
        return 0;
    }
    PrintError(command + QStringLiteral(": ") + error);
    std::fputs(usage, stderr);
    return 2;
}

int CliTabIndex(const QString &name)
{
    for (int t = 0; t < int(std::size(TabNames)); ++t)
        if (name.compare(QLatin1String(TabNames[t]), Qt::CaseInsensitive) == 0)
            return t;
    return -1;
}

QStringList CliTabNames()
{
    QStringList names;
    for (const char *name : TabNames)
        names << QLatin1String(name);
    return names;
}

QString CliTabName(int tab)
{
    return QLatin1String(TabNames[std::clamp(tab, 0, int(std::size(TabNames)) - 1)]);
}
