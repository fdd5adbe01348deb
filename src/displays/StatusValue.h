#pragma once
// Finding the value under the mouse in a status-line text, so that a number
// shown there can be dragged into the table or the diagram. The main
// window's status bar and the large display use the same test, so that a
// value drags alike from both.
//
// A value is a number that follows an "=" (blanks may stand between), with
// the unit text behind it: in "&l = 71.1 pm" the mouse over any digit of
// 71.1 gives the value 71.1 with the text "71.1 pm".
#include <QString>

class QFont;
class QPaintDevice;

struct TStatusValue
{
    bool Found = false;
    double Value = 0;
    QString Text; // the number as shown and the unit after it
};

// The value to which the character at `index` of the marked-up `text`
// belongs; not Found when it is no digit of a number that follows an "=".
// A trailing "," or "." is not part of the number; either counts as the
// decimal point.
TStatusValue StatusValueAt(const QString &text, int index);

// The index of the character of marked-up `text` drawn at `x` pixels from
// the text's start in `font`, or -1 left of the text and beyond its end.
// Markup characters draw nothing and are never hit.
int MarkupIndexAt(const QFont &font, const QString &text, int x, const QPaintDevice *device = nullptr);
