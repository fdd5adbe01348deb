// The border lines between the panels of a diagram: drawn, and dragged as
// splitters that move their neighbours.
#include "components/Scales.h"


#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------
// TBorderLine
// ---------------------------------------------------------------------------

namespace {

// The live line shown while a splitter is dragged.
class TBorderTrackLine : public QWidget
{
public:
    explicit TBorderTrackLine(QWidget *parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("BorderLineTrack"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Dark enough to show over white plots and grey panels alike.
        QPainter(this).fillRect(rect(), QColor(64, 64, 64));
    }
};

struct TSplit
{
    TBorderLine *Bar;
    QWidget *Before;
    QWidget *After;
    int Position;
};

} // namespace

TBorderLine::TBorderLine(QWidget *parent) : QWidget(parent)
{
    resize(FSize, height());
    ApplyCursor();
}

void TBorderLine::SetGrip(bool on)
{
    if (on == FGrip)
        return;
    FGrip = on;
    update();
}

TBorderLine::~TBorderLine()
{
    delete FLine;
}

void TBorderLine::ApplyCursor()
{
    if (!FMouseEnabled)
        unsetCursor();
    else
        setCursor(Vertical() ? Qt::SplitHCursor : Qt::SplitVCursor);
}

void TBorderLine::SetKind(TBorderKind kind)
{
    FKind = kind;
    ApplyCursor();
    if (Vertical())
        resize(FSize, height());
    else
        resize(width(), FSize);
    update();
}

void TBorderLine::SetSize(int size)
{
    size = std::max(1, size);
    if (size == FSize)
        return;
    FSize = size;
    SetKind(FKind);
}

void TBorderLine::SetMargin(int margin)
{
    FMargin = std::max(0, margin);
}

void TBorderLine::SetMouseEnabled(bool on)
{
    FMouseEnabled = on;
    ApplyCursor();
}

void TBorderLine::SetColor(const QColor &color)
{
    if (color != FColor) {
        FColor = color;
        update();
    }
}

void TBorderLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), FColor.isValid() ? FColor : palette().color(QPalette::Window));
    const int middle = FSize / 2;
    if (Vertical()) {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(middle - 1, 0, middle - 1, height() - 1);
        painter.setPen(Qt::white);
        painter.drawLine(middle, 0, middle, height() - 1);
    } else {
        painter.setPen(QColor(0x80, 0x80, 0x80));
        painter.drawLine(0, middle - 1, width() - 1, middle - 1);
        painter.setPen(Qt::white);
        painter.drawLine(0, middle, width() - 1, middle);
    }
    if (!FGrip)
        return;
    // A grip in the middle shows that the bar can be taken and moved.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const int length = Vertical() ? height() : width();
    const int dots = 5, pitch = 6;
    const int first = length / 2 - (dots - 1) * pitch / 2;
    for (int k = 0; k < dots; ++k) {
        const int along = first + k * pitch;
        const QPointF centre = Vertical() ? QPointF(middle, along) : QPointF(along, middle);
        painter.setBrush(QColor(0x60, 0x60, 0x60));
        painter.drawEllipse(centre, 1.6, 1.6);
    }
}

void TBorderLine::FindNeighbours(QWidget **before, QWidget **after) const
{
    *before = *after = nullptr;
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const QRect own = geometry();
    const int ownStart = Vertical() ? own.left() : own.top();
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget == this || widget == FLine || widget->isHidden() || widget->isWindow()
            || qobject_cast<TBorderLine *>(widget))
            continue;
        const QRect r = widget->geometry();
        // Only the controls beside the bar, sharing its extent across the axis.
        const bool beside = Vertical() ? r.top() < own.bottom() + 1 && own.top() < r.bottom() + 1
                                       : r.left() < own.right() + 1 && own.left() < r.right() + 1;
        if (!beside)
            continue;
        const int start = Vertical() ? r.left() : r.top();
        const int extent = Vertical() ? r.width() : r.height();
        auto startOf = [&](QWidget *w) { return Vertical() ? w->geometry().left() : w->geometry().top(); };
        // A control squeezed to nothing right in front of the bar still
        // counts as before it, so that the bar can bring it back.
        const bool isBefore = start < ownStart || (start == ownStart && extent == 0);
        if (isBefore && (!*before || start > startOf(*before)))
            *before = widget;
        else if (start > ownStart && (!*after || start < startOf(*after)))
            *after = widget;
    }
}

QWidget *TBorderLine::Before() const
{
    QWidget *before, *after;
    FindNeighbours(&before, &after);
    return before;
}

QWidget *TBorderLine::After() const
{
    QWidget *before, *after;
    FindNeighbours(&before, &after);
    return after;
}

int TBorderLine::AlongAxis(const QPoint &pos) const
{
    return Vertical() ? pos.x() : pos.y();
}

void TBorderLine::PlaceLine(int offset)
{
    if (!FLine)
        return;
    const QRect own = geometry();
    if (Vertical())
        FLine->setGeometry(own.left() + offset - 1, own.top(), 3, own.height());
    else
        FLine->setGeometry(own.left(), own.top() + offset - 1, own.width(), 3);
}

void TBorderLine::mousePressEvent(QMouseEvent *event)
{
    QWidget *before, *after;
    FindNeighbours(&before, &after);
    if (event->button() != Qt::LeftButton || !FMouseEnabled || !before || !after || FLine) {
        QWidget::mousePressEvent(event);
        return;
    }
    FLine = new TBorderTrackLine(parentWidget());
    PlaceLine(FSize / 2);
    FLine->raise();
    FLine->show();
    event->accept();
}

void TBorderLine::mouseMoveEvent(QMouseEvent *event)
{
    if (!FLine) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    PlaceLine(AlongAxis(event->position().toPoint()));
}

void TBorderLine::mouseReleaseEvent(QMouseEvent *event)
{
    if (!FLine || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    delete FLine;
    FLine = nullptr;
    const int start = Vertical() ? x() : y();
    MoveTo(start + AlongAxis(event->position().toPoint()) - FSize / 2);
    if (OnMoved)
        OnMoved(Vertical() ? x() : y());
}

void TBorderLine::MoveTo(int position)
{
    QWidget *parent = parentWidget();
    if (!parent)
        return;
    const bool vertical = Vertical();
    auto startOf = [vertical](const QWidget *w) { return vertical ? w->x() : w->y(); };
    auto endOf = [vertical](const QWidget *w) { return vertical ? w->x() + w->width() : w->y() + w->height(); };

    // Every bar of the same kind that has both neighbours, in order.
    std::vector<TSplit> splits;
    for (QObject *child : parent->children()) {
        auto *bar = qobject_cast<TBorderLine *>(child);
        if (!bar || bar->isHidden() || bar->FKind != FKind)
            continue;
        TSplit split{bar, nullptr, nullptr, startOf(bar)};
        bar->FindNeighbours(&split.Before, &split.After);
        if (split.Before && split.After)
            splits.push_back(split);
    }
    std::sort(splits.begin(), splits.end(), [](const TSplit &a, const TSplit &b) { return a.Position < b.Position; });
    const auto self = std::find_if(splits.begin(), splits.end(), [this](const TSplit &s) { return s.Bar == this; });
    if (self == splits.end())
        return;
    const size_t index = static_cast<size_t>(self - splits.begin());

    // Room for the bars before and after this one between the margins.
    const int client = vertical ? parent->width() : parent->height();
    int before = 0, after = 0;
    for (size_t k = 0; k < splits.size(); ++k) {
        if (k < index)
            before += splits[k].Bar->FSize;
        else if (k > index)
            after += splits[k].Bar->FSize;
    }
    const int lowest = FMargin + before;
    const int highest = std::max(lowest, client - FMargin - after - FSize);
    splits[index].Position = std::clamp(position, lowest, highest);
    // Push the other bars so that none overlaps.
    for (size_t k = index; k-- > 0;)
        splits[k].Position = std::min(splits[k].Position, splits[k + 1].Position - splits[k].Bar->FSize);
    for (size_t k = index + 1; k < splits.size(); ++k)
        splits[k].Position = std::max(splits[k].Position, splits[k - 1].Position + splits[k - 1].Bar->FSize);

    auto place = [&](QWidget *w, int start, int end) {
        const int extent = std::max(0, end - start);
        QRect r = w->geometry();
        if (vertical)
            r = QRect(start, r.top(), extent, r.height());
        else
            r = QRect(r.left(), start, r.width(), extent);
        w->setGeometry(r);
        // Under a layout the geometry is the layout's; the extent is what
        // the bar decides.
        if (parentWidget()->layout()) {
            if (vertical)
                w->setFixedWidth(extent);
            else
                w->setFixedHeight(extent);
        }
    };

    parent->setUpdatesEnabled(false);
    // A control that lies between two bars fills the room between them; any
    // other control after a bar keeps its far end and so takes the rest.
    std::vector<int> farEnds;
    for (const TSplit &s : splits)
        farEnds.push_back(endOf(s.After));
    for (size_t k = 0; k < splits.size(); ++k) {
        TSplit &s = splits[k];
        if (vertical)
            s.Bar->move(s.Position, s.Bar->y());
        else
            s.Bar->move(s.Bar->x(), s.Position);
        place(s.Before, startOf(s.Before), s.Position);
        const int behind = s.Position + s.Bar->FSize;
        const bool between = k + 1 < splits.size() && splits[k + 1].Before == s.After;
        if (between)
            place(s.After, behind, splits[k + 1].Position);
        else if (!parent->layout())
            place(s.After, behind, std::max(farEnds[k], behind));
        else if (vertical)
            s.After->move(behind, s.After->y());
        else
            s.After->move(s.After->x(), behind);
    }
    parent->setUpdatesEnabled(true);
}
