#pragma once
// zarn-cli export --picture: drawing needs Qt's widget and print modules,
// which the headless tool does not load. The helper program
// zarn-cli-picture, installed beside zarn-cli, draws the picture; zarn-cli
// runs it and passes its output and exit code on.
#include "FileNameBytes.h"

#include <QString>

// The helper's name, and the arguments it takes after it.
inline constexpr char PictureHelperName[] = "zarn-cli-picture";
// COMMAND FILE TAB PICTURE SIZE, FILE and PICTURE as PictureHelperArgument
// gives them.

// A file name on its way to the helper: the bytes of the name,
// percent-encoded, since QProcess passes its arguments as UTF-8 and would
// lose a name that is no UTF-8. PictureHelperFileName takes it back.
inline QString PictureHelperArgument(const QString &fileName)
{
    return QString::fromLatin1(FileNameToBytes(fileName).toPercentEncoding());
}

inline QString PictureHelperFileName(const QString &argument)
{
    return FileNameFromBytes(QByteArray::fromPercentEncoding(argument.toLatin1()));
}

int RunPictureHelper(const QString &command, const QString &fileName, int tab, const QString &picture,
                     const QString &size);
