#include "report_pictures/ReportPictures.h"

#include "components/Curves.h"
#include "components/Diagrams.h"
#include "evaluation/EvaluationResults.h"
#include "evaluation/Evaluations.h"
#include "components/Printouts.h"
#include "report_pictures/TabDiagram.h"
#include "components/Tabulars.h"

#include <QPainter>

#include <algorithm>

namespace {

// The panel the diagrams are laid out in: the diagram export's size.
const QSize PanelSize(1400, 1000);

} // namespace

TMeasurementPictures::TMeasurementPictures(TMeasurement &m, const TMeasurementView &view, TDiagram *live)
    : FMeasurement(m), FView(view), FLive(live)
{}

TMeasurementPictures::~TMeasurementPictures()
{
    for (std::unique_ptr<TDiagramPanel> &panel : FPanels)
        if (panel)
            ClearTabDiagram(*panel);
}

TDiagramPanel &TMeasurementPictures::Panel(int tab)
{
    std::unique_ptr<TDiagramPanel> &panel = FPanels[size_t(tab)];
    if (!panel) {
        panel = std::make_unique<TDiagramPanel>();
        panel->resize(PanelSize);
        SetUpTabDiagram(*panel, FMeasurement, FView, tab, true);
    }
    return *panel;
}

void TMeasurementPictures::DrawDiagram(int tab, QPainter &canvas, QSize size, const QString &title)
{
    canvas.save();
    UsePrintFont(canvas);
    Panel(tab).Diagram()->Render(canvas, size.width(), title, size.height());
    canvas.restore();
}

int TMeasurementPictures::PrintTable(int tab, QPainter &canvas, QPagedPaintDevice &device, const QString &title)
{
    TTabular table;
    for (TChannel *channel : FMeasurement.TableColumns(tab))
        table.Channels().Add(channel);
    canvas.save();
    UsePrintFont(canvas);
    const int pages = PrintTablePages(table, canvas, device, title);
    canvas.restore();
    table.Channels().Clear();
    return pages;
}

TReportEvaluation TMeasurementPictures::Item(const TEvaluation &e) const
{
    TReportEvaluation item;
    item.Kind = e.Kind();
    item.Outcome = EvaluationOutcome(e, FMeasurement);
    item.Line = EvaluationResultLine(e, e.StatusLine(), FMeasurement, nullptr);
    if (const auto *fit = dynamic_cast<const TLineFits *>(&e)) {
        // A line read from a file was fitted to the whole table.
        item.FirstRow = std::max(0, fit->FirstRow());
        item.LastRow = fit->FirstRow() >= 0 ? fit->LastRow()
                                            : std::max(e.Curve()->XAxis() ? e.Curve()->XAxis()->Count() : 0,
                                                       e.Curve()->YAxis() ? e.Curve()->YAxis()->Count() : 0)
                                                  - 1;
    }
    return item;
}

QList<TReportEvaluation> TMeasurementPictures::Evaluations(int tab)
{
    QList<TReportEvaluation> list;
    if (FLive) {
        // The window's own evaluations, each on the tab whose diagram shows
        // its curve; marks without a curve with the tab on top.
        const std::vector<TCurveSlot> shownSlots = FMeasurement.CurveTable(tab);
        TDiagramEvaluations &evaluations = FLive->Evaluations();
        for (int i = 0; i < evaluations.Count(); ++i) {
            const auto *e = dynamic_cast<const TEvaluation *>(evaluations.Items(i));
            if (!e)
                continue;
            const TCurve *curve = e->Curve();
            const bool shown = curve ? std::any_of(shownSlots.begin(), shownSlots.end(),
                                                   [curve](const TCurveSlot &slot) {
                                                       return slot.Visible && slot.YChannel == curve->YAxis()
                                                              && slot.XChannel == curve->XAxis();
                                                   })
                                     : tab == FView.Tab;
            if (shown)
                list << Item(*e);
        }
        return list;
    }
    TDiagram &diagram = *Panel(tab).Diagram();
    TDiagramEvaluations &evaluations = diagram.Evaluations();
    for (int i = 0; i < evaluations.Count(); ++i) {
        const auto *e = dynamic_cast<const TEvaluation *>(evaluations.Items(i));
        // Marks without a curve show on every tab; the report names them
        // with the tab the file was left on.
        if (!e || (e->Curve() ? !e->Curve()->Visible() : tab != FView.Tab))
            continue;
        list << Item(*e);
    }
    return list;
}

void WriteMeasurementReport(const QString &fileName, TMeasurement &m, const TMeasurementView &view,
                            const TReportInfo &info, TDiagram *live)
{
    TMeasurementPictures pictures(m, view, live);
    WriteReportPdf(fileName, m, info, pictures, ReportPageSize(PaperLocale()));
}
