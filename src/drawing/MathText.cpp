#include "drawing/MathText.h"

#include "common/Windows1252.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>

#include <cmath>
#include <cstdlib>

namespace {

// The Symbol code page from 0x20 to 0xFF (0 where the page defines nothing).
// Greek letters map to the Greek block rather than to the look-alike technical
// signs (Ω, not the ohm sign; Δ, not the increment), because the texts mean
// the letters; the serif/sans variants of ®, © and ™ collapse into one each.
constexpr char16_t SymbolPage[0x100 - 0x20] = {
    // 0x20
    u' ',
    u'!',
    u'\u2200',
    u'#',
    u'\u2203',
    u'%',
    u'&',
    u'\u220B',
    u'(',
    u')',
    u'\u2217',
    u'+',
    u',',
    u'\u2212',
    u'.',
    u'/',
    // 0x30
    u'0',
    u'1',
    u'2',
    u'3',
    u'4',
    u'5',
    u'6',
    u'7',
    u'8',
    u'9',
    u':',
    u';',
    u'<',
    u'=',
    u'>',
    u'?',
    // 0x40
    u'\u2245',
    u'\u0391',
    u'\u0392',
    u'\u03A7',
    u'\u0394',
    u'\u0395',
    u'\u03A6',
    u'\u0393',
    u'\u0397',
    u'\u0399',
    u'\u03D1',
    u'\u039A',
    u'\u039B',
    u'\u039C',
    u'\u039D',
    u'\u039F',
    // 0x50
    u'\u03A0',
    u'\u0398',
    u'\u03A1',
    u'\u03A3',
    u'\u03A4',
    u'\u03A5',
    u'\u03C2',
    u'\u03A9',
    u'\u039E',
    u'\u03A8',
    u'\u0396',
    u'[',
    u'\u2234',
    u']',
    u'\u22A5',
    u'_',
    // 0x60
    u'\u203E',
    u'\u03B1',
    u'\u03B2',
    u'\u03C7',
    u'\u03B4',
    u'\u03B5',
    u'\u03C6',
    u'\u03B3',
    u'\u03B7',
    u'\u03B9',
    u'\u03D5',
    u'\u03BA',
    u'\u03BB',
    u'\u03BC',
    u'\u03BD',
    u'\u03BF',
    // 0x70
    u'\u03C0',
    u'\u03B8',
    u'\u03C1',
    u'\u03C3',
    u'\u03C4',
    u'\u03C5',
    u'\u03D6',
    u'\u03C9',
    u'\u03BE',
    u'\u03C8',
    u'\u03B6',
    u'{',
    u'|',
    u'}',
    u'\u223C',
    0,
    // 0x80 .. 0x9F: undefined
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    0,
    // 0xA0
    u'\u20AC',
    u'\u03D2',
    u'\u2032',
    u'\u2264',
    u'\u2044',
    u'\u221E',
    u'\u0192',
    u'\u2663',
    u'\u2666',
    u'\u2665',
    u'\u2660',
    u'\u2194',
    u'\u2190',
    u'\u2191',
    u'\u2192',
    u'\u2193',
    // 0xB0
    u'\u00B0',
    u'\u00B1',
    u'\u2033',
    u'\u2265',
    u'\u00D7',
    u'\u221D',
    u'\u2202',
    u'\u2022',
    u'\u00F7',
    u'\u2260',
    u'\u2261',
    u'\u2248',
    u'\u2026',
    u'\u23D0',
    u'\u2015',
    u'\u21B5',
    // 0xC0
    u'\u2135',
    u'\u2111',
    u'\u211C',
    u'\u2118',
    u'\u2297',
    u'\u2295',
    u'\u2205',
    u'\u2229',
    u'\u222A',
    u'\u2283',
    u'\u2287',
    u'\u2284',
    u'\u2282',
    u'\u2286',
    u'\u2208',
    u'\u2209',
    // 0xD0
    u'\u2220',
    u'\u2207',
    u'\u00AE',
    u'\u00A9',
    u'\u2122',
    u'\u220F',
    u'\u221A',
    u'\u22C5',
    u'\u00AC',
    u'\u2227',
    u'\u2228',
    u'\u21D4',
    u'\u21D0',
    u'\u21D1',
    u'\u21D2',
    u'\u21D3',
    // 0xE0
    u'\u25CA',
    u'\u27E8',
    u'\u00AE',
    u'\u00A9',
    u'\u2122',
    u'\u2211',
    u'\u239B',
    u'\u239C',
    u'\u239D',
    u'\u23A1',
    u'\u23A2',
    u'\u23A3',
    u'\u23A7',
    u'\u23A8',
    u'\u23A9',
    u'\u23AA',
    // 0xF0
    0,
    u'\u27E9',
    u'\u222B',
    u'\u2320',
    u'\u23AE',
    u'\u2321',
    u'\u239E',
    u'\u239F',
    u'\u23A0',
    u'\u23A4',
    u'\u23A5',
    u'\u23A6',
    u'\u23AB',
    u'\u23AC',
    u'\u23AD',
    0,
};

int DeviceDpiY(const QPaintDevice *device)
{
    if (device)
        return device->logicalDpiY();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 96;
}

// The canvas font's size in whole points, whichever way it was given.
int PointSizeOf(const QFont &font, const QPaintDevice *device)
{
    if (font.pointSizeF() > 0)
        return std::abs(qRound(font.pointSizeF()));
    if (font.pixelSize() > 0)
        return std::abs(qRound(font.pixelSize() * 72.0 / DeviceDpiY(device)));
    return 9;
}

// The em height of a font on the device in pixels (its size without the
// leading), always positive; with the cell height it gives the reference
// height that MathTextOut centres the fonts on.
int EmPixels(const QFont &font, const QPaintDevice *device)
{
    if (font.pixelSize() > 0)
        return font.pixelSize();
    return qRound(font.pointSizeF() * DeviceDpiY(device) / 72.0);
}

QFont SansSerifFrom(const QFont &canvasFont, int points)
{
    QFont font(canvasFont);
    font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(std::max(points, 1));
    return font;
}

bool EndsRunBefore(QChar next)
{
    switch (next.unicode()) {
    case u' ':
    case u'\'':
    case u')':
    case u'*':
    case u'+':
    case u',':
    case u'-':
    case u'/':
    case u';': return true;
    default: return false;
    }
}

bool IsMarkup(QChar c)
{
    return c == u'&' || c == u'^' || c == u'_';
}

// The font that draws a piece.
const QFont &PieceFont(const TMathPiece &piece, const QFont &canvasFont, const TMathFonts &fonts)
{
    if (piece.Mode == mmPlain)
        return canvasFont;
    if (piece.Mode & (mmSub | mmSuper))
        return piece.Mode & mmSymbol ? fonts.IndexSymbol : fonts.Index;
    return fonts.Symbol;
}

} // namespace

QChar SymbolToUnicode(QChar code)
{
    const char16_t c = code.unicode();
    if (c < 0x20 || c > 0xFF)
        return code;
    const char16_t mapped = SymbolPage[c - 0x20];
    return mapped ? QChar(mapped) : code;
}

QChar UnicodeToSymbol(QChar c)
{
    if (c.unicode() == 0)
        return QChar();
    for (char16_t code = 0x20; code <= 0xFF; ++code) {
        if (IsMarkup(QChar(code)))
            continue;
        if (SymbolPage[code - 0x20] == c.unicode())
            return QChar(code);
    }
    return QChar();
}

QString StorableMarkup(const QString &text, QString *refused)
{
    QString markup, left;
    markup.reserve(text.size());
    // After an "&" (also one typed) the next character is a Symbol code.
    bool symbolNext = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            const QString pair = text.mid(i, 2);
            markup += pair;
            if (!left.contains(pair))
                left += pair;
            symbolNext = false;
            ++i;
            continue;
        }
        if (HasWindows1252Byte(c)) {
            markup += c;
            if (c == u'&')
                symbolNext = true;
            else if (c != u'^' && c != u'_')
                symbolNext = false;
            continue;
        }
        const QChar code = UnicodeToSymbol(c);
        if (!code.isNull()) {
            if (!symbolNext)
                markup += u'&';
            markup += code;
        } else {
            markup += c;
            if (!left.contains(c))
                left += c;
        }
        symbolNext = false;
    }
    if (refused)
        *refused = left;
    return markup;
}

QList<TMathPiece> MathTextPieces(const QString &source)
{
    const QString text = SpecialCharsToMarkup(source);
    const qsizetype n = text.size();
    QList<TMathPiece> pieces;
    bool symbol = false, sub = false, super = false;
    int openParens = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text.at(i);
        if (c == u'&') {
            symbol = true;
            ++i;
            continue;
        }
        if (c == u'^' || c == u'_') {
            const bool wasOn = c == u'^' ? super : sub;
            super = c == u'^' && !wasOn;
            sub = c == u'_' && !wasOn;
            openParens = 0;
            ++i;
            continue;
        }
        if (!symbol && !sub && !super) {
            qsizetype end = i;
            while (end < n && !IsMarkup(text.at(end)))
                ++end;
            pieces.append({text.mid(i, end - i), mmPlain});
            i = end;
            continue;
        }
        pieces.append({QString(symbol ? SymbolToUnicode(c) : c),
                       (symbol ? mmSymbol : 0) | (sub ? mmSub : 0) | (super ? mmSuper : 0)});
        symbol = false;
        if (sub || super) {
            // Parentheses opened inside the run keep it going past delimiters.
            if (c == u'(')
                ++openParens;
            else if (c == u')' && openParens > 0)
                --openParens;
            const bool last = i + 1 >= n;
            if (last || text.at(i + 1) == u'=' || (openParens == 0 && EndsRunBefore(text.at(i + 1)))) {
                sub = super = false;
                openParens = 0;
            }
        }
        ++i;
    }
    return pieces;
}

TMathFonts MathFonts(const QFont &canvasFont, const QPaintDevice *device)
{
    const int s = PointSizeOf(canvasFont, device);
    TMathFonts fonts;
    fonts.Symbol = SansSerifFrom(canvasFont, s % 2 ? s : s + 1);
    fonts.Index = SansSerifFrom(canvasFont, s / 2 + 3);
    fonts.IndexSymbol = SansSerifFrom(canvasFont, (s & 2) ? s / 2 + 4 : s / 2 + 3);
    return fonts;
}

int MathTextWidth(const QFont &font, const QString &text, const QPaintDevice *device)
{
    if (text.isEmpty())
        return 0;
    const TMathFonts fonts = MathFonts(font, device);
    int width = 0;
    for (const TMathPiece &piece : MathTextPieces(text))
        width += QFontMetrics(PieceFont(piece, font, fonts), device).horizontalAdvance(piece.Text);
    return width;
}

int MathTextWidth(QPainter &canvas, const QString &text)
{
    return MathTextWidth(canvas.font(), text, canvas.device());
}

void MathTextOut(QPainter &canvas, int x, int y, const QString &text, int orientation, Qt::Alignment align)
{
    if (text.isEmpty())
        return;
    const QPaintDevice *device = canvas.device();
    const QFont canvasFont = canvas.font();
    const TMathFonts fonts = MathFonts(canvasFont, device);

    // Reference height: halfway between the cell height and the em height, so
    // that fonts of different sizes centre on the same middle line.
    auto middle = [device](const QFont &f) { return (QFontMetrics(f, device).height() + EmPixels(f, device)) / 2; };
    const int h = middle(canvasFont);

    int start = 0;
    const Qt::Alignment horizontal = align & Qt::AlignHorizontal_Mask;
    if (horizontal & (Qt::AlignRight | Qt::AlignHCenter)) {
        const int width = MathTextWidth(canvasFont, text, device);
        start = horizontal & Qt::AlignRight ? -width : -width / 2;
    }
    const bool top = !(align & (Qt::AlignBottom | Qt::AlignBaseline));
    const bool bottom = align & Qt::AlignBottom;

    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    canvas.translate(x, y);
    if (orientation > 0)
        canvas.rotate(-90);
    else if (orientation < 0)
        canvas.rotate(90);

    // Along the rotated line the walk only ever moves in +x; the offsets of
    // the modes are across it, which the rotation turns into the right screen
    // direction for every orientation.
    int pos = start;
    for (const TMathPiece &piece : MathTextPieces(text)) {
        const QFont &font = PieceFont(piece, canvasFont, fonts);
        const QFontMetrics metrics(font, device);
        const int g = piece.Mode == mmPlain ? 0 : h - middle(font);
        int dy = 0;
        if (piece.Mode & mmSub)
            dy = top ? g + 2 : 2;
        else if (piece.Mode & mmSuper)
            dy = top ? -2 : -g - 2;
        else if (piece.Mode & mmSymbol)
            dy = top ? g : 0;
        int baseline = dy;
        if (top)
            baseline += metrics.ascent();
        else if (bottom)
            baseline -= metrics.descent();
        canvas.setFont(font);
        canvas.drawText(pos, baseline, piece.Text);
        pos += metrics.horizontalAdvance(piece.Text);
    }
    canvas.restore();
}

QString MarkupToUnicode(const QString &markup)
{
    static const QString plain = QStringLiteral("0123456789+-=()aehijklmnoprstuvx");
    static const QString lower = QStringLiteral("₀₁₂₃₄₅₆₇₈₉₊₋₌₍₎ₐₑₕᵢⱼₖₗₘₙₒₚᵣₛₜᵤᵥₓ");
    static const QString upperPlain = QStringLiteral("0123456789+-=()in");
    static const QString upper = QStringLiteral("⁰¹²³⁴⁵⁶⁷⁸⁹⁺⁻⁼⁽⁾ⁱⁿ");
    QString text;
    for (const TMathPiece &piece : MathTextPieces(markup)) {
        const bool subscript = piece.Mode & mmSub;
        const bool superscript = piece.Mode & mmSuper;
        for (const QChar c : piece.Text) {
            const QString &from = subscript ? plain : upperPlain;
            const qsizetype at = (subscript || superscript) ? from.indexOf(c) : -1;
            text += at >= 0 ? (subscript ? lower : upper).at(at) : c;
        }
    }
    return text;
}

void PlainHeadings(QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    for (QString &cell : rows.first())
        cell = MarkupToUnicode(cell);
}
