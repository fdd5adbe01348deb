#pragma once
// The display options of the window as one word: saved with every
// measurement file and as the "Display" default, applied to the diagram and
// the table. One bit per menu item; of a radio group exactly one is set.
#include <cstdint>

enum TDisplayFlag : int {
    dfCoordinates = 0x20,
    dfThinLines = 0x40,
    dfMediumLines = 0x80,
    dfThickLines = 0x100,
    dfValues = 0x200,
    dfLines = 0x400,
    dfRulersOff = 0x800,
    dfRulersTopLeft = 0x1000,
    dfRulersBottomLeft = 0x2000,
    dfGrid = 0x4000,
    dfLogarithmic = 0x8000,
    dfTableSmall = 0x10000,
    dfTableMedium = 0x20000,
    dfTableLarge = 0x40000,
};

// The options as values; a word read from outside is taken the way the menu
// takes it, item by item.
struct TDisplayWord
{
    enum TLineWidth { lwThin = 1, lwMedium = 2, lwThick = 4 };
    enum TRulerMode { rmOff, rmTopLeft, rmBottomLeft };
    enum TTableText { ttSmall, ttMedium, ttLarge };

    bool Coordinates = false;
    TLineWidth LineWidth = lwThin;
    bool Values = false;
    bool Lines = true;
    TRulerMode Rulers = rmBottomLeft;
    bool Grid = true;
    bool Logarithmic = false;
    TTableText TableText = ttSmall;

    bool operator==(const TDisplayWord &) const = default;

    int Bits() const;
    // The options a word gives, starting from `current`: a radio group
    // without a bit keeps its present choice, of several bits the last item
    // wins, and values or lines stay on when the word switches both off.
    static TDisplayWord FromBits(int bits, const TDisplayWord &current);
    static TDisplayWord FromBits(int bits);
};

// The word the window starts with: small table text, thin connecting lines,
// rulers bottom and left, grid.
inline constexpr int DefaultDisplayFlags = dfTableSmall | dfGrid | dfRulersBottomLeft | dfLines | dfThinLines;
