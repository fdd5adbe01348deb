#include "components/Printouts.h"

#include "channels/Channels.h"
#include "common/NamedFiles.h"
#include "components/Diagrams.h"
#include "components/Tabulars.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>

void UsePrintFont(QPainter &canvas)
{
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    canvas.setFont(font);
}

void PrintDiagramPage(TDiagram &diagram, QPainter &canvas, QSize page, const QString &title)
{
    diagram.Render(canvas, page.width(), title, DiagramPrintHeight(page.width(), page.height()));
}

TTablePages TablePageLayout(const QPainter &canvas, int pageHeight, int rows)
{
    const QFontMetrics metrics(canvas.font(), canvas.device());
    return TablePageLayout(metrics.height(), pageHeight, rows);
}

TTablePages TablePageLayout(int textHeight, int pageHeight, int rows)
{
    TTablePages pages;
    pages.LineHeight = std::max(1, 3 * textHeight / 2);
    pages.RowsPerPage = std::max(1, pageHeight / pages.LineHeight - 4);
    pages.Pages = (rows + pages.RowsPerPage - 1) / pages.RowsPerPage;
    return pages;
}

QList<QList<int>> TableColumnBands(int columns, int pitch, int pageWidth)
{
    QList<QList<int>> bands;
    if (columns <= 0)
        return bands;
    const int fit = pitch > 0 ? pageWidth / pitch : columns;
    if (fit >= columns) {
        QList<int> all;
        for (int k = 0; k < columns; ++k)
            all << k;
        bands << all;
    } else if (fit >= 2) {
        for (int k = 1; k < columns;) {
            QList<int> band{0};
            for (; k < columns && band.size() < fit; ++k)
                band << k;
            bands << band;
        }
    } else {
        for (int k = 0; k < columns; ++k)
            bands << QList<int>{k};
    }
    return bands;
}

int PrintTablePages(const TTabular &table, QPainter &canvas, QPagedPaintDevice &device, const QString &title)
{
    const QRect page = canvas.viewport();
    const TTablePages layout = TablePageLayout(canvas, page.height(), table.Channels().MaxCount());
    const int pitch = TTabular::PrintPitch(canvas);
    const QList<QList<int>> bands = TableColumnBands(table.Channels().Count(), pitch, page.width());
    // A column wider than the page on its own ends at the page's right edge,
    // where its right-aligned values and heading stay in sight.
    const int bandPitch = std::max(1, std::min(pitch, page.width()));
    int number = 0;
    for (const QList<int> &band : bands)
        for (int i = 1; i <= layout.Pages; ++i) {
            if (number > 0 && !device.newPage())
                throw EPrintoutError(QStringLiteral("the printer refused a new page"));
            ++number;
            table.PrintPage(canvas, layout.RowsPerPage * (i - 1), page.width(), number, title, layout.LineHeight,
                            layout.RowsPerPage, band, bandPitch);
        }
    return number;
}

TPictureFormat PictureFormatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return pfPng;
    if (suffix == QLatin1String("svg"))
        return pfSvg;
    if (suffix == QLatin1String("pdf"))
        return pfPdf;
    return pfUnknown;
}

void WriteDiagramPicture(TDiagram &diagram, const QString &fileName, QSize size, const QString &title)
{
    const TPictureFormat format = PictureFormatOf(fileName);
    if (format == pfUnknown)
        throw EPrintoutError(QStringLiteral("pictures are written as .png, .svg or .pdf"));
    if (size.width() < 16 || size.height() < 16 || size.width() > 20000 || size.height() > 20000)
        throw EPrintoutError(QStringLiteral("a picture is 16 to 20000 pixels wide and high"));

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Drawn with the page's full height: the picture has the size asked for.
    auto draw = [&](QPainter &canvas) {
        UsePrintFont(canvas);
        canvas.fillRect(QRect(QPoint(0, 0), size), Qt::white);
        diagram.Render(canvas, size.width(), title, size.height());
    };
    switch (format) {
    case pfPng: {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter canvas(&image);
            canvas.setRenderHint(QPainter::Antialiasing, false);
            draw(canvas);
        }
        if (!image.save(&buffer, "PNG"))
            throw EPrintoutError(QStringLiteral("the picture could not be encoded"));
        break;
    }
    case pfSvg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        QPainter canvas;
        if (!canvas.begin(&svg))
            throw EPrintoutError(QStringLiteral("the picture could not be begun"));
        draw(canvas);
        canvas.end();
        break;
    }
    default: {
        QPdfWriter pdf(&buffer);
        pdf.setResolution(96);
        pdf.setPageSize(QPageSize(QSizeF(size.width() * 72.0 / 96, size.height() * 72.0 / 96), QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        pdf.setTitle(title);
        QPainter canvas;
        if (!canvas.begin(&pdf))
            throw EPrintoutError(QStringLiteral("the document could not be begun"));
        draw(canvas);
        canvas.end();
        break;
    }
    }
    buffer.close();

    TSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EPrintoutError(file.errorString());
}
