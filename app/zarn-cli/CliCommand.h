#pragma once
// One subcommand of zarn-cli: its name, a line for the overview, and the
// function that runs it with the arguments after the name.
#include <QStringList>

#include <span>

struct TCliCommand
{
    const char *Name;
    const char *Summary;
    int (*Run)(const QStringList &args);
    // Draws pictures when given --picture: then it runs with a GUI
    // application (off screen unless a platform is asked for).
    bool Pictures = false;
};

// Every subcommand, in the order the overview lists them.
std::span<const TCliCommand> CliCommands();

// Writes one line to standard output at once: whoever reads it (a person, a
// test, a script) sees every event when it happens. False when the output
// is gone.
bool PrintLine(const QString &line);
// An error text on standard error, prefixed with the program name.
void PrintError(const QString &text);
