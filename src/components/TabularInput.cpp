// The grid's input: the current cell and the keyboard, the in-place editor,
// the mouse (cells, column sizing, dragging) and values dropped onto it.
#include "components/Tabulars.h"


#include <QApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include "components/ValueDrag.h"

// ---------------------------------------------------------------------------
// Current cell and keyboard

void TTabular::MakeVisible(int col, int row, bool scrollAcross)
{
    if (row >= FixedRows()) {
        if (row < FTopRow)
            SetTopRow(row);
        else if (row >= FTopRow + std::max(1, VisibleRowCount()))
            SetTopRow(row - std::max(1, VisibleRowCount()) + 1);
    }
    if (!scrollAcross)
        return;
    if (col < FLeftCol) {
        SetLeftCol(col);
    } else {
        while (FLeftCol < col && FLeftCol < horizontalScrollBar()->maximum()
               && ColumnX(col) + ColWidth(col) > viewport()->width())
            SetLeftCol(FLeftCol + 1);
    }
}

void TTabular::SetCurrentCell(int col, int row)
{
    MoveCurrent(col, row);
}

void TTabular::MoveCurrent(int col, int row, bool scrollAcross)
{
    col = std::clamp(col, 0, ColCount() - 1);
    row = std::clamp(row, FixedRows(), FRowCount - 1);
    if (EditorMode() && (col != FEditCol || row != FEditRow))
        HideEditor(true);
    const bool changed = col != FCol || row != FRow;
    if (changed) {
        viewport()->update(CellRect(FCol, FRow));
        FCol = col;
        FRow = row;
    }
    MakeVisible(FCol, FRow, scrollAcross);
    if (changed) {
        viewport()->update(CellRect(FCol, FRow));
        ChannelClick();
    }
}

void TTabular::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int page = std::max(1, VisibleRowCount());
    switch (event->key()) {
    case Qt::Key_Up: MoveCurrent(FCol, FRow - 1); return;
    case Qt::Key_Down: MoveCurrent(FCol, FRow + 1); return;
    case Qt::Key_Left: MoveCurrent(FCol - 1, FRow); return;
    case Qt::Key_Right: MoveCurrent(FCol + 1, FRow); return;
    case Qt::Key_PageUp: MoveCurrent(FCol, FRow - page); return;
    case Qt::Key_PageDown: MoveCurrent(FCol, FRow + page); return;
    case Qt::Key_Home: MoveCurrent(0, ctrl ? FixedRows() : FRow); return;
    case Qt::Key_End: MoveCurrent(ColCount() - 1, ctrl ? FRowCount - 1 : FRow); return;
    case Qt::Key_Tab:
        if (FCol + 1 < ColCount())
            MoveCurrent(FCol + 1, FRow);
        else
            MoveCurrent(0, FRow + 1);
        return;
    case Qt::Key_Backtab:
        if (FCol > 0)
            MoveCurrent(FCol - 1, FRow);
        else
            MoveCurrent(ColCount() - 1, FRow - 1);
        return;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter: ShowEditor(nullptr); return;
    case Qt::Key_Delete:
        // Deleting a cell is erasing its text.
        if (CanEdit(FCol, FRow))
            CommitEdit(FCol, FRow, QString());
        return;
    default: break;
    }
    // A key with Alt, Ctrl or Meta is a command (a shortcut, a menu), never
    // the start of typing: it must not overwrite the cell it lands on.
    const bool command = event->modifiers() & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier);
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint() && !command) {
        ShowEditor(&text);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

bool TTabular::event(QEvent *event)
{
    // Tab moves between cells instead of leaving the table.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TTabular::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(CellRect(FCol, FRow));
}

void TTabular::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update(CellRect(FCol, FRow));
}

// ---------------------------------------------------------------------------
// In-place editor

bool TTabular::CanEdit(int col, int row) const
{
    TChannel *channel = ColumnChannel(col);
    return channel && row >= FixedRows() && row < FRowCount && channel->TabularEdit();
}

bool TTabular::EditorMode() const
{
    return FEditCol >= 0;
}

void TTabular::SetEditorMode(bool on)
{
    if (on)
        ShowEditor(nullptr);
    else
        HideEditor(true);
}

void TTabular::ShowEditor(const QString *initialText)
{
    if (EditorMode() || !CanEdit(FCol, FRow))
        return;
    if (!FEditor) {
        FEditor = new QLineEdit(viewport());
        FEditor->setObjectName(QStringLiteral("TabularEditor"));
        FEditor->setFrame(false);
        FEditor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        FEditor->installEventFilter(this);
    }
    FEditor->setFont(font());
    FEditCol = FCol;
    FEditRow = FRow;
    FEditChannel = ColumnChannel(FCol);
    try {
        FEditStartText = ColumnChannel(FCol)->CellText(FRow - FixedRows());
    } catch (const EZarnError &) {
        FEditStartText.clear();
    }
    if (initialText) {
        FEditor->setText(*initialText);
        FEditor->end(false);
    } else {
        FEditor->setText(FEditStartText);
        FEditor->selectAll();
    }
    PlaceEditor();
    FEditor->show();
    FEditor->setFocus(Qt::OtherFocusReason);
}

void TTabular::PlaceEditor()
{
    if (!EditorMode() || !FEditor)
        return;
    const QRect rect = CellRect(FEditCol, FEditRow);
    if (rect.isEmpty()) {
        FEditor->move(-10000, -10000); // scrolled away; keeps its text and focus
        return;
    }
    FEditor->setGeometry(rect);
}

void TTabular::HideEditor(bool commit)
{
    if (!EditorMode())
        return;
    const int col = FEditCol, row = FEditRow;
    const QString text = FEditor->text();
    FEditCol = FEditRow = -1; // first, so that the focus change below does not come back here
    FEditChannel = nullptr;
    const bool hadFocus = FEditor->hasFocus();
    FEditor->hide();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    viewport()->update(CellRect(col, row));
    // The editor opens with the cell's display text, which is rounded to the
    // channel's decimals: storing it back unchanged would lose the digits.
    if (commit && text != FEditStartText)
        CommitEdit(col, row, text);
}

void TTabular::CommitEdit(int col, int row, const QString &text)
{
    TChannel *channel = ColumnChannel(col);
    if (!channel)
        return;
    const int index = row - FixedRows();
    const bool had = channel->HasValueAt(index);
    const double was = had ? channel->ValueAt(index) : 0;
    try {
        const double value = channel->GetStringValue(text);
        FLastEditKind = TEditKind::Typed;
        try {
            channel->SetValueAt(index, value);
        } catch (const EZarnError &) {}
    } catch (const EConvertError &) {
        // Erasing a cell, or typing no number, deletes its value.
        FLastEditKind = TEditKind::Erased;
        try {
            channel->ClearValueAt(index);
        } catch (const EZarnError &) {}
    }
    const bool has = channel->HasValueAt(index);
    FLastEditChanged = had != has || (has && channel->ValueAt(index) != was);
    ChannelClick();
    if (OnEdit)
        OnEdit(this);
}

bool TTabular::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == FEditor && EditorMode()) {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            switch (key->key()) {
            case Qt::Key_Escape: HideEditor(false); return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                HideEditor(true);
                MoveCurrent(FCol, FRow + 1);
                return true;
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                HideEditor(true);
                keyPressEvent(key);
                return true;
            default: break;
            }
        } else if (event->type() == QEvent::FocusOut) {
            HideEditor(true);
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------
// Mouse: cells, column sizing, dragging

int TTabular::ColumnBorderAt(const QPoint &pos) const
{
    if (pos.y() < 0 || pos.y() >= RowPitch())
        return -1;
    for (int col = FLeftCol; col < ColCount(); ++col) {
        const int right = ColumnX(col) + ColWidth(col);
        if (std::abs(pos.x() - right) <= 2)
            return col;
        if (right > pos.x() + 2)
            break;
    }
    return -1;
}

void TTabular::mousePressEvent(QMouseEvent *event)
{
    PressCell(event);
    if (OnMouseDown) {
        const QPoint pos = event->position().toPoint();
        OnMouseDown(this, event->button(), event->modifiers(), pos.x(), pos.y());
    }
}

void TTabular::contextMenuEvent(QContextMenuEvent *event)
{
    // A right click was the owner's with its press already. The menu key
    // asks the parents, as everywhere else in the window.
    if (event->reason() == QContextMenuEvent::Mouse && OnMouseDown)
        event->accept();
    else
        event->ignore();
}

void TTabular::PressCell(QMouseEvent *event)
{
    FDragCol = FDragRow = -1;
    FSizingCol = -1;
    if (event->button() != Qt::LeftButton)
        return;
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    FSizingCol = ColumnBorderAt(pos);
    if (FSizingCol >= 0) {
        FPressPos = pos;
        FSizingStartWidth = ColWidth(FSizingCol);
        return;
    }
    const int col = ColumnAt(pos.x()), row = RowAt(pos.y());
    const bool moved = col >= 0 && row >= FixedRows() && (col != FCol || row != FRow);
    if (moved)
        MoveCurrent(col, row);
    else
        ChannelClick();

    TChannel *channel = ColumnChannel(col);
    if (!channel)
        return;
    if (FAllowDragValue && row >= FixedRows() && channel->HasValueAt(row - FixedRows())) {
        FDragCol = col;
        FDragRow = row;
        FPressPos = pos;
    } else if (FAllowDragYChannel && row == 0 && col > 0) {
        FDragCol = col;
        FDragRow = 0;
        FPressPos = pos;
    }
}

void TTabular::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FSizingCol >= 0) {
        SetColWidth(FSizingCol, std::max(4, FSizingStartWidth + pos.x() - FPressPos.x()));
        return;
    }
    if (!(event->buttons() & Qt::LeftButton)) {
        viewport()->setCursor(ColumnBorderAt(pos) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    if (FDragCol < 0 || (pos - FPressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    const int col = FDragCol, row = FDragRow;
    FDragCol = FDragRow = -1;
    TChannel *channel = ColumnChannel(col);
    if (!channel)
        return;
    try {
        if (row >= FixedRows()) {
            const double value = channel->ValueAt(row - FixedRows());
            StartValueDrag(this, vdkValue, value, channel->GetValueUnitString(value));
        } else {
            StartValueDrag(this, vdkChannel, col, QString());
        }
    } catch (const EZarnError &) {
        // the value went away between press and move
    }
}

void TTabular::mouseReleaseEvent(QMouseEvent *event)
{
    FSizingCol = -1;
    FDragCol = FDragRow = -1;
    QAbstractScrollArea::mouseReleaseEvent(event);
}

void TTabular::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint pos = event->position().toPoint();
        if (ColumnAt(pos.x()) == FCol && RowAt(pos.y()) == FRow) {
            ShowEditor(nullptr);
            return;
        }
    }
    QAbstractScrollArea::mouseDoubleClickEvent(event);
}

bool TTabular::AcceptsValueDrop(const QObject *source, const QMimeData *mime, const QPoint &pos) const
{
    if (!FAllowDropValue || ValueDragKind(mime) != vdkValue)
        return false;
    if (source != this && !IsInStatusBar(source))
        return false;
    return CanEdit(ColumnAt(pos.x()), RowAt(pos.y()));
}

bool TTabular::DropValue(const QObject *source, const QMimeData *mime, const QPoint &pos)
{
    if (!AcceptsValueDrop(source, mime, pos))
        return false;
    const int col = ColumnAt(pos.x()), row = RowAt(pos.y());
    TChannel *channel = ColumnChannel(col);
    const int index = row - FixedRows();
    const bool had = channel->HasValueAt(index);
    const double was = had ? channel->ValueAt(index) : 0;
    try {
        channel->SetValueAt(index, ValueDragPayload().Value);
    } catch (const EZarnError &) {
        return false;
    }
    FLastEditChanged = !had || channel->ValueAt(index) != was;
    // A dropped value is a value the user entered: whoever follows edits
    // (ranges derived from the values) must hear of it too.
    FLastEditKind = TEditKind::Dropped;
    if (OnEdit)
        OnEdit(this);
    return true;
}

void TTabular::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering anywhere is fine when the payload is ours; the cell decides in
    // the move events that follow.
    if (FAllowDropValue && ValueDragKind(event->mimeData()) == vdkValue)
        event->acceptProposedAction();
    else
        QAbstractScrollArea::dragEnterEvent(event);
}

void TTabular::dragMoveEvent(QDragMoveEvent *event)
{
    if (AcceptsValueDrop(event->source(), event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTabular::dropEvent(QDropEvent *event)
{
    if (DropValue(event->source(), event->mimeData(), event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}
