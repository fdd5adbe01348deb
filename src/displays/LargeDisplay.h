#pragma once
// The large display: a tool window that repeats the main window's status
// line (the diagram's live values and evaluation results) in type as large
// as the window allows, so that it can be read from across a classroom. A
// number shown in it can be dragged into the table or the diagram exactly as
// from the main window's status bar.
//
// The main window creates it at start-up with itself as owner and passes it
// every new status text with SetDisplayText.
#include "displays/DisplayForm.h"

#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QStatusBar;

// Cell height (a multiple of 4) of the text in a drawing area of
// width x height pixels: it starts at what the height allows and shrinks in
// proportion to the excess width until `textWidth` (the width of the text at
// a cell height) leaves 5 pixels free on each side, or the height is 5 or
// less. 0 when the area is too small to draw anything.
int LargeDisplayTextHeight(int width, int height, const std::function<int(int)> &textWidth);

// The platform's sans-serif face sized so that its cell (ascent plus
// descent) is `cellHeight` pixels high, or the largest that stays below.
QFont CellHeightFont(int cellHeight);

// The cell height below which the large display is no longer large: the
// default size gives the texts it must show at least this much.
constexpr int LargeDisplayReadableCell = 16;

// The window size that shows the widest of `texts` at a cell height of at
// least LargeDisplayReadableCell: 423 x 111, widened as far as the texts need
// but no wider than `screenWidth`.
QSize LargeDisplayDefaultSize(const QStringList &texts, int screenWidth);

class TLargeDisplayForm : public TDisplayForm
{
    Q_OBJECT
public:
    explicit TLargeDisplayForm(QWidget *owner = nullptr);

    // Stores a changed text and, when the window is visible, draws it at
    // once; an equal text changes nothing.
    void SetDisplayText(const QString &text);
    const QString &DisplayText() const { return FText; }

    // The drawing surface, filling the window.
    QStatusBar *StatusBar() const { return FStatusBar; }

    // The last drawing: the off-screen bitmap with the framed text (in the
    // screen's pixel density), and the cell height of its font (0 when
    // nothing was drawn).
    const QImage &Bitmap() const { return FBitmap; }
    int TextHeight() const { return FTextHeight; }

    // The value under a point of the status bar, as the mouse finds it.
    bool ValueUnderMouse(QPoint position, double *value = nullptr, QString *text = nullptr) const;

private:
    friend class TLargeDisplayBar;
    void StatusBarDrawPanel(QPainter &canvas);
    void StatusBarMouseMove(QPoint position);
    void StatusBarMouseDown(Qt::MouseButton button);

    QStatusBar *FStatusBar = nullptr;
    QString FText;
    QImage FBitmap;
    QFont FFont;
    int FTextHeight = 0;
    int FTextCentreX = 0;
    bool FOverValue = false;
    double FValue = 0;
    QString FValueText;
};
