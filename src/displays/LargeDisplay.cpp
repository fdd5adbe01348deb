#include "displays/LargeDisplay.h"

#include "components/MathCtrls.h"
#include "drawing/MathText.h"
#include "displays/StatusValue.h"
#include "components/ValueDrag.h"

#include <QDragMoveEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The bitmap keeps this distance from every edge of the status bar.
constexpr int Margin = 20;
// The text keeps this distance from the bitmap's left and right edges.
constexpr int TextSpace = 5;

} // namespace

// The drawing surface: a status bar (so that drop targets that take values
// from status bars take them from here as well) whose one panel is painted
// by the form.
class TLargeDisplayBar : public QStatusBar
{
public:
    explicit TLargeDisplayBar(TLargeDisplayForm *form) : QStatusBar(form), FForm(form)
    {
        setObjectName(QStringLiteral("StatusBar"));
        setSizeGripEnabled(false);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMouseTracking(true);
        setAcceptDrops(true);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter canvas(this);
        FForm->StatusBarDrawPanel(canvas);
    }
    void mouseMoveEvent(QMouseEvent *event) override { FForm->StatusBarMouseMove(event->position().toPoint()); }
    void mousePressEvent(QMouseEvent *event) override
    {
        FForm->StatusBarMouseMove(event->position().toPoint());
        FForm->StatusBarMouseDown(event->button());
    }
    // A drag out of this bar is accepted over the bar itself, so that it
    // does not show the forbidden cursor before it has left the window.
    void dragEnterEvent(QDragEnterEvent *event) override { StatusBarDragOver(event); }
    void dragMoveEvent(QDragMoveEvent *event) override { StatusBarDragOver(event); }
    void dropEvent(QDropEvent *event) override { event->ignore(); }

private:
    void StatusBarDragOver(QDragMoveEvent *event)
    {
        if (event->source() == this)
            event->acceptProposedAction();
        else
            event->ignore();
    }

    TLargeDisplayForm *FForm;
};

int LargeDisplayTextHeight(int width, int height, const std::function<int(int)> &textWidth)
{
    if (height <= 10 || width <= 10)
        return 0;
    const int room = width - 2 * TextSpace;
    int cell = ((height - 6) / 4) * 4;
    while (cell > 5) {
        const int textW = textWidth(cell);
        if (textW <= room)
            break;
        cell = (((room * cell) / textW) / 4) * 4;
    }
    // A text too long for any readable size is drawn at the smallest cell
    // rather than at no size at all.
    return std::max(cell, 4);
}

QFont CellHeightFont(int cellHeight)
{
    QFont font = DisplayFont(cellHeight);
    const int cell = QFontMetrics(font).height();
    if (cell <= cellHeight)
        return font;
    int pixels = std::max(1, cellHeight * cellHeight / cell);
    font.setPixelSize(pixels);
    while (pixels > 1 && QFontMetrics(font).height() > cellHeight)
        font.setPixelSize(--pixels);
    while (QFontMetrics(DisplayFont(pixels + 1)).height() <= cellHeight)
        font.setPixelSize(++pixels);
    return font;
}

QSize LargeDisplayDefaultSize(const QStringList &texts, int screenWidth)
{
    constexpr int baseWidth = 423, height = 111;
    // The drawing shrinks the type in steps of 4 from the height's cell: the
    // room for one step more keeps the rounding from falling below.
    const int cell = LargeDisplayReadableCell + 4;
    int textWidth = 0;
    for (const QString &text : texts)
        textWidth = std::max(textWidth, MathTextWidth(CellHeightFont(cell), text));
    const int width = textWidth + 2 * TextSpace + 2 * Margin + 2;
    return {std::max(baseWidth, std::min(width, screenWidth)), height};
}

TLargeDisplayForm::TLargeDisplayForm(QWidget *owner) : TDisplayForm(owner, {})
{
    setObjectName(QStringLiteral("LargeDisplayForm"));
    resize(423, 111);
    FStatusBar = new TLargeDisplayBar(this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FStatusBar);
}

void TLargeDisplayForm::SetDisplayText(const QString &text)
{
    if (text == FText)
        return;
    FText = text;
    // The text is drawn, not a label: assistive technology reads it here.
    FStatusBar->setAccessibleName(MarkupToUnicode(text));
    if (isVisible())
        FStatusBar->repaint();
}

void TLargeDisplayForm::StatusBarDrawPanel(QPainter &canvas)
{
    const int W = FStatusBar->width() - 2 * Margin;
    const int H = FStatusBar->height() - 2 * Margin;
    if (H <= 10 || W <= 10) {
        FTextHeight = 0;
        return;
    }
    // The bitmap has the screen's pixel density, so that the large type
    // stays sharp on high-density screens; it is drawn in window units.
    const qreal ratio = FStatusBar->devicePixelRatioF();
    if (FBitmap.deviceIndependentSize() != QSizeF(W, H) || FBitmap.devicePixelRatio() != ratio) {
        FBitmap = QImage(QSize(qRound(W * ratio), qRound(H * ratio)), QImage::Format_RGB32);
        FBitmap.setDevicePixelRatio(ratio);
    }
    QPainter bitmap(&FBitmap);
    bitmap.setPen(QPen(Qt::black, 1));
    bitmap.setBrush(Qt::white);
    bitmap.drawRect(0, 0, W - 1, H - 1);

    const QString &text = FText;
    const QPaintDevice *device = &FBitmap;
    FTextHeight =
        LargeDisplayTextHeight(W, H, [&](int cell) { return MathTextWidth(CellHeightFont(cell), text, device); });
    FFont = CellHeightFont(FTextHeight);
    FTextCentreX = W / 2;
    bitmap.setFont(FFont);
    MathTextOut(bitmap, W / 2, H / 2 - FTextHeight / 2, FText, moHorizontal, Qt::AlignHCenter | Qt::AlignTop);
    bitmap.setBrush(Qt::NoBrush);
    bitmap.drawRect(0, 0, W - 1, H - 1);
    bitmap.end();
    canvas.drawImage(Margin, Margin, FBitmap);
}

bool TLargeDisplayForm::ValueUnderMouse(QPoint position, double *value, QString *text) const
{
    if (FTextHeight <= 0 || FText.isEmpty())
        return false;
    const int width = MathTextWidth(FFont, FText, &FBitmap);
    const int x = position.x() - Margin - (FTextCentreX - width / 2);
    const TStatusValue found = StatusValueAt(FText, MarkupIndexAt(FFont, FText, x, &FBitmap));
    if (!found.Found)
        return false;
    if (value)
        *value = found.Value;
    if (text)
        *text = found.Text;
    return true;
}

void TLargeDisplayForm::StatusBarMouseMove(QPoint position)
{
    FOverValue = ValueUnderMouse(position, &FValue, &FValueText);
    if (FOverValue)
        FStatusBar->setCursor(Qt::OpenHandCursor);
    else
        FStatusBar->unsetCursor();
}

void TLargeDisplayForm::StatusBarMouseDown(Qt::MouseButton button)
{
    if (button != Qt::LeftButton || !FOverValue)
        return;
    StartValueDrag(FStatusBar, vdkValue, FValue, FValueText);
}
