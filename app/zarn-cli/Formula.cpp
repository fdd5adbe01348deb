#include "Formula.h"

#include "CliCommand.h"
#include "CliOptions.h"
#include "Info.h"

#include "measurement/BraggParams.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "common/NumberText.h"
#include "parser/Parser.h"
#include "common/UnitStrings.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

const char FormulaUsage[] = R"(Usage: zarn-cli formula FILE.ovx [--tab Bragg|Planck|Transmission|Moseley]
                        --target NAME "EXPRESSION" [--save] [--json]

Computes the column NAME of one experiment tab (default Bragg) row by row
from the other columns of that tab, as the formula parser does: the symbols
of the columns as the file names them ("R_0", or plainly "R0"; "&l_min" or
"&lmin"), the variables time, date and old (NAME's value in the row
before), numbers with "." or ",", time literals (12:30) and date literals
(24.12.2026), the operators ^ * / + - = <> >= > <= < AND OR, and the
functions NOT SIN COS TAN ARCSIN ARCCOS ARCTAN SQR EXP LN LOG INT FRAC ABS
SGN ODD EVEN SHIFT RAMP SQUARE SAW RANDOM SEC MIN DAY NEW DELTA LAST NEXT
SYNTH DEFINED (angles in degrees). A row the formula cannot compute (a
missing value, a division by zero, ...) stays empty.

NAME is one of the tab's columns, or on the Bragg tab a new column, which
is added behind the rate columns (a file keeps it as the next rate column,
R_n). Columns that hold a recorded scan, the angle grid and the
transmissions (which are recomputed from the rates) are not replaced.

Without --save the x column and the result are written to standard output,
tab-separated, with '.' as the decimal point; with --save FILE is replaced by
the file with the result, only once it is completely written.

Options:
  --tab NAME     Bragg, Planck, Transmission or Moseley
  --target NAME  the column that receives the result
  --save         write the result into FILE
  --json         print one JSON object instead of the text: "target" and "x"
                 (each "symbol" and "unit"), "computed" and "rows" (how many
                 rows were computed of how many), and without --save "values"
                 (per row "row", "x" and "value", null where a row has none),
                 with --save "stored_as" and "saved" (the file)
  --help         this text
  --             every argument after it is FILE or the formula, also one
                 that begins with "-"

Example, a rate with its background of 12 /s subtracted:
  zarn-cli formula series.ovx --target Rc "R_0 - 12" --save

A formula that does not compile is shown with a caret under the position
where compiling stopped; that, a transmission as the target, an unreadable
file or a file that cannot be written gives exit code 1, wrong arguments
exit code 2.
)";

// The column the name stands for: the symbol as stored or a plain form.
TChannel *FindColumn(const QList<TChannel *> &columns, const QString &name)
{
    for (TChannel *column : columns) {
        const QString stored = column->Symbol();
        const QString plain = StripUnderscores(stored);
        if (name == stored || name == plain || name == StripCarets(plain))
            return column;
    }
    return nullptr;
}

QString Names(const QList<TChannel *> &columns)
{
    QStringList names;
    for (const TChannel *column : columns)
        names << column->Symbol();
    return names.join(QStringLiteral(", "));
}

void PrintSyntaxError(const QString &command, const QString &formula, int position)
{
    PrintError(QStringLiteral("%1: %2 at position %3").arg(command, SyntaxErrorText()).arg(position));
    QString shown = formula;
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
    std::fprintf(stderr, "  %s\n  %s^\n", shown.toLocal8Bit().constData(),
                 QString(position - 1, QLatin1Char(' ')).toLocal8Bit().constData());
}

} // namespace

int RunFormula(const QStringList &args)
{
    const QString command = QStringLiteral("formula");
    const TCliOptions options = ParseCliOptions(args, {QStringLiteral("--tab"), QStringLiteral("--target")},
                                                {QStringLiteral("--save"), QStringLiteral("--json")});
    if (options.Flags.contains(QLatin1String("--help")))
        return CliUsage(FormulaUsage, command);
    if (!options.Error.isEmpty())
        return CliUsage(FormulaUsage, command, options.Error);
    if (options.Plain.size() != 2)
        return CliUsage(FormulaUsage, command, QStringLiteral("a measurement file and a formula are needed"));
    const QString fileName = options.Plain[0];
    const QString formula = options.Plain[1];
    const QString targetName = options.Values.value(QStringLiteral("--target"));
    if (targetName.isEmpty())
        return CliUsage(FormulaUsage, command, QStringLiteral("--target NAME is missing"));
    const QString tabName = options.Values.value(QStringLiteral("--tab"), QStringLiteral("Bragg"));
    const int tab = CliTabIndex(tabName);
    if (tab < 0)
        return CliUsage(FormulaUsage, command, QStringLiteral("unknown tab '%1'").arg(tabName));
    const bool save = options.Flags.contains(QLatin1String("--save"));

    TMeasurement m;
    TMeasurementView view;
    if (!LoadForCli(command, fileName, m, view))
        return 1;

    const QList<TChannel *> columns = m.TableColumns(tab);
    TChannel *target = FindColumn(columns, targetName);
    const bool hasX = tab == etBragg || tab == etTransmission;
    if (target && hasX && target == columns.first())
        return CliUsage(FormulaUsage, command,
                        QStringLiteral("'%1' is the x column, which follows from the angle grid").arg(targetName));
    // A transmission follows from its rate columns whenever they change: a
    // result put into it would not last, printed or saved.
    if (target && tab == etTransmission) {
        PrintError(QStringLiteral("%1: '%2' is a transmission; transmissions are not stored in files (they are "
                                  "recomputed from the rates): compute a rate column on the Bragg tab instead")
                       .arg(command, targetName));
        return 1;
    }
    if (target && dynamic_cast<const TBraggParams *>(target->AttachedObject()))
        return CliUsage(FormulaUsage, command,
                        QStringLiteral("'%1' holds a recorded scan; name a new column for the result").arg(targetName));
    bool added = false;
    if (!target) {
        if (tab != etBragg)
            return CliUsage(FormulaUsage, command,
                            QStringLiteral("no column '%1' on the %2 tab (it has %3)")
                                .arg(targetName, CliTabName(tab), Names(columns)));
        target = m.AddRateColumn();
        added = true;
    }
    const QString storedAs = target->Symbol();
    if (added)
        target->SetSymbol(targetName);

    TChannels available(false);
    for (TChannel *column : columns)
        if (column != target)
            available.Add(column);
    TParser parser;
    parser.SetChannels(&available);
    parser.SetTarget(target);
    try {
        parser.SetFormula(formula);
    } catch (const ESyntaxError &e) {
        PrintSyntaxError(command, formula, e.Position());
        return 1;
    }

    int rows = 0, computed = 0;
    for (const TChannel *column : available)
        rows = std::max(rows, column->Count());
    for (int row = 0; row < target->Count(); ++row)
        computed += target->HasValueAt(row) ? 1 : 0;

    SetDecimalSeparator(QLatin1Char('.'));
    const bool json = options.Flags.contains(QLatin1String("--json"));
    const TChannel *xColumn = target == columns.first() ? columns.value(1) : columns.first();
    auto symbolJson = [](const TChannel *c) {
        return c ? QJsonValue(QJsonObject{{QStringLiteral("symbol"), MarkupToPlainText(c->Symbol())},
                                          {QStringLiteral("unit"), MarkupToPlainText(c->Units())}})
                 : QJsonValue(QJsonValue::Null);
    };
    QJsonObject out{{QStringLiteral("file"), fileName},
                    {QStringLiteral("tab"), CliTabName(tab)},
                    {QStringLiteral("target"), symbolJson(target)},
                    {QStringLiteral("x"), symbolJson(xColumn)},
                    {QStringLiteral("computed"), computed},
                    {QStringLiteral("rows"), rows}};
    if (json && added)
        out.insert(QStringLiteral("target"), QJsonObject{{QStringLiteral("symbol"), targetName},
                                                         {QStringLiteral("unit"), MarkupToPlainText(target->Units())}});
    if (!save && json) {
        QJsonArray values;
        const int count = std::max(target->Count(), xColumn ? xColumn->Count() : 0);
        for (int row = 0; row < count; ++row) {
            const double *x = xColumn ? xColumn->FindValueAt(row) : nullptr;
            const double *value = target->FindValueAt(row);
            values.append(
                QJsonObject{{QStringLiteral("row"), row},
                            {QStringLiteral("x"), x ? JsonNumber(*x) : QJsonValue(QJsonValue::Null)},
                            {QStringLiteral("value"), value ? JsonNumber(*value) : QJsonValue(QJsonValue::Null)}});
        }
        out.insert(QStringLiteral("values"), values);
        return PrintJson(out) ? 0 : 1;
    }
    if (!save) {
        // The x column as the table shows it, the result with every digit.
        const TChannel *x = target == columns.first() ? columns.value(1) : columns.first();
        QString header = x ? x->SymbolUnit() + QLatin1Char('\t') : QString();
        if (!PrintLine(header + target->SymbolUnit()))
            return 1;
        const int count = std::max(target->Count(), x ? x->Count() : 0);
        for (int row = 0; row < count; ++row) {
            QString line = x ? x->CellText(row) + QLatin1Char('\t') : QString();
            if (const double *value = target->FindValueAt(row))
                line += FormatGeneral(*value);
            if (!PrintLine(line))
                return 1;
        }
        return 0;
    }

    if (added)
        target->SetSymbol(storedAs);
    try {
        SaveMeasurementFile(fileName, m, view);
    } catch (const EMeasurementFileError &e) {
        PrintError(QStringLiteral("%1: Unable to save file '%2'. %3").arg(command, fileName, e.Reason()));
        return 1;
    }
    if (json) {
        out.insert(QStringLiteral("stored_as"), MarkupToPlainText(storedAs));
        out.insert(QStringLiteral("saved"), fileName);
        return PrintJson(out) ? 0 : 1;
    }
    QString summary = QStringLiteral("%1: %2 of %3 rows computed").arg(targetName).arg(computed).arg(rows);
    if (added)
        summary += QStringLiteral(", stored as the new rate column %1").arg(storedAs);
    return PrintLine(summary + QStringLiteral("; saved to %1").arg(fileName)) ? 0 : 1;
}
