#include "channels/TableText.h"

#include "channels/Channels.h"
#include "common/NumberText.h"
#include "common/ZarnErrors.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <vector>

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
    // Written through a pointer into room made ahead.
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
    // About a dozen bytes a cell; more room is made as it is needed.
    room(std::max<qsizetype>(rowRoom, qsizetype(count) * columns.size() * 12));
    const bool oneByte = separator.size() == 1;
    const char separatorByte = separator.isEmpty() ? ' ' : separator.front();
    // What each column needs, taken once, and the block of values the rows
    // are in.
    struct TColumnWay
    {
        bool Direct;
        int Decimals;
        int Block = -1;
        const double *Values = nullptr;
        const std::bitset<TChannel::BlockSize> *Valid = nullptr;
    };
    std::vector<TColumnWay> ways;
    for (const TChannel *column : columns)
        ways.push_back({direct && column->TimeScale() == tscNone, column->Dec()});
    for (int row = 0; row < count; ++row) {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c > 0) {
                if (oneByte) {
                    *room(1) = separatorByte;
                    ++used;
                } else {
                    put(separator.constData(), separator.size());
                }
            }
            const TChannel *column = columns[c];
            TColumnWay &way = ways[size_t(c)];
            if (way.Direct) {
                const int block = row / TChannel::BlockSize, slot = row % TChannel::BlockSize;
                if (block != way.Block) {
                    way.Block = block;
                    const bool stored = block < column->BlockCount();
                    way.Values = stored ? column->BlockValues(block) : nullptr;
                    way.Valid = stored ? &column->BlockValid(block) : nullptr;
                }
                if (!way.Values || !(*way.Valid)[size_t(slot)])
                    continue;
                char *text = room(FixedNumberRoom);
                if (const char *end = AppendFixed(text, way.Values[slot], way.Decimals, point)) {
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
        char *end = room(2);
        end[0] = '\r';
        end[1] = '\n';
        used += 2;
    }
    out.resize(used);
    return out;
}

QChar CsvFieldSeparator(QChar decimalSeparator)
{
    return decimalSeparator == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
}
