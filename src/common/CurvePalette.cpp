#include "common/CurvePalette.h"

std::uint32_t CurvePaletteColor(int index)
{
    const int i = ((index % CurvePaletteSize) + CurvePaletteSize) % CurvePaletteSize;
    return CurvePalette[std::size_t(i)];
}

int CurvePaletteIndex(std::uint32_t rgb)
{
    for (int i = 0; i < CurvePaletteSize; ++i)
        if ((CurvePalette[std::size_t(i)] & 0xFFFFFFu) == (rgb & 0xFFFFFFu))
            return i;
    return -1;
}
