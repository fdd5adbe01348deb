#include "CliOptions.h"

#include "CliCommand.h"

#include <cstdio>

TCliOptions ParseCliOptions(const QStringList &args, const QStringList &withValue, const QStringList &flags)
{
    TCliOptions options;
    for (qsizetype k = 0; k < args.size(); ++k) {
        const QString &arg = args[k];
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
