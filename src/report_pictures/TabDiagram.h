#pragma once
// The diagram of one experiment tab as the window builds it, off the screen:
// its scales on the tab's channels, the curve list of the measurement, the
// display word and zoom window a file keeps, and its evaluations and marks.
// The picture export and the lab report draw it as the print command does.
class TDiagramPanel;
class TMeasurement;
struct TMeasurementView;

// Sets up `panel` (fresh, of the size to draw at) for the tab. With
// `evaluations` the view's evaluation records are loaded into it; those on
// curves of other tabs are not drawn there.
void SetUpTabDiagram(TDiagramPanel &panel, TMeasurement &m, const TMeasurementView &view, int tab, bool evaluations);

// Takes the curves and evaluations out of the panel's diagram again, before
// the measurement's channels go.
void ClearTabDiagram(TDiagramPanel &panel);
