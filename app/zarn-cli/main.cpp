// zarn-cli: headless tool of the Zarn software. "zarn-cli monitor --port
// /dev/ttyUSB0" shows what the apparatus sends; further subcommands are
// added as files of their own and listed in CliCommands().
#include "CliCommand.h"
#include "CliOptions.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void PrintOverview(std::FILE *out)
{
    std::fputs("Usage: zarn-cli COMMAND [options]\n\nCommands:\n", out);
    for (const TCliCommand &command : CliCommands())
        std::fprintf(out, "  %-10s %s\n", command.Name, command.Summary);
    std::fputs("\n'zarn-cli COMMAND --help' describes a command.\n", out);
}

} // namespace

int main(int argc, char **argv)
{
    // No GUI application: pictures are drawn by the picture helper.
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarn-cli"));
    QStringList args = CliArguments(argc, argv).mid(1);
    if (args.isEmpty()) {
        PrintOverview(stderr);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintOverview(stdout);
        return 0;
    }
    // The shell completion, made from the commands' own option tables at
    // build time; not listed in the overview.
    if (name == QLatin1String("--completion") && args.value(0) == QLatin1String("bash")) {
        QString error;
        const QString script = CliBashCompletion(error);
        if (script.isEmpty()) {
            PrintError(error);
            return 1;
        }
        std::fputs(script.toUtf8().constData(), stdout);
        return 0;
    }
    for (const TCliCommand &command : CliCommands())
        if (name == QLatin1String(command.Name))
            return command.Run(args);
    PrintError(QStringLiteral("unknown command '%1'").arg(name));
    PrintOverview(stderr);
    return 2;
}
