#pragma once
// The zoom window of a diagram: fractions 0..1 of the full range of each
// axis that are shown. The diagram shows it, the window keeps one per tab and
// the measurement file stores them, all as this one type.
struct TZoomWindow
{
    double XMin = 0, XMax = 1, YMin = 0, YMax = 1;
    bool operator==(const TZoomWindow &) const = default;
};
