#pragma once
// Where an end-to-end test finds one of our executables: the environment
// variable when it is set (to test an installed build), else the path the
// build compiled into the test (ZARN_SIM_PATH, ZARN_CLI_PATH, ZARN_PATH, ZARN_SETUP_PATH).
#include <QString>
#include <QtGlobal>

inline QString ToolPath(const char *environmentVariable, const char *builtPath)
{
    const QString path = qEnvironmentVariable(environmentVariable);
    return path.isEmpty() ? QString::fromLocal8Bit(builtPath) : path;
}
