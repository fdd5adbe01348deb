#pragma once
// zarn-cli export --picture: drawing needs Qt's widget and print modules,
// which the headless tool does not load. The helper program
// zarn-cli-picture, installed beside zarn-cli, draws the picture; zarn-cli
// runs it and passes its output and exit code on.
#include "common/FileNameBytes.h"

#include <QString>
#include <QStringList>

// The helper's name, and the arguments it takes after it.
inline constexpr char PictureHelperName[] = "zarn-cli-picture";
// COMMAND FILE TAB PICTURE SIZE, FILE and PICTURE as PictureHelperArgument
// gives them; for the lab report ReportHelperCommand FILE OUT LANGUAGE.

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

inline const QString ReportHelperCommand = QStringLiteral("report");

// The language of a report's --language code (de, en, fr, es, it) as the
// program's language list identifies it; 0 for any other code.
inline int ReportLanguageId(const QString &code)
{
    // German is the base language; the others are named by their codes.
    static const struct
    {
        const char *Code;
        int Id;
    } languages[] = {{"de", 10}, {"en", 0x4E45}, {"fr", 0x5246}, {"es", 0x5345}, {"it", 0x5449}};
    for (const auto &language : languages)
        if (code.compare(QLatin1String(language.Code), Qt::CaseInsensitive) == 0)
            return language.Id;
    return 0;
}

// Runs the helper with the arguments, passes its output on and returns its
// exit code (1 when it could not be started or stopped).
int RunHelper(const QString &command, const QStringList &arguments);

int RunPictureHelper(const QString &command, const QString &fileName, int tab, const QString &picture,
                     const QString &size);
