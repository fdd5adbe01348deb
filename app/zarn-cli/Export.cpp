#include "Export.h"

#include "CliCommand.h"
#include "CliOptions.h"
#include "Info.h"

#include "PictureHelper.h"
#include "drawing/MathText.h"
#include "measurement/Measurement.h"
#include "common/NumberText.h"
#include "channels/TableText.h"

#include "common/NamedFiles.h"

#include <cstdio>

namespace {

const char ExportUsage[] = R"(Usage: zarn-cli export FILE.ovx [--tab Bragg|Planck|Transmission|Moseley]
                       [--format tsv|csv] [--separator ,|;|tab]
                       [--decimal .|,] [--plain] [--out FILE]
       zarn-cli export FILE.ovx [--tab T] --picture FILE.png|svg|pdf [--size WxH]

Writes the table of one experiment tab (default Bragg) as the program's
"Copy Table" gives it: a header line with each column's symbol and unit in
the program's formula markup ("&b / °" is the angle in degrees), then one
line per row. tsv separates the columns by tabs, csv by commas with the
quoting of RFC 4180; lines end in CR LF, the text is UTF-8, numbers are
written with '.' and the decimals of their column.

Spreadsheets set to a decimal comma split CSV fields at ';': --decimal ,
writes numbers with a comma and, unless --separator says otherwise,
separates csv fields by ';' (numbers stay unquoted).

With --picture it writes the tab's diagram instead, as the program prints
it: scales, curves, the file's evaluations and marks, heading; PNG and PDF
in pixels of --size (default 1400x1000), SVG as lines and text.

Options:
  --tab NAME     Bragg (x channel and rates), Planck, Transmission or Moseley
  --format F     tsv (default) or csv
  --separator S  csv only: the field separator, ',' ';' or 'tab'
                 (default ',', or ';' with --decimal ,)
  --decimal D    the decimal separator of numbers, '.' (default) or ','
  --plain        headers as plain Unicode ("nλ / pm", "R₀ / 1/s") instead of
                 the markup, for spreadsheets
  --picture F    the diagram as a picture; the suffix gives the format
  --size WxH     the picture's size in pixels
  --out FILE     write FILE instead of standard output; it is replaced only
                 once complete
  --help         this text

An unreadable file or a file that cannot be written gives the reason on
standard error and exit code 1, wrong arguments exit code 2.
)";

} // namespace

int RunExport(const QStringList &args)
{
    const QString command = QStringLiteral("export");
    const TCliOptions options =
        ParseCliOptions(args,
                        {QStringLiteral("--tab"), QStringLiteral("--format"), QStringLiteral("--out"),
                         QStringLiteral("--picture"), QStringLiteral("--size"), QStringLiteral("--separator"),
                         QStringLiteral("--decimal")},
                        {QStringLiteral("--plain")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(ExportUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(ExportUsage, command, options.Error);
    if (options.Plain.size() != 1)
        return CliUsage(ExportUsage, command, QStringLiteral("one measurement file is needed"));

    const QString tabName = options.Values.value(QStringLiteral("--tab"), QStringLiteral("Bragg"));
    const int tab = CliTabIndex(tabName);
    if (tab < 0)
        return CliUsage(ExportUsage, command, QStringLiteral("unknown tab '%1'").arg(tabName));
    const QString format = options.Values.value(QStringLiteral("--format"), QStringLiteral("tsv")).toLower();
    if (format != QLatin1String("tsv") && format != QLatin1String("csv"))
        return CliUsage(ExportUsage, command, QStringLiteral("unknown format '%1'").arg(format));

    const QString decimal = options.Values.value(QStringLiteral("--decimal"), QStringLiteral("."));
    if (decimal != QLatin1String(".") && decimal != QLatin1String(","))
        return CliUsage(ExportUsage, command, QStringLiteral("unknown decimal separator '%1'").arg(decimal));
    const QChar decimalSeparator = decimal.at(0);
    QChar fieldSeparator = CsvFieldSeparator(decimalSeparator);
    if (options.Values.contains(QStringLiteral("--separator"))) {
        const QString separator = options.Values.value(QStringLiteral("--separator"));
        if (format != QLatin1String("csv"))
            return CliUsage(ExportUsage, command, QStringLiteral("--separator needs --format csv"));
        if (separator.compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0)
            fieldSeparator = QLatin1Char('\t');
        else if (separator == QLatin1String(",") || separator == QLatin1String(";"))
            fieldSeparator = separator.at(0);
        else
            return CliUsage(ExportUsage, command, QStringLiteral("unknown field separator '%1'").arg(separator));
        if (fieldSeparator == decimalSeparator)
            return CliUsage(ExportUsage, command, QStringLiteral("the field separator cannot be the decimal separator"));
    }

    if (options.Values.contains(QStringLiteral("--picture")))
        return RunPictureHelper(command, options.Plain[0], tab, options.Values.value(QStringLiteral("--picture")),
                                options.Values.value(QStringLiteral("--size"), QStringLiteral("1400x1000")));

    TMeasurement m;
    if (!LoadForCli(command, options.Plain[0], m))
        return 1;
    // Machine-readable output: a point in every language, unless asked for
    // the comma of a spreadsheet's locale.
    SetDecimalSeparator(decimalSeparator);
    const QList<TChannel *> columns = m.TableColumns(tab);
    const bool plain = options.Flags.contains(QLatin1String("--plain"));
    const bool csv = format == QLatin1String("csv");
    QList<QStringList> headings{TableHeadings(columns)};
    if (plain)
        PlainHeadings(headings);
    const QByteArray bytes = TableBytes(columns, headings.first(), csv ? fieldSeparator : QChar(u'\t'), csv);

    if (options.Values.contains(QStringLiteral("--out"))) {
        const QString out = options.Values.value(QStringLiteral("--out"));
        TSaveFile file(out);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) || file.write(bytes) != bytes.size()
            || !file.commit()) {
            PrintError(QStringLiteral("%1: Unable to save file '%2'. %3").arg(command, out, file.errorString()));
            return 1;
        }
        return 0;
    }
    if (std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) != size_t(bytes.size())
        || std::fflush(stdout) != 0) {
        PrintError(command + QStringLiteral(": standard output cannot be written"));
        return 1;
    }
    return 0;
}
