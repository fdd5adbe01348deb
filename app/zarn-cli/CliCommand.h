#pragma once
// One subcommand of zarn-cli: its name, a line for the overview, and the
// function that runs it with the arguments after the name.
#include "CliOutput.h"

#include <QStringList>

#include <span>

struct TCliCommand
{
    const char *Name;
    const char *Summary;
    int (*Run)(const QStringList &args);
};

// Every subcommand, in the order the overview lists them.
std::span<const TCliCommand> CliCommands();

// The bash completion script of zarn-cli, made from every subcommand's
// option table (zarn-cli --completion bash); empty with `error` said when a
// command gives no table.
QString CliBashCompletion(QString &error);
