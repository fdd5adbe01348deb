#pragma once
// What the window keeps of the work for the recording session: the view a
// measurement file holds (each tab's zoom, the tab on top, the display word,
// the status line, the evaluations of the shown diagram) and whether the
// diagram's settings changed since the last save.
#include "session/RecordingSession.h"

class QTabBar;
class TDiagram;
class TDiagramCommands;

class TWindowView : public TSessionView
{
public:
    TWindowView(TRecordingSession &session, TDiagram &diagram, QTabBar &tabs, TDiagramCommands &commands)
        : FSession(session), FDiagram(diagram), FTabs(tabs), FCommands(commands)
    {}

    TMeasurementView CurrentView() override;
    bool ViewModified() const override;
    void SetViewModified(bool modified) override;

private:
    TRecordingSession &FSession;
    TDiagram &FDiagram;
    QTabBar &FTabs;
    TDiagramCommands &FCommands;
};
