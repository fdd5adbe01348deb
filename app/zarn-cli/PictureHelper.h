#pragma once
// zarn-cli export --picture: drawing needs Qt's widget and print modules,
// which the headless tool does not load. The helper program
// zarn-cli-picture, installed beside zarn-cli, draws the picture; zarn-cli
// runs it and passes its output and exit code on.
#include <QString>

// The helper's name, and the arguments it takes after it.
inline constexpr char PictureHelperName[] = "zarn-cli-picture";
// COMMAND FILE TAB PICTURE SIZE

int RunPictureHelper(const QString &command, const QString &fileName, int tab, const QString &picture,
                     const QString &size);
