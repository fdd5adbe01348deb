#include "control/WindowView.h"

#include "control/DiagramCommands.h"
#include "components/Diagrams.h"
#include "evaluation/Evaluations.h"

#include <QTabBar>

#include <algorithm>

TMeasurementView TWindowView::CurrentView()
{
    // The zoom of the tab on top is kept first.
    FCommands.DiagramZoom();
    TMeasurementView view;
    view.Zoom = FSession.KeptViews();
    view.Tab = std::clamp(FTabs.currentIndex(), 0, ExperimentTabCount - 1);
    view.DisplayFlags = FCommands.GetDisplayFlags();
    view.StatusLine = FDiagram.StatusLine();
    view.EvaluationRecords = TEvaluations(FDiagram).StoreEvaluations(&FSession.Measurement().FAllChannels);
    return view;
}

bool TWindowView::ViewModified() const
{
    return FDiagram.SettingsChanged();
}

void TWindowView::SetViewModified(bool modified)
{
    FDiagram.SetSettingsChanged(modified);
}
