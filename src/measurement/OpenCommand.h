#pragma once
// The one command other programs send to a running Zarn: "[OPEN(" file name
// ")]", as the desktop sends it when the user opens a measurement file.
#include <QString>

#include <optional>

// The file name of an open command, or nothing when the text is no open
// command. Only the first line counts; its first six characters are compared
// in upper case with "[OPEN(" and it must end in exactly ")]". The name is
// what stands between them, unchanged (no quotes removed, no blanks trimmed),
// and may be empty: an open command without a name, which opens nothing.
std::optional<QString> ParseOpenCommand(const QString &command);

// The command that asks for `fileName`.
QString OpenCommand(const QString &fileName);
