#include "components/TabularAccessible.h"

#include "channels/Channels.h"
#include "drawing/MathText.h"
#include "components/Tabulars.h"
#include "common/ZarnErrors.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QScrollBar>

namespace {

class TTabularAccessible;

// One cell; row 0 is the header row, rows 1 .. are the values.
class TTabularCell final : public QAccessibleInterface, public QAccessibleTableCellInterface
{
public:
    TTabularCell(TTabular *tabular, TTabularAccessible *table, int row, int col)
        : FTabular(tabular), FTable(table), FRow(row), FCol(col)
    {}

    bool isValid() const override;
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return FTabular ? FTabular->window()->windowHandle() : nullptr; }
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name && t != QAccessible::Value)
            return {};
        return Text();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect cell = FTabular->CellRect(FCol, FRow);
        if (cell.isNull())
            return {};
        return QRect(FTabular->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    }
    QAccessible::Role role() const override { return FRow == 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid())
            return s;
        s.focusable = FRow > 0;
        s.focused = FRow > 0 && FTabular->hasFocus() && FTabular->Row() == FRow && FTabular->Col() == FCol;
        s.selected = s.focused;
        const QRect cell = FTabular->CellRect(FCol, FRow);
        s.invisible = cell.isNull() || !FTabular->viewport()->rect().intersects(cell);
        s.offscreen = s.invisible;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface *>(this) : nullptr;
    }

    bool isSelected() const override { return state().selected; }
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return FCol; }
    int rowIndex() const override { return FRow - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface *table() const override;

private:
    QString Text() const
    {
        if (!isValid())
            return {};
        if (FCol >= FTabular->Channels().Count())
            return {};
        const TChannel *channel = FTabular->Channels().Items(FCol);
        try {
            return FRow == 0 ? MarkupToUnicode(channel->SymbolUnit()) : channel->CellText(FRow - FTabular->FixedRows());
        } catch (const EZarnError &) {
            return {};
        }
    }

    QPointer<TTabular> FTabular;
    TTabularAccessible *FTable;
    int FRow;
    int FCol;
};

class TTabularAccessible final : public QAccessibleWidget, public QAccessibleTableInterface
{
public:
    explicit TTabularAccessible(TTabular *tabular) : QAccessibleWidget(tabular, QAccessible::Table) {}
    ~TTabularAccessible() override { ForgetCells(); }

    TTabular *Tabular() const { return static_cast<TTabular *>(widget()); }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    // The cells are the children, row by row: first the header row.
    int childCount() const override { return (rowCount() + 1) * columnCount(); }
    QAccessibleInterface *child(int index) const override
    {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount())
            return nullptr;
        return Cell(index / columns, index % columns);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child || child->parent() != this)
            return -1;
        const auto *cell = const_cast<QAccessibleInterface *>(child)->tableCellInterface();
        if (!cell)
            return -1;
        return (cell->rowIndex() + 1) * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        TTabular *t = Tabular();
        const QPoint at = t->viewport()->mapFromGlobal(QPoint(x, y));
        const int col = t->ColumnAt(at.x());
        const int row = t->RowAt(at.y());
        if (col < 0 || row < 0)
            return nullptr;
        return Cell(row, col);
    }
    QAccessibleInterface *focusChild() const override
    {
        TTabular *t = Tabular();
        return t->hasFocus() ? Cell(t->Row(), t->Col()) : nullptr;
    }

    QAccessibleInterface *caption() const override { return nullptr; }
    QAccessibleInterface *summary() const override { return nullptr; }
    QAccessibleInterface *cellAt(int row, int column) const override { return Cell(row + 1, column); }
    int selectedCellCount() const override { return Tabular()->hasFocus() ? 1 : 0; }
    QList<QAccessibleInterface *> selectedCells() const override
    {
        if (QAccessibleInterface *cell = focusChild())
            return {cell};
        return {};
    }
    QString columnDescription(int column) const override
    {
        QAccessibleInterface *header = Cell(0, column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    int columnCount() const override { return Tabular()->Channels().Count(); }
    int rowCount() const override { return std::max(0, Tabular()->RowCount() - Tabular()->FixedRows()); }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent *) override { ForgetCells(); }

    // Row 0 is the header row.
    QAccessibleInterface *Cell(int row, int col) const
    {
        if (row < 0 || col < 0 || row > rowCount() || col >= columnCount())
            return nullptr;
        const quint64 key = (quint64(row) << 32) | quint32(col);
        auto found = FCells.constFind(key);
        if (found != FCells.constEnd())
            return QAccessible::accessibleInterface(found.value());
        auto *cell = new TTabularCell(Tabular(), const_cast<TTabularAccessible *>(this), row, col);
        const QAccessible::Id id = QAccessible::registerAccessibleInterface(cell);
        FCells.insert(key, id);
        return cell;
    }

private:
    void ForgetCells()
    {
        for (const QAccessible::Id id : std::as_const(FCells))
            QAccessible::deleteAccessibleInterface(id);
        FCells.clear();
    }

    mutable QHash<quint64, QAccessible::Id> FCells;
};

bool TTabularCell::isValid() const
{
    if (!FTabular)
        return false;
    return FRow >= 0 && FCol >= 0 && FRow < FTabular->RowCount() && FCol < FTabular->Channels().Count();
}

QAccessibleInterface *TTabularCell::parent() const
{
    return FTable;
}

QAccessibleInterface *TTabularCell::table() const
{
    return FTable;
}

QList<QAccessibleInterface *> TTabularCell::columnHeaderCells() const
{
    if (QAccessibleInterface *header = FTable->Cell(0, FCol))
        return {header};
    return {};
}

QAccessibleInterface *TabularFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("TTabular") && object && object->isWidgetType())
        return new TTabularAccessible(static_cast<TTabular *>(object));
    return nullptr;
}

} // namespace

void InstallTabularAccessible()
{
    static const bool installed = [] {
        QAccessible::installFactory(TabularFactory);
        return true;
    }();
    (void)installed;
}

void NotifyTabularAccessible(TTabular *tabular)
{
    if (!QAccessible::isActive() || !tabular)
        return;
    QAccessibleTableModelChangeEvent event(tabular, QAccessibleTableModelChangeEvent::ModelReset);
    QAccessible::updateAccessibility(&event);
}
