#include "drawing/SeriesColor.h"

#include "channels/Channels.h"
#include "common/CurvePalette.h"

QColor SeriesColorAt(const TChannel *x, int row, QColor c)
{
    int index = CurvePaletteIndex(c.rgb());
    if (!x || index < 0 || row < 0 || row >= x->Count())
        return c;
    bool gap = true;
    for (int i = 0; i <= row; ++i) {
        if (x->HasValueAt(i)) {
            gap = false;
        } else if (!gap) {
            gap = true;
            index = (index + 1) % CurvePaletteSize;
        }
    }
    return QColor::fromRgb(CurvePaletteColor(index));
}
