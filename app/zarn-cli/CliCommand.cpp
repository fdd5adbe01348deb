#include "CliCommand.h"

#include "CliOptions.h"
#include "Edit.h"
#include "Evaluate.h"
#include "Export.h"
#include "Firmware.h"
#include "Formula.h"
#include "Info.h"
#include "LabReport.h"
#include "Monitor.h"
#include "Record.h"

std::span<const TCliCommand> CliCommands()
{
    static const TCliCommand commands[] = {
        {"monitor", "watch the apparatus's status lines on a serial port", RunMonitor},
        {"record", "record scans from the apparatus into a measurement file", RunRecord},
        {"export", "write the table of a measurement file as text, or its diagram as a picture", RunExport},
        {"info", "describe what a measurement file holds", RunInfo},
        {"evaluate", "evaluate a column of a measurement file as the diagram does", RunEvaluate},
        {"formula", "compute a column of a measurement file from the others", RunFormula},
        {"view", "make a measurement file show a tab, as the window's tabs do", RunView},
        {"set", "type values into a column of a tab's table", RunSet},
        {"delete", "delete evaluations or a column of a measurement file", RunDelete},
        {"crystal", "set the crystal and energy mode of a measurement file", RunCrystal},
        {"report", "write the lab report of a measurement file as a PDF", RunReport},
        {"firmware", "load the firmware into the apparatus", RunFirmware},
    };
    return commands;
}

QString CliBashCompletion(QString &error)
{
    QStringList names;
    QString cases;
    for (const TCliCommand &command : CliCommands()) {
        const std::optional<TCliOptionTable> found = CliOptionTableOf(command.Run);
        if (!found) {
            error = QStringLiteral("the command %1 reads its options without ParseCliOptions, so the completion "
                                   "cannot offer them")
                        .arg(QLatin1String(command.Name));
            return {};
        }
        const TCliOptionTable &table = *found;
        names << QLatin1String(command.Name);
        cases += QStringLiteral("        %1) values='%2'; flags='%3' ;;\n")
                     .arg(QLatin1String(command.Name), table.WithValue.join(QLatin1Char(' ')),
                          (table.Flags + QStringList{QStringLiteral("--help")}).join(QLatin1Char(' ')));
    }
    // Option values and file names with no word of their own fall back on
    // bash's file name completion (-o default): FILE.ovx, --out FILE, ...
    return QStringLiteral(R"(# bash completion for zarn-cli, made by "zarn-cli --completion bash"
_zarn_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    COMPREPLY=()
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W '%1 --help' -- "$cur"))
        return
    fi
    local values= flags=
    case ${COMP_WORDS[1]} in
%2        *) return ;;
    esac
    local word
    for word in "${COMP_WORDS[@]:2:COMP_CWORD-2}"; do
        [ "$word" = -- ] && return
    done
    if [[ " $values " == *" $prev "* ]]; then
        case $prev in
            --tab) COMPREPLY=($(compgen -W '%3' -- "$cur")) ;;
            --port) COMPREPLY=($(compgen -f -- "${cur:-/dev/tty}")) ;;
        esac
        return
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$values $flags" -- "$cur"))
    fi
}
complete -o default -F _zarn_cli zarn-cli
)")
        .arg(names.join(QLatin1Char(' ')), cases, CliTabNames().join(QLatin1Char(' ')));
}
