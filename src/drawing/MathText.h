#pragma once
// Formula markup, measured and drawn onto any painter (no widget needed):
// symbols and units of physical quantities are plain text with
// a small markup, drawn and measured by the two routines below wherever they
// appear (table header, scale captions, diagram texts, status bar, printouts).
//
//   "&"  the next character is taken from the Symbol code page ("&l" is λ,
//        "&b" β, "&D" Δ, "&m" μ, "&Ö" √, "&°" the degree sign)
//   "^"  superscript on (and subscript off), or off again
//   "_"  subscript on (and superscript off), or off again
//
// A sub/superscript also ends by itself before "=", at the end of the text, or,
// while no parenthesis opened inside it is still open, before a space or one
// of ' ) * + , - / ;  — so in "m^2/s" only the 2 is raised, and "x_(a+b)"
// keeps all of a+b in the subscript.
//
// The Symbol page is a code page, not a font: stored texts hold its 8-bit
// codes, SymbolToUnicode() maps them to Unicode, and a sans-serif font with
// Greek letters and mathematical signs draws them.
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

#include "common/UnitStrings.h"

class QPainter;
class QPaintDevice;

// The character that the Symbol code page shows at this code. Codes the page
// leaves undefined, and anything beyond 8 bits, come back unchanged.
QChar SymbolToUnicode(QChar code);

// The code at which the Symbol page shows this character, as the 8-bit
// character that stands after "&" in the markup ("λ" gives "l", "→" gives
// "®"); a null QChar when the page has no such character, or only at the
// codes of "&", "^" and "_", which the markup reads as markup.
QChar UnicodeToSymbol(QChar c);

// Typed text as a measurement file can hold it, which has one Windows-1252
// byte per character: a character Windows-1252 lacks becomes "&" and its
// Symbol code when the Symbol page has it ("Kα → λ" gives "K&a &® &l"), so
// it is drawn the same. Characters of Windows-1252 stay as they are, "&",
// "^" and "_" among them with their meaning in the markup. What neither can
// express stays as typed in the result and goes into *refused (each
// character once, in the order typed); *refused is empty when all is
// expressed.
QString StorableMarkup(const QString &text, QString *refused);

// SpecialCharsToMarkup (UnitStrings.h) rewrites "µ", "°", "²", "©" and "±"
// into this markup before drawing and measuring.

// The markup broken into the pieces that are drawn: plain runs, and every
// character drawn in a mode on its own (symbols already mapped to Unicode).
enum TMathMode : int { mmPlain = 0, mmSymbol = 1, mmSub = 2, mmSuper = 4 };
struct TMathPiece
{
    QString Text;
    int Mode; // mmPlain or an or-combination of the other modes
    bool operator==(const TMathPiece &other) const = default;
};
QList<TMathPiece> MathTextPieces(const QString &text);

// The three fonts that the markup derives from the canvas font (size s points):
// symbols s (odd) or s + 1 (even); sub/superscripts s div 2 + 3; symbols in a
// sub/superscript s div 2 + 4 when s mod 4 is 2 or 3, else s div 2 + 3. Weight,
// italics and the other attributes are kept. A font sized in pixels is taken at
// its point size on the device (screen when none).
struct TMathFonts
{
    QFont Symbol;
    QFont Index;
    QFont IndexSymbol;
};
TMathFonts MathFonts(const QFont &canvasFont, const QPaintDevice *device = nullptr);

// Text direction: 0 horizontal, +1 rotated by +90° (runs upward), -1 rotated by
// -90° (runs downward).
enum TMathOrientation : int { moDown = -1, moHorizontal = 0, moUp = 1 };

// Draws marked-up text at (x, y) in the painter's font and pen colour, with a
// transparent background. The horizontal part of `align` (left, right,
// centre) shifts the start along the text direction by the measured width; the
// vertical part puts the top of the text (AlignTop, also when none is given),
// its baseline (AlignBaseline) or its bottom (AlignBottom) at y. The painter's state is left as it was.
void MathTextOut(QPainter &canvas, int x, int y, const QString &text, int orientation = moHorizontal,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);

// Width in device pixels of marked-up text: the plain runs in the canvas font
// plus every symbol or sub/superscript character in its derived font.
int MathTextWidth(QPainter &canvas, const QString &text);
int MathTextWidth(const QFont &font, const QString &text, const QPaintDevice *device = nullptr);


// Formula markup as plain Unicode: symbols as their characters, sub- and
// superscripts as Unicode's sub- and superscript characters where it has
// them, else as they stand ("R_0 / 1/s" gives "R₀ / 1/s").
QString MarkupToUnicode(const QString &markup);
// The header row of table cells (TableCells) as plain Unicode, for
// spreadsheets, which would show the markup as it stands.
void PlainHeadings(QList<QStringList> &rows);
