// zarn-cli: headless tool of the Zarn software. "zarn-cli monitor --port
// /dev/ttyUSB0" shows what the apparatus sends; further subcommands are
// added as files of their own and listed in CliCommands().
#include "CliCommand.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstring>
#include <memory>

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
    // Pictures need fonts and a paint engine, never a screen.
    bool pictures = false;
    for (const TCliCommand &command : CliCommands())
        pictures = pictures || (argc > 1 && command.Pictures && std::strcmp(argv[1], command.Name) == 0);
    bool picture = false;
    for (int i = 2; i < argc; ++i)
        picture = picture || std::strcmp(argv[i], "--picture") == 0;
    pictures = pictures && picture;
    if (pictures && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> application =
        pictures ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zarn-cli"));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        PrintOverview(stderr);
        return 2;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintOverview(stdout);
        return 0;
    }
    for (const TCliCommand &command : CliCommands())
        if (name == QLatin1String(command.Name))
            return command.Run(args);
    PrintError(QStringLiteral("unknown command '%1'").arg(name));
    PrintOverview(stderr);
    return 2;
}
