#pragma once
// One of our programs run by an end-to-end test: its exit code and what it
// wrote. A program that crashed or did not end in time (it is killed then)
// has the exit code -1.
#include "ToolPath.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the program wrote, byte for byte.
struct TProcessRun
{
    int ExitCode = -1;
    QByteArray Out, Err;
};

// The same as text (UTF-8), with the lines of standard output that are not empty.
struct TRun
{
    int ExitCode = -1;
    QString Out, Err;
    QStringList Lines;
};

// Generous: the machine may be loaded.
inline constexpr int ProcessPatienceMs = 120000;

inline TProcessRun RunProcess(const QString &program, const QStringList &args,
                              const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                              int timeoutMs = ProcessPatienceMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, args);
    TProcessRun run;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
    }
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    return run;
}

inline TRun RunText(const QString &program, const QStringList &args,
                    const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                    int timeoutMs = ProcessPatienceMs)
{
    const TProcessRun raw = RunProcess(program, args, environment, timeoutMs);
    TRun run;
    run.ExitCode = raw.ExitCode;
    run.Out = QString::fromUtf8(raw.Out);
    run.Err = QString::fromUtf8(raw.Err);
    run.Lines = run.Out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

#ifdef ZARN_CLI_PATH
// zarn-cli with these arguments.
inline TRun RunCli(const QStringList &args)
{
    return RunText(ToolPath("ZARN_CLI", ZARN_CLI_PATH), args);
}
#endif
