#pragma once
// The toolbar's icons: the desktop's icon theme where it has a standard
// icon for the action, else (and for the program's own displays) icons
// drawn here, so that every button shows what it does on any desktop.
#include <QIcon>
#include <QString>

enum class TToolbarIcon {
    New,
    Open,
    Save,
    Print,
    Start,
    Settings,
    LargeDisplay,
    StatusDisplay,
    Help,
    About,
    Undo,
    Redo
};

// The theme's name for the action ("document-open"); empty for icons the
// themes have no standard name for.
QString ToolbarIconThemeName(TToolbarIcon icon);
// Our own drawing of the action, at 16, 24 and 32 pixels.
QIcon DrawnToolbarIcon(TToolbarIcon icon);
// The theme's icon when the desktop has one, else the drawn one.
QIcon ToolbarIcon(TToolbarIcon icon);
