#pragma once
// The measurement table: one column per channel, one row per measurement
// position under a header row with each channel's symbol and unit in formula
// markup. It follows its channels live: during a scan every new value draws
// only its own cell, and the view follows the end of the table while the user
// keeps it there.
//
// The grid paints itself (a scroll area) rather than sitting on an item view,
// because an item view relayouts and repaints everything whenever a row is
// added, which is what happens with nearly every reading.
#include <QAbstractScrollArea>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "channels/Channels.h"

class QLineEdit;
class QMimeData;
class QPainter;

class TTabular : public QAbstractScrollArea, public TObject
{
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(TTabular *Sender)>;
    using TChannelClickEvent = std::function<void(TChannel *Channel, int Index)>;
    // X and Y in the coordinates of ColumnAt and RowAt.
    using TMouseEvent =
        std::function<void(TTabular *Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y)>;

    explicit TTabular(QWidget *parent = nullptr);
    ~TTabular() override;

    // The channels shown, column by column; the list does not own them. Adding,
    // removing or reordering channels there rebuilds the columns.
    TChannels &Channels() { return *FChannels; }
    const TChannels &Channels() const { return *FChannels; }

    // Header texts in the colour of the channel's pen.
    bool ChannelColor() const { return FChannelColor; }
    void SetChannelColor(bool on);
    // Follow new rows at the end of the table (only while the view is there).
    bool AutoScroll() const { return FAutoScroll; }
    void SetAutoScroll(bool on) { FAutoScroll = on; }
    bool AllowDragValue() const { return FAllowDragValue; }
    void SetAllowDragValue(bool on) { FAllowDragValue = on; }
    bool AllowDropValue() const { return FAllowDropValue; }
    void SetAllowDropValue(bool on);
    bool AllowDragYChannel() const { return FAllowDragYChannel; }
    void SetAllowDragYChannel(bool on) { FAllowDragYChannel = on; }

    // Grid geometry. The default column width starts as 5 font heights; the
    // row height is recomputed from the font at every layout refresh.
    int DefaultColWidth() const { return FDefaultColWidth; }
    void SetDefaultColWidth(int width);
    int DefaultRowHeight() const { return FRowHeight; }
    void SetDefaultRowHeight(int height);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int ColCount() const;
    int RowCount() const { return FRowCount; }
    int FixedRows() const { return 1; }
    // The first scrolled (non-fixed) row and column in view.
    int TopRow() const { return FTopRow; }
    void SetTopRow(int row);
    int LeftCol() const { return FLeftCol; }
    void SetLeftCol(int col);
    // Fully visible rows below the header.
    int VisibleRowCount() const;

    // The current cell (the one the user is on).
    int Col() const { return FCol; }
    int Row() const { return FRow; }
    void SetCurrentCell(int col, int row);

    // Cell under a viewport point; -1 outside the cells.
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    // The viewport rectangle of a cell (empty when it is scrolled away).
    QRect CellRect(int col, int row) const;

    // Focuses the table and moves to the channel's column (column 0 for none)
    // at row index + 1; a channel not shown or an index beyond the rows is
    // ignored. With `scrollAcross` false the table scrolls only up or down to
    // the row and keeps its columns where they are (a point picked in the
    // diagram must not push the x column out of sight).
    void SelectCell(TChannel *channel, int index, bool scrollAcross = true);

    // Widens every column to its header text plus a tenth of the default
    // column width; columns never shrink here. Changes of the channels fit
    // the columns once the batch they belong to is over: when the event loop
    // comes round, or earlier when the table is drawn or asked about its
    // columns. A header text is measured again only when it or the font
    // changed.
    void FitColWidths();

    // The whole table as tab-separated text: a header line with the symbols
    // and units, then one line per position, every line ending in CR LF. When
    // the system's decimal separator differs from the program's, the program's
    // separator is replaced by the system's throughout.
    QString AsText(QChar systemSeparator) const;
    QString AsText() const;
    // AsText onto the clipboard.
    void CopyAsText();

    // Prints positions first ... first + rows - 1 onto any painter: title at
    // the top left, the page number (when > 0) right-aligned at pageNumberX,
    // the header at 1.5 line heights, values from 3 line heights down.
    void PrintPage(QPainter &canvas, int first, int pageNumberX, int pageNumber, const QString &title, int lineHeight,
                   int rows) const;
    // The same for some of the columns: the channels at `columns` (indices
    // into Channels) side by side in that order, the n-th (from 1) with its
    // right edge at n * pitch.
    void PrintPage(QPainter &canvas, int first, int pageNumberX, int pageNumber, const QString &title, int lineHeight,
                   int rows, const QList<int> &columns, int pitch) const;
    // The column pitch of printed pages in the painter's font: the width of
    // "MMM.MMMMMMM".
    static int PrintPitch(const QPainter &canvas);

    // The drop rules for the value drag payload: a value (not a channel) from
    // this table or from a status bar, onto a value row of a column whose
    // channel may be edited. DropValue stores the payload's number there.
    bool AcceptsValueDrop(const QObject *source, const QMimeData *mime, const QPoint &pos) const;
    bool DropValue(const QObject *source, const QMimeData *mime, const QPoint &pos);

    // The in-place editor. Closing it commits the text the user typed.
    bool EditorMode() const;
    void SetEditorMode(bool on);

    // Called after the user committed a cell edit.
    TNotifyEvent OnEdit;
    // What the last edit that OnEdit told of was: a value typed, a cell
    // erased (or typed over with no number), a value dropped.
    enum class TEditKind { Typed, Erased, Dropped };
    TEditKind LastEditKind() const { return FLastEditKind; }
    // Whether that edit changed the cell (erasing an empty cell does not).
    bool LastEditChanged() const { return FLastEditChanged; }
    // The current cell changed or got new content, or the user clicked into
    // the table: the column's channel and the position (row - 1).
    TChannelClickEvent OnChannelClick;
    // Every mouse button pressed on the table, after the table's own handling
    // (the owner's context menu finds the column under the mouse with it).
    // While it is set, a right click belongs to it: the context-menu request
    // that the window system sends for the same click (after the press, or
    // after the release on some systems) stops at the table instead of
    // opening a parent's menu a second time.
    TMouseEvent OnMouseDown;

protected:
    // Draws one cell; the paint handler calls it for every cell that the
    // region to repaint touches.
    virtual void DrawCell(QPainter &painter, int col, int row, const QRect &rect, bool focused);

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ChannelsChanged(TChangedFlag kind);
    // A fit of the column widths is due; it runs at the latest when the
    // event loop comes round.
    void FitLater();
    // Runs a fit that is due now (the widths are about to be read or set).
    void FitNow() const;
    int HeaderWidth(int col);
    void RefreshLayout();
    void UpdateScrollBars();
    void DrawAppended();
    void ChannelClick();
    TChannel *ColumnChannel(int col) const;
    int MaxTopRow() const;
    int RowPitch() const { return FRowHeight + 1; }
    int ColumnX(int col) const;
    void MakeVisible(int col, int row, bool scrollAcross = true);
    void MoveCurrent(int col, int row, bool scrollAcross = true);
    bool CanEdit(int col, int row) const;
    void ShowEditor(const QString *initialText);
    void HideEditor(bool commit);
    void CommitEdit(int col, int row, const QString &text);
    void PlaceEditor();
    int ColumnBorderAt(const QPoint &pos) const;
    void PressCell(QMouseEvent *event);

    std::unique_ptr<TChannels> FChannels;
    std::vector<int> FColWidths;
    // Per column, how many of its channel's positions have been drawn, so
    // that an appended value draws only the cells that are new. Kept here
    // rather than in the channel, so that two tables may show one channel.
    std::vector<int> FShownCounts;
    // Per column, the header text last measured and its width in the font.
    struct THeaderWidth
    {
        QString Text;
        int Width = -1; // -1: not measured in this font
    };
    std::vector<THeaderWidth> FHeaderWidths;
    bool FFitDue = false;
    bool FFitQueued = false;
    int FDefaultColWidth = 64;
    int FRowHeight = 17;
    int FRowCount = 3;
    int FTopRow = 1;
    int FLeftCol = 0;
    int FCol = 0;
    int FRow = 1;
    bool FChannelColor = false;
    bool FAutoScroll = false;
    bool FAllowDragValue = true;
    bool FAllowDropValue = true;
    TEditKind FLastEditKind = TEditKind::Typed;
    bool FLastEditChanged = false;
    bool FAllowDragYChannel = false;

    QLineEdit *FEditor = nullptr;
    int FEditCol = -1, FEditRow = -1;
    // The channel the editor was opened on. When its column shows another
    // channel by now, the text typed is dropped rather than stored there.
    const TChannel *FEditChannel = nullptr;
    QString FEditStartText;

    // Mouse: a pending drag (starts once the mouse has moved far enough) and
    // column sizing on the header's borders.
    QPoint FPressPos;
    int FDragCol = -1, FDragRow = -1;
    int FSizingCol = -1;
    int FSizingStartWidth = 0;
};
