#pragma once
// The colour of a row of a curve: each gap in the x channel starts a new
// series, drawn in the next palette colour. Shared by the curve, the
// evaluations drawn on it and the headless tool, which names the same colour.
#include <QColor>

class TChannel;

// `c` advanced by one palette step per gap before `row`; a colour outside the
// palette, a missing channel or a row outside it give `c` unchanged.
QColor SeriesColorAt(const TChannel *x, int row, QColor c);
