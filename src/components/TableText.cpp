#include "TableText.h"

#include "Channels.h"
#include "NumberText.h"
#include "ZarnErrors.h"

#include <algorithm>

QList<QStringList> TableCells(const QList<TChannel *> &columns)
{
    QList<QStringList> rows;
    if (columns.isEmpty())
        return rows;
    int count = 0;
    for (const TChannel *column : columns)
        count = std::max(count, column->Count());
    rows.reserve(count + 1);
    for (int row = -1; row < count; ++row) {
        QStringList cells;
        cells.reserve(columns.size());
        for (const TChannel *column : columns) {
            try {
                cells << (row < 0 ? column->SymbolUnit() : column->CellText(row));
            } catch (const EZarnError &) {
                // the cell stays empty; it keeps its place in the row
                cells << QString();
            }
        }
        rows << cells;
    }
    return rows;
}

QString TableText(const QList<TChannel *> &columns, QChar systemSeparator)
{
    QString text;
    for (const QStringList &cells : TableCells(columns)) {
        text += cells.join(QLatin1Char('\t'));
        text += QLatin1String("\r\n");
    }
    const QChar program = DecimalSeparator();
    if (systemSeparator != program)
        text.replace(program, systemSeparator);
    return text;
}

namespace {

QString CsvField(const QString &cell, QChar fieldSeparator)
{
    if (!cell.contains(fieldSeparator) && !cell.contains(QLatin1Char('"')) && !cell.contains(QLatin1Char('\n'))
        && !cell.contains(QLatin1Char('\r')))
        return cell;
    QString quoted = cell;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

QString TableCsv(const QList<QStringList> &rows, QChar fieldSeparator)
{
    QString text;
    for (const QStringList &cells : rows) {
        QStringList fields;
        for (const QString &cell : cells)
            fields << CsvField(cell, fieldSeparator);
        text += fields.join(fieldSeparator);
        text += QLatin1String("\r\n");
    }
    return text;
}

QChar CsvFieldSeparator(QChar decimalSeparator)
{
    return decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}
