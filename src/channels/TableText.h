#pragma once
// The text of a table as "Copy Table" puts it on the clipboard, built from
// the columns alone, so that the window and the headless tool give the same
// text.
#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class TChannel;

// A header row with each column's symbol and unit, then one row per position
// (as many as the longest column has) with each column's cell text, empty
// where a column holds no value.
QList<QStringList> TableCells(const QList<TChannel *> &columns);

// The cells tab-separated, every line ending in CR LF; empty without columns.
// When systemSeparator differs from the program's decimal separator, the
// program's separator is replaced by the system's throughout (spreadsheets
// read numbers in the user's regional format).
QString TableText(const QList<TChannel *> &columns, QChar systemSeparator);

// The cells as separated values with the quoting of RFC 4180 (a field that
// holds the field separator, a quote or a line break is quoted), lines
// ending in CR LF, numbers as the cells give them.
QString TableCsv(const QList<QStringList> &rows, QChar fieldSeparator = QLatin1Char(','));

// The header row of TableCells: each column's symbol and unit.
QStringList TableHeadings(const QList<TChannel *> &columns);

// The whole table as UTF-8 bytes: the header row `headings` (TableHeadings,
// perhaps made plain), then the rows of TableCells, the fields separated by
// fieldSeparator with the quoting of TableCsv when csv and as they stand
// otherwise, every line ending in CR LF. The same bytes as joining the cells,
// without a string per number: a table of a large measurement holds a
// million of them.
QByteArray TableBytes(const QList<TChannel *> &columns, const QStringList &headings, QChar fieldSeparator, bool csv);

// The field separator spreadsheets expect beside a decimal separator: ";"
// where the decimal separator is ",", "," otherwise.
QChar CsvFieldSeparator(QChar decimalSeparator);
