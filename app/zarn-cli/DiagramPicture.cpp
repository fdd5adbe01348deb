#include "DiagramPicture.h"

#include "CliOutput.h"
#include "Info.h"

#include "Curves.h"
#include "Diagrams.h"
#include "DisplayWord.h"
#include "Evaluations.h"
#include "Measurement.h"
#include "MeasurementFile.h"
#include "Printouts.h"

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
    m.AssignColumnColors();

    // The diagram as the window builds it for the tab.
    TDiagramPanel panel;
    panel.resize(size);
    TDiagram &diagram = *panel.Diagram();
    SetupEvaluations(diagram);
    const TDisplayWord word = TDisplayWord::FromBits(view.DisplayFlags);
    diagram.SetGrid(word.Grid);
    diagram.SetGridPen(QPen(QColor(192, 192, 192)));
    TCurveStyle style = diagram.Style();
    style.setFlag(cstAutoMarks, word.Values);
    style.setFlag(cstLines, word.Lines);
    diagram.SetStyle(style);
    diagram.SetLineWidth(int(word.LineWidth));
    static const TDiagram::TRulers rulers[] = {TDiagram::rulOff, TDiagram::rulTopLeft, TDiagram::rulBottomLeft};
    diagram.SetRulers(rulers[word.Rulers]);
    diagram.SetXScale(panel.XScale());
    diagram.SetYScale(panel.YScale());
    panel.XScale()->SetChannel(m.DiagramXChannel(tab));
    panel.YScale()->SetChannel(m.DiagramYChannel(tab));
    const TZoomWindow &zoom = view.Zoom[size_t(tab)];
    diagram.SetZoom(zoom.XMin, zoom.XMax, zoom.YMin, zoom.YMax);
    for (const TCurveSlot &slot : m.CurveTable(tab)) {
        auto *curve = new TCurve(&diagram);
        curve->SetStyle(diagram.Style());
        curve->SetLineWidth(diagram.LineWidth());
        curve->SetYAxis(slot.YChannel);
        curve->SetXAxis(slot.XChannel);
        curve->SetVisible(slot.Visible);
        curve->SetMarkPoints(slot.MarkPoints);
        diagram.Curves().Add(curve);
    }
    panel.show();
    panel.Arrange();
    // A file's evaluations belong to the tab it shows.
    if (view.Tab == tab)
        TEvaluations(diagram).LoadEvaluations(view.EvaluationRecords, &m.FAllChannels);

    const QString title = QStringLiteral("Zarn Apparatus - ") + QFileInfo(fileName).completeBaseName();
    try {
        WriteDiagramPicture(diagram, picture, size, title);
    } catch (const EZarnError &e) {
        PrintError(QStringLiteral("%1: Unable to save file '%2'. %3").arg(command, picture, e.Message()));
        return 1;
    }
    diagram.Evaluations().Clear();
    diagram.Curves().Clear();
    return 0;
}
