#include "report_pictures/TabDiagram.h"

#include "components/Curves.h"
#include "components/Diagrams.h"
#include "measurement/DisplayWord.h"
#include "evaluation/Evaluations.h"
#include "measurement/Measurement.h"
#include "measurement/MeasurementFile.h"
#include "components/Scales.h"

void SetUpTabDiagram(TDiagramPanel &panel, TMeasurement &m, const TMeasurementView &view, int tab, bool evaluations)
{
    m.AssignColumnColors();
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
    // Laid out as on the screen, without being shown there.
    panel.setAttribute(Qt::WA_DontShowOnScreen, true);
    panel.show();
    panel.Arrange();
    if (evaluations)
        TEvaluations(diagram).LoadEvaluations(view.EvaluationRecords, &m.FAllChannels);
}

void ClearTabDiagram(TDiagramPanel &panel)
{
    panel.Diagram()->Evaluations().Clear();
    panel.Diagram()->Curves().Clear();
}
