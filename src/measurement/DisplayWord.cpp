#include "measurement/DisplayWord.h"

int TDisplayWord::Bits() const
{
    int bits = Coordinates ? dfCoordinates : 0;
    switch (LineWidth) {
    case lwThin: bits |= dfThinLines; break;
    case lwMedium: bits |= dfMediumLines; break;
    case lwThick: bits |= dfThickLines; break;
    }
    if (Values)
        bits |= dfValues;
    if (Lines)
        bits |= dfLines;
    switch (Rulers) {
    case rmOff: bits |= dfRulersOff; break;
    case rmTopLeft: bits |= dfRulersTopLeft; break;
    case rmBottomLeft: bits |= dfRulersBottomLeft; break;
    }
    if (Grid)
        bits |= dfGrid;
    if (Logarithmic)
        bits |= dfLogarithmic;
    switch (TableText) {
    case ttSmall: bits |= dfTableSmall; break;
    case ttMedium: bits |= dfTableMedium; break;
    case ttLarge: bits |= dfTableLarge; break;
    }
    return bits;
}

TDisplayWord TDisplayWord::FromBits(int bits, const TDisplayWord &current)
{
    TDisplayWord w = current;
    w.Coordinates = bits & dfCoordinates;
    if (bits & dfThinLines)
        w.LineWidth = lwThin;
    if (bits & dfMediumLines)
        w.LineWidth = lwMedium;
    if (bits & dfThickLines)
        w.LineWidth = lwThick;
    w.Values = bits & dfValues;
    w.Lines = bits & dfLines;
    if (!w.Values && !w.Lines)
        w.Values = true;
    if (bits & dfRulersOff)
        w.Rulers = rmOff;
    if (bits & dfRulersTopLeft)
        w.Rulers = rmTopLeft;
    if (bits & dfRulersBottomLeft)
        w.Rulers = rmBottomLeft;
    w.Grid = bits & dfGrid;
    w.Logarithmic = bits & dfLogarithmic;
    if (bits & dfTableSmall)
        w.TableText = ttSmall;
    if (bits & dfTableMedium)
        w.TableText = ttMedium;
    if (bits & dfTableLarge)
        w.TableText = ttLarge;
    return w;
}

TDisplayWord TDisplayWord::FromBits(int bits)
{
    return FromBits(bits, TDisplayWord());
}
