#pragma once
// The eight curve colours. Curves, their series and the evaluations drawn on
// them refer to a colour by its index here, and measurement files store that
// index, so the order is fixed: black, red, blue, purple, teal, navy, fuchsia,
// maroon.
//
// Values are 0xAARRGGBB with full alpha, the layout of QRgb, so QColor(value)
// gives the colour; this library stays free of QtGui.
#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int CurvePaletteSize = 8;

inline constexpr std::array<std::uint32_t, CurvePaletteSize> CurvePalette = {
    0xFF000000u, // black
    0xFFFF0000u, // red
    0xFF0000FFu, // blue
    0xFF800080u, // purple
    0xFF008080u, // teal
    0xFF000080u, // navy
    0xFFFF00FFu, // fuchsia
    0xFF800000u, // maroon
};

// Entry `index` modulo 8 (also for negative indices).
std::uint32_t CurvePaletteColor(int index);

// The index of the colour with these red, green and blue parts (alpha is not
// compared), or -1 for a colour outside the palette.
int CurvePaletteIndex(std::uint32_t rgb);
