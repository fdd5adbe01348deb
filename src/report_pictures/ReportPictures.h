#pragma once
// The diagrams, tables and evaluations of a measurement for the lab report,
// drawn by the components as the print commands draw them: each tab's
// diagram built off the screen with the view's evaluations and marks, each
// table printed by the table printout. The window and zarn-cli's picture
// helper make their reports through it.
#include "measurement/MeasurementFile.h"
#include "report/Report.h"

#include <array>
#include <memory>

class TDiagram;
class TDiagramPanel;
class TEvaluation;

class TMeasurementPictures : public TReportPictures
{
public:
    // The measurement and what the window showed of it (zoom windows,
    // display word, evaluation records); both must outlive this object.
    // With `live`, the window's diagram, the evaluations' result lines are
    // those it shows: evaluations made in this session know more than their
    // records keep (the rows of a fit, the spread of a K-edge).
    TMeasurementPictures(TMeasurement &m, const TMeasurementView &view, TDiagram *live = nullptr);
    ~TMeasurementPictures() override;

    void DrawDiagram(int tab, QPainter &canvas, QSize size, const QString &title) override;
    int PrintTable(int tab, QPainter &canvas, QPagedPaintDevice &device, const QString &title) override;
    QList<TReportEvaluation> Evaluations(int tab) override;

private:
    TDiagramPanel &Panel(int tab);
    TReportEvaluation Item(const TEvaluation &evaluation) const;

    TMeasurement &FMeasurement;
    TMeasurementView FView;
    TDiagram *FLive;
    std::array<std::unique_ptr<TDiagramPanel>, ExperimentTabCount> FPanels;
};

// The report of a measurement as a PDF file on the locale's paper.
void WriteMeasurementReport(const QString &fileName, TMeasurement &m, const TMeasurementView &view,
                            const TReportInfo &info, TDiagram *live = nullptr);
