#pragma once
// The options of the measurement subcommands: "--name VALUE" or
// "--name=VALUE", flags without a value, and the plain arguments between.
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The arguments of the process as the bytes they are: a file name that is
// no UTF-8 is carried as FileNameBytes.h does, so that every command opens,
// saves and names that very file. Read after the application object took
// its own arguments out of argv.
QStringList CliArguments(int argc, char **argv);

struct TCliOptions
{
    QMap<QString, QString> Values; // "--out" -> "run.ovx"
    QStringList Flags;             // "--force"
    QStringList Plain;             // everything that is no option
    QString Error;                 // empty when the arguments could be read
};

// `withValue` names the options that take a value, `flags` those that do
// not; anything else starting with "--" is an error, except "--help" and
// "-h", which become the flag "--help". Every argument after "--" is plain,
// whatever it begins with.
TCliOptions ParseCliOptions(const QStringList &args, const QStringList &withValue, const QStringList &flags);

// The options a subcommand parses, as it hands them to ParseCliOptions.
struct TCliOptionTable
{
    QStringList WithValue;
    QStringList Flags;
};

// Runs a subcommand only as far as its ParseCliOptions call and returns the
// tables it passed there: the shell completion is made from the very lists
// the commands parse, so it cannot offer an option a command refuses or miss
// one it takes. Nothing of the command runs beyond that call, so every
// command parses its arguments with ParseCliOptions before it does anything;
// a command that returns without that call gives no table.
std::optional<TCliOptionTable> CliOptionTableOf(int (*run)(const QStringList &args));

// The experiment tabs by the names the subcommands take ("Bragg", "Planck",
// "Transmission", "Moseley", in any case): the tab's index, -1 for another
// name; and the name of a tab index.
int CliTabIndex(const QString &name);
QString CliTabName(int tab);
QStringList CliTabNames();

// Writes the usage text to standard output (asked for) or standard error
// after the error (wrong arguments); returns the exit code 0 or 2.
int CliUsage(const char *usage, const QString &command, const QString &error = QString());
