// The diagram commands that take the work out of the window: printing, the
// lab report, copies to the clipboard and exports to files.
#include "control/DiagramCommands.h"
#include "control/MainFormText.h"

#include "components/MathCtrls.h"
#include "components/Printouts.h"
#include "session/RecordingSession.h"
#include "report/Report.h"
#include "report_pictures/ReportPictures.h"
#include "control/StringRessource.h"
#include "common/NumberText.h"
#include "channels/TableText.h"
#include "components/Tabulars.h"
#include "control/WindowUtils.h"
#include "components/Diagrams.h"
#include "link/ZarnSerial.h"

#include <QMenu>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace {

// The menu's texts are the main window's: their translations are filed
// under its name (QT_TRANSLATE_NOOP marks them so for the translation tools).
// The size of exported diagrams: the printout's 14 : 10.
const QSize ExportSize(1400, 1000);

} // namespace

// --- Printing ---

QString TDiagramCommands::PrintTitle() const
{
    const QString file = QFileInfo(FSession.SaveFileName()).fileName();
    return file.isEmpty() ? ShownTitle(FWidgets.Window->windowTitle()) : file;
}

void TDiagramCommands::PrintButtonClick(const QPoint &globalPos)
{
    FWidgets.Tabular->SetEditorMode(false);
    FPrintMenu->exec(globalPos);
}

bool TDiagramCommands::PrintDocument(QPagedPaintDevice &device,
                                     const std::function<void(QPainter &, QPagedPaintDevice &)> &print)
{
    FWidgets.Window->repaint();
    const TBusyCursor busy;
    auto *printer = dynamic_cast<QPrinter *>(&device);
    if (printer)
        printer->setDocName(PrintTitle());
    QPainter canvas;
    if (!canvas.begin(&device))
        return false;
    try {
        UsePrintFont(canvas);
        print(canvas, device);
    } catch (const std::exception &) {
        // A failure aborts the job without a word.
        if (printer)
            printer->abort();
        canvas.end();
        return false;
    }
    return canvas.end();
}

void TDiagramCommands::PrintDiagramClick(QPagedPaintDevice *device)
{
    QPrinter printer;
    if (!device) {
        QPrintDialog dialog(&printer, FWidgets.Window);
        if (dialog.exec() != QDialog::Accepted)
            return;
        device = &printer;
    }
    PrintDocument(*device, [this](QPainter &canvas, QPagedPaintDevice &page) {
        PrintDiagramPage(*Diagram(), canvas, QSize(page.width(), page.height()),
                         ShownTitle(FWidgets.Window->windowTitle()));
    });
}

void TDiagramCommands::PrintTabularClick(QPagedPaintDevice *device)
{
    QPrinter printer;
    if (!device) {
        QPrintDialog dialog(&printer, FWidgets.Window);
        if (dialog.exec() != QDialog::Accepted)
            return;
        device = &printer;
    }
    PrintDocument(*device, [this](QPainter &canvas, QPagedPaintDevice &page) {
        PrintTablePages(*FWidgets.Tabular, canvas, page, ShownTitle(FWidgets.Window->windowTitle()));
    });
}

// --- The lab report ---

TReportInfo TDiagramCommands::ReportInfo() const
{
    TReportInfo info;
    const QString file = FSession.SaveFileName();
    info.Title = file.isEmpty() ? ShownTitle(FWidgets.Window->windowTitle()) : ReportTitle(file);
    // The measurement as it was saved; work not saved since is of now.
    const QFileInfo saved(file);
    info.Measured = !file.isEmpty() && saved.exists() && !FSession.IsModified() ? saved.lastModified()
                                                                                : QDateTime::currentDateTime();
    if (FSession.Serial().IsConnected()) {
        const QString ident = FSession.Serial().Identification();
        if (ident != QLatin1String("ERROR"))
            info.Identification = ident;
    }
    return info;
}

void TDiagramCommands::PrintReportClick(QPagedPaintDevice *device)
{
    FWidgets.Tabular->SetEditorMode(false);
    QPrinter printer;
    if (!device) {
        printer.setPageSize(ReportPageSize(PaperLocale()));
        QPrintDialog dialog(&printer, FWidgets.Window);
        if (dialog.exec() != QDialog::Accepted)
            return;
        device = &printer;
    }
    TMeasurementPictures pictures(FSession.Measurement(), FSession.CurrentView(), Diagram());
    const TReportInfo info = ReportInfo();
    PrintDocument(*device, [&](QPainter &canvas, QPagedPaintDevice &page) {
        DrawReport(canvas, page, FSession.Measurement(), info, pictures);
    });
}

bool TDiagramCommands::ExportReportClick(const QString &fileName)
{
    FWidgets.Tabular->SetEditorMode(false);
    QString name = fileName;
    if (name.isEmpty()) {
        const QString preset = QDir(FSession.Directory()).filePath(ReportInfo().Title + QStringLiteral(".pdf"));
        name =
            QFileDialog::getSaveFileName(FWidgets.Window, MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Export Report")),
                                         preset, MainFormText(QT_TRANSLATE_NOOP("TMainForm", "PDF document (*.pdf)")));
        if (name.isEmpty())
            return false;
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".pdf");
    }
    try {
        const TBusyCursor busy;
        WriteMeasurementReport(name, FSession.Measurement(), FSession.CurrentView(), ReportInfo(), Diagram());
    } catch (const EZarnError &) {
        ShowCommandMessage(msgCannotSaveFile, name, mbOk | mbIconStop);
        return false;
    }
    return true;
}

// --- Copies and exports ---

void TDiagramCommands::CopyTabularClick()
{
    FWidgets.Tabular->CopyAsText();
}

void TDiagramCommands::CopyDiagramClick()
{
    CopyControlToClipboard(FWidgets.Panel);
}

void TDiagramCommands::CopyWindowClick()
{
    CopyControlToClipboard(FWidgets.Window);
}

bool TDiagramCommands::ExportDiagramClick(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        QString filter;
        const QString caption = MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Export Diagram"));
        const QString filters = MainFormText(
            QT_TRANSLATE_NOOP("TMainForm", "PNG picture (*.png);;SVG picture (*.svg);;PDF document (*.pdf)"));
        name = QFileDialog::getSaveFileName(FWidgets.Window, caption, FSession.Directory(), filters, &filter);
        if (name.isEmpty())
            return false;
        if (PictureFormatOf(name) == pfUnknown)
            name += filter.contains(QLatin1String("svg"))   ? QStringLiteral(".svg")
                    : filter.contains(QLatin1String("pdf")) ? QStringLiteral(".pdf")
                                                            : QStringLiteral(".png");
    }
    try {
        const TBusyCursor busy;
        WriteDiagramPicture(*Diagram(), name, ExportSize, ShownTitle(FWidgets.Window->windowTitle()));
    } catch (const EZarnError &) {
        ShowCommandMessage(msgCannotSaveFile, name, mbOk | mbIconStop);
        return false;
    }
    return true;
}

bool TDiagramCommands::ExportTabularClick(const QString &fileName)
{
    QString name = fileName;
    if (name.isEmpty()) {
        // The dialog says how the file is written: spreadsheets set to a
        // decimal comma split fields at ";", the others at ",".
        const QString filter =
            MainFormText(QT_TRANSLATE_NOOP("TMainForm",
                                           "CSV table, fields separated by \"%1\", decimal separator \"%2\" (*.csv)"))
                .arg(CsvFieldSeparator(DecimalSeparator()))
                .arg(DecimalSeparator());
        name = QFileDialog::getSaveFileName(FWidgets.Window, MainFormText(QT_TRANSLATE_NOOP("TMainForm", "Export Table")),
                                            FSession.Directory(), filter);
        if (name.isEmpty())
            return false;
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".csv");
    }
    QList<TChannel *> columns;
    for (int i = 0; i < FWidgets.Tabular->Channels().Count(); ++i)
        columns << FWidgets.Tabular->Channels().Channel(i);
    // Numbers in the language's decimal separator, unquoted, with the field
    // separator that goes with it.
    QList<QStringList> headings{TableHeadings(columns)};
    PlainHeadings(headings);
    const QByteArray bytes = TableBytes(columns, headings.first(), CsvFieldSeparator(DecimalSeparator()), true);
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ShowCommandMessage(msgCannotSaveFile, name, mbOk | mbIconStop);
        return false;
    }
    return true;
}
