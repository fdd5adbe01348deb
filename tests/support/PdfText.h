#pragma once
// What a PDF file shows, read back with poppler's pdftotext: the pages with
// their size and the words on them with their boxes, in points from the
// page's top left corner.
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

struct TPdfWord
{
    QString Text;
    QRectF Box;
};

struct TPdfPage
{
    QSizeF Size;
    QList<TPdfWord> Words;
    // The words in reading order, separated by spaces.
    QString Text() const;
    // Whether a word reads `text` exactly.
    bool HasWord(const QString &text) const;
};

// The pages of the file; an empty list when pdftotext is missing or cannot
// read the file (`error` then says why).
QList<TPdfPage> ReadPdfPages(const QString &fileName, QString *error = nullptr);
