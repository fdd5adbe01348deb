#pragma once
// The diagram and the table on paper and in pictures: the page geometry of
// the print commands and the picture files of the exports, drawn by the
// components' own printing code (TDiagram::Render, TTabular::PrintPage), so
// a printout, a PDF and a PNG show the same.
#include "common/ZarnErrors.h"

#include <QList>
#include <QSize>
#include <QString>

class QPagedPaintDevice;
class QPainter;
class TDiagram;
class TTabular;

class EPrintoutError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// The diagram's height on a page of w × h pixels: 14 : 10 as long as the
// page is high enough.
inline int DiagramPrintHeight(int width, int height)
{
    return std::min(width * 10 / 14, height);
}

// Draws the diagram with its scales and evaluations onto the painter at
// the full width of `page` and DiagramPrintHeight, heading first.
void PrintDiagramPage(TDiagram &diagram, QPainter &canvas, QSize page, const QString &title);

// How the table falls onto pages of a height, in the painter's font.
struct TTablePages
{
    int LineHeight = 0;  // 3/2 of the height of "x"
    int RowsPerPage = 0; // page height / line height - 4
    int Pages = 0;       // enough for the longest column; 0 without values
};
TTablePages TablePageLayout(int textHeight, int pageHeight, int rows);
TTablePages TablePageLayout(const QPainter &canvas, int pageHeight, int rows);

// The table's columns as they share the width of a page, `pitch` pixels a
// column: all on one page when they fit; otherwise in bands, each beginning
// with the first (x) column again, followed by as many further columns as fit.
// Where not even two columns fit, every column is a band of its own. Every
// column lies in some band; no columns give no band.
QList<QList<int>> TableColumnBands(int columns, int pitch, int pageWidth);

// Prints the table onto the painter's paged device, one page after the
// other: the row pages of the first column band, then those of the next,
// and so on, each with the headings of its columns and numbered in that
// order. A table without values prints nothing. Returns the page count.
int PrintTablePages(const TTabular &table, QPainter &canvas, QPagedPaintDevice &device, const QString &title);

// The font printouts and pictures use: Arial where there is one (the
// platform's substitute otherwise).
void UsePrintFont(QPainter &canvas);

// The picture formats of the exports, by the file name's suffix.
enum TPictureFormat { pfUnknown, pfPng, pfSvg, pfPdf };
TPictureFormat PictureFormatOf(const QString &fileName);

// Writes the diagram as a picture of `size` pixels (PNG: white ground; SVG:
// lines and text; PDF: one page of that size at 96 dpi). Raises
// EPrintoutError with the reason when the file cannot be written; the file
// is replaced only once complete.
void WriteDiagramPicture(TDiagram &diagram, const QString &fileName, QSize size, const QString &title);
