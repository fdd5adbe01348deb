#include "DiagramPicture.h"

#include "CliOutput.h"
#include "Info.h"

#include "components/Diagrams.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "components/Printouts.h"
#include "report_pictures/TabDiagram.h"

#include <QFileInfo>
#include <QRegularExpression>

int ExportPicture(const QString &command, const QString &fileName, int tab, const QString &picture,
                  const QString &sizeText)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^(\\d{1,5})[xX](\\d{1,5})$")).match(sizeText);
    if (!match.hasMatch()) {
        PrintError(QStringLiteral("%1: --size is WIDTHxHEIGHT in pixels, not '%2'").arg(command, sizeText));
        return 2;
    }
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    if (PictureFormatOf(picture) == pfUnknown) {
        PrintError(QStringLiteral("%1: --picture names a .png, .svg or .pdf file, not '%2'").arg(command, picture));
        return 2;
    }

    TMeasurement m;
    TMeasurementView view;
    if (!LoadForCli(command, fileName, m, view))
        return 1;

    // The diagram as the window builds it for the tab; a file's evaluations
    // belong to the tab it shows.
    TDiagramPanel panel;
    panel.resize(size);
    SetUpTabDiagram(panel, m, view, tab, view.Tab == tab);
    TDiagram &diagram = *panel.Diagram();

    const QString title = QStringLiteral("Zarn Apparatus - ") + QFileInfo(fileName).completeBaseName();
    try {
        WriteDiagramPicture(diagram, picture, size, title);
    } catch (const EZarnError &e) {
        PrintError(QStringLiteral("%1: Unable to save file '%2'. %3").arg(command, picture, e.Message()));
        ClearTabDiagram(panel);
        return 1;
    }
    ClearTabDiagram(panel);
    return 0;
}
