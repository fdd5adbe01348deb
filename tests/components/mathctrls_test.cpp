#include "components/MathCtrls.h"
#include "drawing/MathText.h"
#include "common/Windows1252.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

QFont CanvasFont(int points)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(points);
    return font;
}

QString Latin1(const char *text)
{
    return QString::fromLatin1(text);
}

// The rows of ink in an image, as (first, last) row; (-1, -1) when blank.
std::pair<int, int> InkRows(const QImage &image)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return {first, last};
}

QRect InkRect(const QImage &image)
{
    QRect ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

QImage Blank(int w = 200, int h = 200)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

} // namespace

struct FontSizeCase
{
    int Points, Symbol, Index, IndexSymbol;
};

void PrintTo(const FontSizeCase &c, std::ostream *os)
{
    *os << c.Points << " pt";
}

class MathFontSizes : public ::testing::TestWithParam<FontSizeCase>
{};

TEST_P(MathFontSizes, FollowTheCanvasFont)
{
    const FontSizeCase c = GetParam();
    QFont canvas = CanvasFont(c.Points);
    canvas.setBold(true);
    canvas.setItalic(true);
    const TMathFonts fonts = MathFonts(canvas);
    EXPECT_EQ(fonts.Symbol.pointSize(), c.Symbol);
    EXPECT_EQ(fonts.Index.pointSize(), c.Index);
    EXPECT_EQ(fonts.IndexSymbol.pointSize(), c.IndexSymbol);
    for (const QFont *f : {&fonts.Symbol, &fonts.Index, &fonts.IndexSymbol}) {
        EXPECT_TRUE(f->bold());
        EXPECT_TRUE(f->italic());
    }
}

INSTANTIATE_TEST_SUITE_P(Points, MathFontSizes,
                         ::testing::Values(FontSizeCase{10, 11, 8, 9}, FontSizeCase{9, 9, 7, 7},
                                           FontSizeCase{14, 15, 10, 11}, FontSizeCase{12, 13, 9, 9},
                                           FontSizeCase{11, 11, 8, 9}));

TEST(MathFonts, PixelSizedFontIsTakenInPointsOnTheDevice)
{
    QImage image = Blank();
    image.setDotsPerMeterX(3780); // 96 dpi
    image.setDotsPerMeterY(3780);
    QFont canvas(QStringLiteral("DejaVu Sans"));
    canvas.setPixelSize(12); // 9 points at 96 dpi
    const TMathFonts fonts = MathFonts(canvas, &image);
    EXPECT_EQ(fonts.Symbol.pointSize(), 9);
    EXPECT_EQ(fonts.Index.pointSize(), 7);
}

TEST(SymbolPage, MapsGreekAndSigns)
{
    const struct
    {
        int Code;
        char16_t Unicode;
    } cases[] = {
        {'a', u'\u03B1'},
        {'b', u'\u03B2'},
        {'g', u'\u03B3'},
        {'d', u'\u03B4'},
        {'e', u'\u03B5'},
        {'z', u'\u03B6'},
        {'h', u'\u03B7'},
        {'q', u'\u03B8'},
        {'J', u'\u03D1'},
        {'i', u'\u03B9'},
        {'k', u'\u03BA'},
        {'l', u'\u03BB'},
        {'m', u'\u03BC'},
        {'n', u'\u03BD'},
        {'x', u'\u03BE'},
        {'o', u'\u03BF'},
        {'p', u'\u03C0'},
        {'r', u'\u03C1'},
        {'s', u'\u03C3'},
        {'V', u'\u03C2'},
        {'t', u'\u03C4'},
        {'u', u'\u03C5'},
        {'f', u'\u03C6'},
        {'j', u'\u03D5'},
        {'c', u'\u03C7'},
        {'y', u'\u03C8'},
        {'w', u'\u03C9'},
        {'A', u'\u0391'},
        {'B', u'\u0392'},
        {'G', u'\u0393'},
        {'D', u'\u0394'},
        {'E', u'\u0395'},
        {'Z', u'\u0396'},
        {'H', u'\u0397'},
        {'Q', u'\u0398'},
        {'I', u'\u0399'},
        {'K', u'\u039A'},
        {'L', u'\u039B'},
        {'M', u'\u039C'},
        {'N', u'\u039D'},
        {'X', u'\u039E'},
        {'O', u'\u039F'},
        {'P', u'\u03A0'},
        {'R', u'\u03A1'},
        {'S', u'\u03A3'},
        {'T', u'\u03A4'},
        {'U', u'\u03A5'},
        {'F', u'\u03A6'},
        {'C', u'\u03A7'},
        {'Y', u'\u03A8'},
        {'W', u'\u03A9'},
        {0xD6, u'\u221A'},
        {0xB0, u'\u00B0'},
        {0xB1, u'\u00B1'},
        {0xD3, u'\u00A9'},
        {0xB4, u'\u00D7'},
        {0xD7, u'\u22C5'},
        {0xA3, u'\u2264'},
        {0xB3, u'\u2265'},
        {0xB9, u'\u2260'},
        {0xA5, u'\u221E'},
        {0xAE, u'\u2192'},
        {0xBB, u'\u2248'},
        {0xB6, u'\u2202'},
        {0xE5, u'\u2211'},
        {0xF2, u'\u222B'},
        {'-', u'\u2212'},
        {'1', u'1'},
        {'(', u'('},
        // undefined codes and anything beyond the page stay as they are
        {0x85, u'\u0085'},
        {0xFF, u'\u00FF'},
        {0x3BB, u'\u03BB'},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SymbolToUnicode(QChar(c.Code)), QChar(c.Unicode)) << "code " << c.Code;
}

TEST(SymbolPage, EveryDefinedCodeHasAGlyphInTheSansSerifFont)
{
    const QFontMetrics metrics(CanvasFont(11));
    for (int code = 0x21; code <= 0xFE; ++code) {
        const QChar mapped = SymbolToUnicode(QChar(code));
        if (mapped.unicode() == code && (code < 0x20 || code >= 0x7F))
            continue; // undefined on the page
        EXPECT_TRUE(metrics.inFontUcs4(mapped.unicode())) << "code 0x" << std::hex << code;
    }
}

// What a text shows once the file has held it: its markup through
// Windows-1252 and back, drawn as pieces.
QString Shown(const QString &markup)
{
    QString shown;
    for (const TMathPiece &piece : MathTextPieces(markup))
        shown += piece.Text;
    return shown;
}

QString ShownAfterAFile(const QString &markup)
{
    return Shown(DecodeWindows1252(EncodeWindows1252(markup)));
}

TEST(StorableMarkup, PutsWhatWindows1252LacksIntoTheMarkupAndNamesTheRest)
{
    const struct
    {
        QString Typed, Markup, Refused;
    } cases[] = {
        {QStringLiteral("Kα Kβ → λ"), QStringLiteral("K&a K&b &\u00AE &l"), QString()},
        {QStringLiteral("ΔE ≤ 2·10³ ∞"), QStringLiteral("&DE &\u00A3 2·10³ &\u00A5"), QString()},
        // Windows-1252 as it stands, its extras and the markup among it.
        {QStringLiteral("25°C ± 2 µA, €5 – “ok”"), QStringLiteral("25°C ± 2 µA, €5 – “ok”"), QString()},
        {QStringLiteral("&l_min = 1/&Ö2, m^2"), QStringLiteral("&l_min = 1/&Ö2, m^2"), QString()},
        {QStringLiteral("x_α"), QStringLiteral("x_&a"), QString()},
        // A typed "&" already takes the next character from the Symbol page.
        {QStringLiteral("&α"), QStringLiteral("&a"), QString()},
        {QStringLiteral("&^α"), QStringLiteral("&^a"), QString()},
        // Beyond the page: named once each, in the order typed.
        {QStringLiteral("λ 中 😀 中"), QStringLiteral("&l 中 😀 中"), QStringLiteral("中😀")},
        // The Symbol page shows ⊥ only at the code of "^", which is markup.
        {QStringLiteral("a ⊥ b"), QStringLiteral("a ⊥ b"), QStringLiteral("⊥")},
        {QString(), QString(), QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        QString refused = QStringLiteral("stale");
        EXPECT_EQ(StorableMarkup(c.Typed, &refused), c.Markup);
        EXPECT_EQ(refused, c.Refused);
    }
    // After a file the text shows the characters it showed when typed: those
    // typed, where it holds no markup.
    for (const QString &typed : {QStringLiteral("Kα Kβ → λ"), QStringLiteral("ΔE ≤ 2 ∞ ∑ ∫ √"),
                                 QStringLiteral("25°C ± 2 A, €5"), QStringLiteral("&α"), QStringLiteral("x_α+1")}) {
        SCOPED_TRACE(typed.toStdString());
        QString refused;
        const QString markup = StorableMarkup(typed, &refused);
        EXPECT_TRUE(refused.isEmpty());
        EXPECT_EQ(ShownAfterAFile(markup), Shown(typed));
        if (!typed.contains(u'&') && !typed.contains(u'_')) {
            EXPECT_EQ(ShownAfterAFile(markup), typed);
        }
    }
}

TEST(StorableMarkup, EverySignOfTheSymbolPageSurvivesAFile)
{
    int expressed = 0;
    for (int code = 0x20; code <= 0xFF; ++code) {
        const QChar shown = SymbolToUnicode(QChar(code));
        if (shown.unicode() == code || HasWindows1252Byte(shown))
            continue;
        SCOPED_TRACE(QString(shown).toStdString());
        QString refused;
        const QString markup = StorableMarkup(QString(shown), &refused);
        if (code == '^') {
            EXPECT_EQ(refused, QString(shown));
            continue;
        }
        EXPECT_TRUE(refused.isEmpty());
        EXPECT_EQ(ShownAfterAFile(markup), QString(shown));
        ++expressed;
    }
    EXPECT_GT(expressed, 100);
}

TEST(SpecialChars, AreRewrittenUnlessMarkedUpAlready)
{
    const struct
    {
        QString In, Out;
    } cases[] = {
        {QString::fromUtf8("µs"), QStringLiteral("&ms")},
        {QString::fromUtf8("25°C"), QString::fromUtf8("25&°C")},
        {QString::fromUtf8("m²"), QStringLiteral("m^2")},
        {QString::fromUtf8("©"), QStringLiteral("&") + QChar(0xD3)},
        {QString::fromUtf8("±1"), QString::fromUtf8("&±1")},
        {QString::fromUtf8("&°"), QString::fromUtf8("&°")},
        {QString::fromUtf8("&µ"), QString::fromUtf8("&µ")},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SpecialCharsToMarkup(c.In), c.Out) << c.In.toStdString();
}

struct PieceCase
{
    const char *Text; // Latin-1, as the texts of the forms are
    QList<TMathPiece> Pieces;
};

void PrintTo(const PieceCase &c, std::ostream *os)
{
    *os << '"' << c.Text << '"';
}

class MathPieces : public ::testing::TestWithParam<PieceCase>
{};

TEST_P(MathPieces, EndRunsWhereTheMarkupSays)
{
    EXPECT_EQ(MathTextPieces(Latin1(GetParam().Text)), GetParam().Pieces);
}

QString U(char16_t c)
{
    return QString(QChar(c));
}
QString S(const char *text)
{
    return QString::fromLatin1(text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, MathPieces,
    ::testing::Values(PieceCase{"&l_min", {{U(u'\u03BB'), mmSymbol}, {S("m"), mmSub}, {S("i"), mmSub}, {S("n"), mmSub}}},
                      PieceCase{"1/&\xD6&l_K",
                                {{S("1/"), mmPlain}, {U(u'\u221A'), mmSymbol}, {U(u'\u03BB'), mmSymbol}, {S("K"), mmSub}}},
                      PieceCase{"m^2/s", {{S("m"), mmPlain}, {S("2"), mmSuper}, {S("/s"), mmPlain}}},
                      PieceCase{"x_(a+b)c",
                                {{S("x"), mmPlain},
                                 {S("("), mmSub},
                                 {S("a"), mmSub},
                                 {S("+"), mmSub},
                                 {S("b"), mmSub},
                                 {S(")"), mmSub},
                                 {S("c"), mmSub}}},
                      PieceCase{"x_a)b", {{S("x"), mmPlain}, {S("a"), mmSub}, {S(")b"), mmPlain}}},
                      PieceCase{"U_0 = 5", {{S("U"), mmPlain}, {S("0"), mmSub}, {S(" = 5"), mmPlain}}},
                      PieceCase{"U_0=5", {{S("U"), mmPlain}, {S("0"), mmSub}, {S("=5"), mmPlain}}},
                      PieceCase{"x_(a=b", {{S("x"), mmPlain}, {S("("), mmSub}, {S("a"), mmSub}, {S("=b"), mmPlain}}},
                      PieceCase{"a^bc^d", {{S("a"), mmPlain}, {S("b"), mmSuper}, {S("c"), mmSuper}, {S("d"), mmPlain}}},
                      PieceCase{"a^b_c", {{S("a"), mmPlain}, {S("b"), mmSuper}, {S("c"), mmSub}}},
                      PieceCase{"E_&a", {{S("E"), mmPlain}, {U(u'\u03B1'), mmSymbol | mmSub}}},
                      PieceCase{"25\xB0"
                                "C",
                                {{S("25"), mmPlain}, {U(u'\u00B0'), mmSymbol}, {S("C"), mmPlain}}},
                      PieceCase{"\xB5m", {{U(u'\u03BC'), mmSymbol}, {S("m"), mmPlain}}},
                      PieceCase{"m\xB2", {{S("m"), mmPlain}, {S("2"), mmSuper}}},
                      PieceCase{"\xB1", {{U(u'\u00B1'), mmSymbol}}}, PieceCase{"\xA9", {{U(u'\u00A9'), mmSymbol}}},
                      PieceCase{"a&", {{S("a"), mmPlain}}}, PieceCase{"a^", {{S("a"), mmPlain}}},
                      PieceCase{"a_", {{S("a"), mmPlain}}}, PieceCase{"", {}}));

TEST(MathWidth, IsTheSumOfThePiecesInTheirFonts)
{
    const QFont canvas = CanvasFont(10);
    const TMathFonts fonts = MathFonts(canvas);
    const QFontMetrics plain(canvas), symbol(fonts.Symbol), index(fonts.Index), indexSymbol(fonts.IndexSymbol);
    const QString lambda = U(u'\u03BB');
    EXPECT_EQ(MathTextWidth(canvas, S("&l_min")), symbol.horizontalAdvance(lambda) + index.horizontalAdvance(u'm')
                                                      + index.horizontalAdvance(u'i') + index.horizontalAdvance(u'n'));
    EXPECT_EQ(MathTextWidth(canvas, S("m^2/s")),
              plain.horizontalAdvance(S("m")) + index.horizontalAdvance(u'2') + plain.horizontalAdvance(S("/s")));
    EXPECT_EQ(MathTextWidth(canvas, S("E_&a")),
              plain.horizontalAdvance(S("E")) + indexSymbol.horizontalAdvance(U(u'\u03B1')));
    EXPECT_EQ(MathTextWidth(canvas, S("U / kV")), plain.horizontalAdvance(S("U / kV")));
    EXPECT_EQ(MathTextWidth(canvas, QString()), 0);
    EXPECT_EQ(MathTextWidth(canvas, S("&^_")), 0);
}

TEST(MathWidth, PainterAndDeviceMeasureAlike)
{
    QImage image = Blank();
    QPainter painter(&image);
    painter.setFont(CanvasFont(14));
    EXPECT_EQ(MathTextWidth(painter, S("1/&\xD6&l_K")), MathTextWidth(CanvasFont(14), S("1/&\xD6&l_K"), &image));
    EXPECT_GT(MathTextWidth(painter, S("1/&\xD6&l_K")), 0);
}

TEST(MathDraw, EmptyAndDanglingMarkupDrawNothing)
{
    for (const char *text : {"", "&", "^", "_", "^_&"}) {
        QImage image = Blank();
        QPainter painter(&image);
        painter.setFont(CanvasFont(12));
        MathTextOut(painter, 10, 10, S(text));
        painter.end();
        EXPECT_EQ(InkRows(image).first, -1) << text;
    }
}

TEST(MathDraw, SuperscriptSitsHigherThanSubscript)
{
    for (Qt::Alignment vertical : {Qt::AlignTop, Qt::AlignBottom, Qt::AlignBaseline}) {
        auto indexRows = [&](const char *text) {
            QImage image = Blank();
            QPainter painter(&image);
            painter.setFont(CanvasFont(20));
            painter.setPen(Qt::black);
            MathTextOut(painter, 10, 100, S(text), moHorizontal, Qt::AlignLeft | vertical);
            painter.end();
            // only the index column: right of the "x"
            const int x = 10 + QFontMetrics(CanvasFont(20), &image).horizontalAdvance(u'x');
            return InkRows(image.copy(x, 0, 100, 200));
        };
        const auto super = indexRows("x^2");
        const auto sub = indexRows("x_2");
        EXPECT_LT(super.first, sub.first);
        EXPECT_LT(super.second, sub.second);
    }
}

TEST(MathDraw, VerticalAlignmentPutsTopOrBottomAtY)
{
    const QFont canvas = CanvasFont(20);
    const struct
    {
        Qt::Alignment Align;
        bool InkBelowY;
    } cases[] = {{Qt::AlignTop, true}, {Qt::AlignBottom, false}};
    for (const auto &c : cases) {
        QImage image = Blank();
        QPainter painter(&image);
        painter.setFont(canvas);
        painter.setPen(Qt::black);
        MathTextOut(painter, 10, 100, S("Hx"), moHorizontal, Qt::AlignLeft | c.Align);
        painter.end();
        const auto rows = InkRows(image);
        if (c.InkBelowY)
            EXPECT_GE(rows.first, 100);
        else
            EXPECT_LT(rows.second, 100);
    }
}

TEST(MathDraw, HorizontalAlignmentShiftsAlongTheText)
{
    const QFont canvas = CanvasFont(16);
    const QString text = S("&l_min");
    const int width = MathTextWidth(canvas, text);
    // The ink's extent along the text direction, for left and right alignment
    // at the same point: right alignment ends where left alignment starts.
    for (int orientation : {moHorizontal, moUp, moDown}) {
        QRect ink[2];
        int i = 0;
        for (Qt::Alignment h : {Qt::AlignLeft, Qt::AlignRight}) {
            QImage image = Blank(400, 400);
            QPainter painter(&image);
            painter.setFont(canvas);
            painter.setPen(Qt::black);
            MathTextOut(painter, 200, 200, text, orientation, h | Qt::AlignTop);
            painter.end();
            ink[i++] = InkRect(image);
        }
        ASSERT_FALSE(ink[0].isEmpty());
        ASSERT_FALSE(ink[1].isEmpty());
        if (orientation == moHorizontal) {
            EXPECT_GE(ink[0].left(), 199);
            EXPECT_LE(ink[1].right(), 201);
            EXPECT_NEAR(ink[0].left() - ink[1].left(), width, 4);
            EXPECT_GE(ink[0].top(), 199); // below the line: top alignment
        } else if (orientation == moUp) {
            EXPECT_LE(ink[0].bottom(), 201); // runs upward from y
            EXPECT_GE(ink[1].top(), 199);
            EXPECT_NEAR(ink[1].bottom() - ink[0].bottom(), width, 4);
            EXPECT_GE(ink[0].left(), 199); // top of the letters faces left, text body right of x
        } else {
            EXPECT_GE(ink[0].top(), 199); // runs downward from y
            EXPECT_LE(ink[1].bottom(), 201);
            EXPECT_NEAR(ink[0].top() - ink[1].top(), width, 4);
            EXPECT_LE(ink[0].right(), 201);
        }
    }
}

TEST(MathDraw, RestoresThePainter)
{
    QImage image = Blank();
    QPainter painter(&image);
    const QFont canvas = CanvasFont(11);
    painter.setFont(canvas);
    painter.setBackgroundMode(Qt::OpaqueMode);
    const QTransform before = painter.transform();
    MathTextOut(painter, 50, 50, S("&l_K^2"), moUp, Qt::AlignHCenter | Qt::AlignBottom);
    EXPECT_EQ(painter.font(), canvas);
    EXPECT_EQ(painter.backgroundMode(), Qt::OpaqueMode);
    EXPECT_EQ(painter.transform(), before);
}

TEST(MathLabel, AutoSizeFollowsCaptionAndFont)
{
    TMathLabel label;
    label.resize(10, 17);
    label.SetCaption(S("&l_K"));
    EXPECT_EQ(label.width(), MathTextWidth(label.font(), S("&l_K")));
    EXPECT_EQ(label.height(), 17);

    QFont big = label.font();
    big.setPointSize(24);
    label.setFont(big);
    EXPECT_EQ(label.width(), MathTextWidth(big, S("&l_K")));

    label.SetAutoSize(false);
    label.SetCaption(S("a much longer caption"));
    EXPECT_EQ(label.width(), MathTextWidth(big, S("&l_K")));
    label.SetAutoSize(true);
    EXPECT_EQ(label.width(), MathTextWidth(big, S("a much longer caption")));
}

TEST(MathLabel, PaintsColorUnlessTransparent)
{
    QWidget parent;
    parent.setAutoFillBackground(true);
    QPalette palette = parent.palette();
    palette.setColor(QPalette::Window, Qt::blue);
    parent.setPalette(palette);
    auto *label = new TMathLabel(S("E / keV"), &parent);
    label->resize(label->width(), 30);
    label->SetColor(Qt::yellow);
    parent.resize(300, 50);

    QImage opaque = parent.grab().toImage();
    EXPECT_EQ(QColor(opaque.pixel(label->width() - 1, 28)), QColor(Qt::yellow));
    label->SetTransparent(true);
    QImage through = parent.grab().toImage();
    EXPECT_EQ(QColor(through.pixel(label->width() - 1, 28)), QColor(Qt::blue));
    // the caption itself is drawn in both cases
    EXPECT_FALSE(InkRect(opaque.copy(0, 0, label->width(), 30)).isEmpty());
}
