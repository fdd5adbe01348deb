#include "components/Tabulars.h"

#include "components/TabularAccessible.h"
#include "channels/TableText.h"

#include <QClipboard>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QTimer>

#include <array>

#include "components/MathCtrls.h"
#include "common/NumberText.h"

namespace {

// The font's em height in pixels on the screen, what the grid's sizes are
// measured in.
int FontPixels(const QFont &font)
{
    return std::max(1, QFontInfo(font).pixelSize());
}

// Restores the arrow cursor on every path out of a long operation.
class TBusyCursor
{
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor &) = delete;
    TBusyCursor &operator=(const TBusyCursor &) = delete;
};

constexpr int TextInset = 5; // right edge of a cell text from the cell's right
constexpr int TextTop = 2;   // top of a cell text below the cell's top

} // namespace

TTabular::TTabular(QWidget *parent) : QAbstractScrollArea(parent), FChannels(std::make_unique<TChannels>(false))
{
    setObjectName(QStringLiteral("Tabular"));
    InstallTabularAccessible();
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    // Every paint fills what it repaints, so Qt need not erase first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    FDefaultColWidth = 5 * FontPixels(font());
    FRowHeight = FontPixels(font()) * 5 / 4 + 2;
    FChannels->OnChange = [this](TObject *, TChangedFlag kind) { ChannelsChanged(kind); };
    FColWidths.assign(1, FDefaultColWidth);
    FShownCounts.assign(1, 0);
    UpdateScrollBars();
}

TTabular::~TTabular()
{
    // The channels outlive the table; stop hearing from them first.
    FChannels->OnChange = nullptr;
    FChannels->Clear();
}

// ---------------------------------------------------------------------------
// Properties

void TTabular::SetChannelColor(bool on)
{
    if (on == FChannelColor)
        return;
    FChannelColor = on;
    viewport()->update(0, 0, viewport()->width(), RowPitch());
}

void TTabular::SetAllowDropValue(bool on)
{
    FAllowDropValue = on;
}

void TTabular::SetDefaultColWidth(int width)
{
    FitNow();
    width = std::max(width, 1);
    if (width == FDefaultColWidth)
        return;
    FDefaultColWidth = width;
    std::fill(FColWidths.begin(), FColWidths.end(), width);
    // Back at the default width a header may be wider than its column.
    FitLater();
    UpdateScrollBars();
    viewport()->update();
    PlaceEditor();
}

void TTabular::SetDefaultRowHeight(int height)
{
    height = std::max(height, 1);
    if (height == FRowHeight)
        return;
    FRowHeight = height;
    UpdateScrollBars();
    viewport()->update();
    PlaceEditor();
}

int TTabular::ColCount() const
{
    return std::max(1, FChannels->Count());
}

int TTabular::ColWidth(int col) const
{
    FitNow();
    if (col < 0 || col >= int(FColWidths.size()))
        return FDefaultColWidth;
    return FColWidths[size_t(col)];
}

void TTabular::SetColWidth(int col, int width)
{
    FitNow();
    if (col < 0 || col >= int(FColWidths.size()))
        return;
    width = std::max(width, 1);
    if (FColWidths[size_t(col)] == width)
        return;
    FColWidths[size_t(col)] = width;
    UpdateScrollBars();
    viewport()->update();
    PlaceEditor();
}

int TTabular::VisibleRowCount() const
{
    return std::max(0, viewport()->height() / RowPitch() - 1);
}

int TTabular::MaxTopRow() const
{
    return std::max(FixedRows(), FRowCount - std::max(1, VisibleRowCount()));
}

void TTabular::SetTopRow(int row)
{
    verticalScrollBar()->setValue(std::clamp(row, FixedRows(), MaxTopRow()) - FixedRows());
}

void TTabular::SetLeftCol(int col)
{
    FitNow();
    horizontalScrollBar()->setValue(col);
}

void TTabular::UpdateScrollBars()
{
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, MaxTopRow() - FixedRows());
    v->setPageStep(std::max(1, VisibleRowCount()));
    v->setSingleStep(1);
    FTopRow = v->value() + FixedRows();
    // The columns' part follows with the fit that is due.
    if (FFitDue)
        return;

    // The last left column that still shows the last column whole.
    int maxLeft = ColCount() - 1;
    for (int width = ColWidth(maxLeft) + 1; maxLeft > 0; --maxLeft) {
        width += ColWidth(maxLeft - 1) + 1;
        if (width > viewport()->width())
            break;
    }
    QScrollBar *h = horizontalScrollBar();
    h->setRange(0, std::max(0, maxLeft));
    h->setPageStep(1);
    h->setSingleStep(1);
    FLeftCol = h->value();
}

void TTabular::scrollContentsBy(int dx, int dy)
{
    FTopRow = verticalScrollBar()->value() + FixedRows();
    FLeftCol = horizontalScrollBar()->value();
    if (dx != 0) {
        viewport()->update();
    } else if (dy != 0) {
        // Only the value rows move; the header stays. Qt repaints just the
        // rows that come into view.
        const QRect body(0, RowPitch(), viewport()->width(), viewport()->height() - RowPitch());
        viewport()->scroll(0, dy * RowPitch(), body);
    }
    PlaceEditor();
}

void TTabular::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    PlaceEditor();
}

// ---------------------------------------------------------------------------
// Geometry

int TTabular::ColumnX(int col) const
{
    if (col < FLeftCol || col >= ColCount())
        return -1;
    int x = 0;
    for (int c = FLeftCol; c < col; ++c)
        x += ColWidth(c) + 1;
    return x;
}

QRect TTabular::CellRect(int col, int row) const
{
    const int x = ColumnX(col);
    if (x < 0 || row < 0 || row >= FRowCount || (row >= FixedRows() && row < FTopRow))
        return {};
    const int y = row < FixedRows() ? row * RowPitch() : (FixedRows() + row - FTopRow) * RowPitch();
    return {x, y, ColWidth(col), FRowHeight};
}

int TTabular::ColumnAt(int x) const
{
    if (x < 0)
        return -1;
    int right = 0;
    for (int c = FLeftCol; c < ColCount(); ++c) {
        right += ColWidth(c) + 1;
        if (x < right)
            return c;
    }
    return -1;
}

int TTabular::RowAt(int y) const
{
    if (y < 0)
        return -1;
    const int pitchIndex = y / RowPitch();
    const int row = pitchIndex < FixedRows() ? pitchIndex : FTopRow + pitchIndex - FixedRows();
    return row < FRowCount ? row : -1;
}

TChannel *TTabular::ColumnChannel(int col) const
{
    if (col < 0 || col >= FChannels->Count())
        return nullptr;
    return FChannels->Items(col);
}

// ---------------------------------------------------------------------------
// Following the channels

void TTabular::ChannelsChanged(TChangedFlag kind)
{
    if (kind < chgFormat || kind > chgAppended)
        return;
    if (kind == chgFormat || kind == chgText) {
        const size_t columns = size_t(ColCount());
        FColWidths.resize(columns, FDefaultColWidth);
        FShownCounts.resize(columns, 0);
        FitLater();
        if (EditorMode() && ColumnChannel(FEditCol) != FEditChannel)
            HideEditor(false);
    }

    // Two empty rows below the data, where the user can type new values.
    const int m = FChannels->MaxCount();
    FRowCount = m + FixedRows() + 2;
    if (FEditRow >= FRowCount)
        HideEditor(false);
    FCol = std::min(FCol, ColCount() - 1);
    FRow = std::clamp(FRow, FixedRows(), FRowCount - 1);
    UpdateScrollBars();

    if (FAutoScroll) {
        // Follow the end by one row per value while the view is at the end,
        // and leave the view alone once the user has scrolled elsewhere.
        const int v = viewport()->height() / RowPitch();
        const int t = m - v + 2;
        if (t == FTopRow + 1)
            SetTopRow(t);
    }

    if (kind == chgAppended) {
        DrawAppended();
    } else {
        RefreshLayout();
        ChannelClick();
    }
    NotifyTabularAccessible(this);
}

void TTabular::FitLater()
{
    FFitDue = true;
    if (FFitQueued)
        return;
    FFitQueued = true;
    QTimer::singleShot(0, this, [this] {
        FFitQueued = false;
        FitNow();
    });
}

void TTabular::FitNow() const
{
    // Widths are read through const accessors; the fit that is due belongs
    // to them as a value computed on demand.
    if (FFitDue)
        const_cast<TTabular *>(this)->FitColWidths();
}

void TTabular::DrawAppended()
{
    bool clickCurrent = false;
    for (int c = 0; c < FChannels->Count(); ++c) {
        TChannel *channel = FChannels->Items(c);
        int &shown = FShownCounts[size_t(c)];
        const int count = channel->Count();
        if (count < shown) {
            // Fewer values than drawn: only a bulk change does that, redraw the column.
            viewport()->update(ColumnX(c), 0, ColWidth(c), viewport()->height());
        }
        for (int p = shown; p < count; ++p) {
            const QRect rect = CellRect(c, p + 1);
            if (!rect.isEmpty())
                viewport()->update(rect);
            if (p + 1 == FRow && (c == 0 || c == FCol))
                clickCurrent = true;
        }
        shown = count;
    }
    if (clickCurrent)
        ChannelClick();
}

void TTabular::RefreshLayout()
{
    FRowHeight = FontPixels(font()) * 5 / 4 + 2;
    for (int c = 0; c < FChannels->Count() && c < int(FShownCounts.size()); ++c)
        FShownCounts[size_t(c)] = FChannels->Items(c)->Count();
    UpdateScrollBars();
    viewport()->update();
    PlaceEditor();
}

void TTabular::ChannelClick()
{
    if (!OnChannelClick)
        return;
    if (TChannel *channel = ColumnChannel(FCol))
        OnChannelClick(channel, FRow - 1);
}

void TTabular::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        if (FEditor)
            FEditor->setFont(font());
        // Every header is measured anew in the new font, and its column
        // widened to it.
        FHeaderWidths.assign(FHeaderWidths.size(), THeaderWidth{});
        FitLater();
        RefreshLayout();
    }
}

// ---------------------------------------------------------------------------
// Commands

void TTabular::SelectCell(TChannel *channel, int index, bool scrollAcross)
{
    int col = 0;
    if (channel) {
        col = FChannels->IndexOf(channel);
        if (col < 0)
            return;
    }
    const int row = index + FixedRows();
    if (index < 0 || row >= FRowCount)
        return;
    setFocus(Qt::OtherFocusReason);
    MoveCurrent(col, row, scrollAcross);
}

void TTabular::FitColWidths()
{
    FFitDue = false;
    FHeaderWidths.resize(FColWidths.size());
    for (int c = 0; c < FChannels->Count() && c < int(FColWidths.size()); ++c) {
        const int needed = HeaderWidth(c) + FDefaultColWidth / 10;
        if (FColWidths[size_t(c)] < needed)
            FColWidths[size_t(c)] = needed;
    }
    UpdateScrollBars();
    viewport()->update();
}

int TTabular::HeaderWidth(int col)
{
    THeaderWidth &header = FHeaderWidths[size_t(col)];
    QString text = FChannels->Items(col)->SymbolUnit();
    if (header.Width < 0 || header.Text != text) {
        header.Width = MathTextWidth(font(), text);
        header.Text = std::move(text);
    }
    return header.Width;
}

QString TTabular::AsText(QChar systemSeparator) const
{
    QList<TChannel *> columns;
    for (int c = 0; c < FChannels->Count(); ++c)
        columns << FChannels->Items(c);
    return TableText(columns, systemSeparator);
}

QString TTabular::AsText() const
{
    const QString separator = QLocale::system().decimalPoint();
    return AsText(separator.isEmpty() ? QChar(u'.') : separator.at(0));
}

void TTabular::CopyAsText()
{
    TBusyCursor busy;
    QGuiApplication::clipboard()->setText(AsText());
}

int TTabular::PrintPitch(const QPainter &canvas)
{
    return QFontMetrics(canvas.font(), canvas.device()).horizontalAdvance(QStringLiteral("MMM.MMMMMMM"));
}

void TTabular::PrintPage(QPainter &canvas, int first, int pageNumberX, int pageNumber, const QString &title,
                         int lineHeight, int rows) const
{
    QList<int> columns;
    for (int k = 0; k < FChannels->Count(); ++k)
        columns << k;
    PrintPage(canvas, first, pageNumberX, pageNumber, title, lineHeight, rows, columns, PrintPitch(canvas));
}

namespace {

// The cells of a printed row as one run of glyphs: a long table has
// thousands of short numbers, and laying each out as text of its own costs
// more than the rest of the printout. The glyphs of the characters numbers
// are made of are laid out once; a cell with any other character (or one
// the font draws with a glyph of another font) is drawn as text instead.
class TCellGlyphs
{
public:
    explicit TCellGlyphs(QPainter &canvas) : FCanvas(canvas) {}

    // Places `text` right-aligned at x on the baseline; false when it has to
    // be drawn as text.
    bool Add(const QString &text, int right, int baseline)
    {
        qreal width = 0;
        const qsizetype start = FIndexes.size();
        for (const QChar c : text) {
            const TGlyph *glyph = Glyph(c);
            if (!glyph) {
                FIndexes.resize(start);
                FPositions.resize(start);
                return false;
            }
            FIndexes << glyph->Index;
            FPositions << QPointF(width, baseline);
            width += glyph->Advance;
        }
        for (qsizetype i = start; i < FPositions.size(); ++i)
            FPositions[i].rx() += right - width;
        return true;
    }
    // Draws the glyphs placed since the last call.
    void Draw()
    {
        if (FIndexes.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(FFont);
        run.setGlyphIndexes(FIndexes);
        run.setPositions(FPositions);
        FCanvas.drawGlyphRun(QPointF(0, 0), run);
        FIndexes.clear();
        FPositions.clear();
    }

private:
    struct TGlyph
    {
        quint32 Index = 0;
        qreal Advance = 0;
        bool Valid = false;
    };
    const TGlyph *Glyph(QChar c)
    {
        const char16_t code = c.unicode();
        if (code >= 128)
            return nullptr;
        TGlyph &glyph = FGlyphs[code];
        if (!FLaidOut[code]) {
            FLaidOut[code] = true;
            QTextLayout layout(QString(c), FCanvas.font(), FCanvas.device());
            layout.beginLayout();
            const QTextLine line = layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            if (line.isValid() && runs.size() == 1 && runs[0].glyphIndexes().size() == 1
                && (!FFont.isValid() || runs[0].rawFont() == FFont)) {
                FFont = runs[0].rawFont();
                glyph.Index = runs[0].glyphIndexes()[0];
                glyph.Advance = line.horizontalAdvance();
                glyph.Valid = true;
            }
        }
        return glyph.Valid ? &glyph : nullptr;
    }

    QPainter &FCanvas;
    QRawFont FFont;
    std::array<TGlyph, 128> FGlyphs{};
    std::array<bool, 128> FLaidOut{};
    QList<quint32> FIndexes;
    QList<QPointF> FPositions;
};

} // namespace

void TTabular::PrintPage(QPainter &canvas, int first, int pageNumberX, int pageNumber, const QString &title,
                         int lineHeight, int rows, const QList<int> &columns, int pitch) const
{
    canvas.save();
    const QFontMetrics metrics(canvas.font(), canvas.device());
    const int ascent = metrics.ascent();
    canvas.drawText(0, ascent, title);
    if (pageNumber > 0) {
        const QString number = QString::number(pageNumber);
        canvas.drawText(pageNumberX - metrics.horizontalAdvance(number), ascent, number);
    }
    QList<const TChannel *> channels;
    for (int index : columns)
        if (index >= 0 && index < FChannels->Count())
            channels << FChannels->Items(index);
    for (qsizetype k = 1; k <= channels.size(); ++k)
        MathTextOut(canvas, int(k) * pitch, lineHeight * 3 / 2, channels[k - 1]->SymbolUnit(), moHorizontal,
                    Qt::AlignRight | Qt::AlignTop);
    const int y0 = 3 * lineHeight;
    TCellGlyphs glyphs(canvas);
    for (int p = first; p < first + rows; ++p) {
        const int baseline = (p - first) * lineHeight + y0 + ascent;
        for (qsizetype k = 1; k <= channels.size(); ++k) {
            QString text;
            try {
                text = channels[k - 1]->CellText(p);
            } catch (const EZarnError &) {}
            if (!text.isEmpty() && !glyphs.Add(text, int(k) * pitch, baseline))
                canvas.drawText(int(k) * pitch - metrics.horizontalAdvance(text), baseline, text);
        }
        glyphs.Draw();
    }
    canvas.restore();
}

// ---------------------------------------------------------------------------
// Painting

void TTabular::paintEvent(QPaintEvent *event)
{
    FitNow();
    QPainter painter(viewport());
    const QRegion &region = event->region();
    const QRect bounds = event->rect();
    const QPalette &pal = palette();
    painter.fillRect(bounds, pal.color(QPalette::Base));

    const int lastCol = ColCount() - 1;
    const bool focused = hasFocus() && !EditorMode();
    for (int row = 0; row < FRowCount; ++row) {
        if (row == FixedRows())
            row = std::max(row, FTopRow);
        const QRect first = CellRect(FLeftCol, row);
        if (first.isEmpty())
            continue;
        if (first.top() > bounds.bottom())
            break;
        if (first.bottom() + 1 < bounds.top())
            continue;
        for (int col = FLeftCol; col <= lastCol; ++col) {
            const QRect rect = CellRect(col, row);
            if (rect.left() > bounds.right())
                break;
            // the cell with its grid line to the right and below
            if (!region.intersects(rect.adjusted(0, 0, 1, 1)))
                continue;
            painter.save();
            DrawCell(painter, col, row, rect, focused && col == FCol && row == FRow);
            painter.restore();
        }
    }

    // The fixed lines: around the header cells only, none between values.
    const int right = ColumnX(lastCol) + ColWidth(lastCol);
    painter.setPen(pal.color(QPalette::Dark));
    painter.drawLine(0, FRowHeight, right, FRowHeight);
    for (int col = FLeftCol; col <= lastCol; ++col) {
        const int x = ColumnX(col) + ColWidth(col);
        if (x > bounds.right() + 1)
            break;
        painter.drawLine(x, 0, x, FRowHeight);
    }
}

void TTabular::DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool focused)
{
    const QPalette &pal = palette();
    const bool header = row < FixedRows();
    painter.setFont(font());
    painter.fillRect(rect, pal.color(header ? QPalette::Button : QPalette::Base));
    painter.setClipRect(rect);
    if (TChannel *channel = ColumnChannel(col)) {
        try {
            const int right = rect.x() + rect.width() - TextInset;
            const int top = rect.y() + TextTop;
            if (header) {
                painter.setPen(FChannelColor ? channel->Pen().color() : pal.color(QPalette::ButtonText));
                MathTextOut(painter, right, top, channel->SymbolUnit(), moHorizontal, Qt::AlignRight | Qt::AlignTop);
            } else {
                const QString text = channel->CellText(row - FixedRows());
                if (!text.isEmpty()) {
                    // Aligned by the painter, so that the text is shaped once.
                    painter.setPen(pal.color(QPalette::Text));
                    painter.drawText(QRect(rect.x(), top, right - rect.x(), rect.height()),
                                     Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip, text);
                }
            }
        } catch (const EZarnError &) {
            // a cell that cannot be drawn stays blank
        }
    }
    if (focused) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect;
        option.backgroundColor = pal.color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}
