#include "TableText.h"

#include "Channels.h"
#include "NumberText.h"
#include "ZarnErrors.h"

#include <algorithm>
#include <cstring>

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

QStringList TableHeadings(const QList<TChannel *> &columns)
{
    QStringList headings;
    for (const TChannel *column : columns) {
        try {
            headings << column->SymbolUnit();
        } catch (const EZarnError &) {
            headings << QString();
        }
    }
    return headings;
}

QByteArray TableBytes(const QList<TChannel *> &columns, const QStringList &headings, QChar fieldSeparator, bool csv)
{
    QByteArray out;
    if (columns.isEmpty())
        return out;
    auto field = [&](const QString &cell) { return csv ? CsvField(cell, fieldSeparator) : cell; };
    QStringList fields;
    for (const QString &cell : headings)
        fields << field(cell);
    out += (fields.join(fieldSeparator) + QLatin1String("\r\n")).toUtf8();

    int count = 0;
    for (const TChannel *column : columns)
        count = std::max(count, column->Count());
    const QByteArray separator = QString(fieldSeparator).toUtf8();
    const QChar decimal = DecimalSeparator();
    // Numbers that need no quoting are written straight from the values.
    const bool direct = decimal.unicode() < 0x80 && !(csv && (decimal == fieldSeparator || decimal == u'"'));
    const char point = char(decimal.unicode());
    // Written through a pointer into room made ahead, a row at a time.
    qsizetype used = out.size();
    const qsizetype rowRoom = columns.size() * (FixedNumberRoom + separator.size()) + 2;
    auto room = [&](qsizetype n) {
        if (used + n > out.size())
            out.resize(std::max(out.size() * 2, used + n));
        return out.data() + used;
    };
    auto put = [&](const char *bytes, qsizetype n) {
        std::memcpy(room(n), bytes, size_t(n));
        used += n;
    };
    room(rowRoom * std::min(count, 1000));
    for (int row = 0; row < count; ++row) {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0)
                put(separator.constData(), separator.size());
            const TChannel *column = columns[c];
            if (direct && column->TimeScale() == tscNone) {
                const double *value = column->FindValueAt(row);
                if (!value)
                    continue;
                char *text = room(FixedNumberRoom);
                if (const char *end = AppendFixed(text, *value, column->Dec(), point)) {
                    // As CellText: at most 20 characters.
                    used += std::min<qsizetype>(end - text, 20);
                    continue;
                }
            }
            try {
                const QByteArray cell = field(column->CellText(row)).toUtf8();
                put(cell.constData(), cell.size());
            } catch (const EZarnError &) {
                // the cell stays empty; it keeps its place in the row
            }
        }
        put("\r\n", 2);
    }
    out.resize(used);
    return out;
}

QChar CsvFieldSeparator(QChar decimalSeparator)
{
    return decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}
