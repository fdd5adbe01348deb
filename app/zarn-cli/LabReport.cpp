#include "LabReport.h"

#include "CliOptions.h"
#include "CliOutput.h"
#include "PictureHelper.h"

#include <QFileInfo>

namespace {

const char ReportUsage[] = R"(Usage: zarn-cli report FILE.ovx --out REPORT.pdf [--language de|en|fr|es|it]

Writes the lab report of a measurement file as a PDF, as the program's
"Export Report as PDF..." does: a title block (the file's name, the date and
time it was saved, crystal and 2d, anode and energy mode), a section for
every tab that holds data (its diagram with the file's evaluations and marks,
the evaluations' result lines, the scan parameters U, I, dt, dbeta and angle
range of every column, the table in full) and the results: lambda_min per
voltage by each method, h with its standard error and its deviation from
6.62607015e-34 J s; lambda_K per absorber, R and sigma_K with their standard
errors and R's deviation from 1.0973731568e7 1/m; which method gave which
number. The paper is that of the locale (LC_ALL, LC_PAPER or LANG): Letter
in the United States, Canada and the other countries that use it, A4
elsewhere. Fonts are embedded, the text can be searched and copied.

Options:
  --out FILE       the PDF to write; it is replaced only once complete
  --language L     the report's language and number format: de (default,
                   the language Zarn starts in), en, fr, es or it
  --help           this text

An unreadable file or a report that cannot be written gives the reason on
standard error and exit code 1, wrong arguments exit code 2.
)";

} // namespace

int RunReport(const QStringList &args)
{
    const QString command = QStringLiteral("report");
    const TCliOptions options = ParseCliOptions(args, {QStringLiteral("--out"), QStringLiteral("--language")}, {});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(ReportUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(ReportUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(ReportUsage, command, QStringLiteral("one measurement file is needed"));
    const QString out = options.Values.value(QStringLiteral("--out"));
    if (out.isEmpty())
        return CliUsage(ReportUsage, command, QStringLiteral("--out names the PDF file to write"));
    if (QFileInfo(out).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
        return CliUsage(ReportUsage, command, QStringLiteral("--out names a .pdf file, not '%1'").arg(out));
    const QString language = options.Values.value(QStringLiteral("--language"), QStringLiteral("de"));
    if (ReportLanguageId(language) == 0)
        return CliUsage(ReportUsage, command, QStringLiteral("unknown language '%1'").arg(language));
    return RunHelper(command, {ReportHelperCommand, PictureHelperArgument(options.Plain[0]), PictureHelperArgument(out),
                               language.toLower()});
}
