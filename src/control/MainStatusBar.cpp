#include "control/MainStatusBar.h"

#include "components/MathCtrls.h"
#include "drawing/MathText.h"
#include "displays/StatusValue.h"
#include "components/ValueDrag.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

TMainStatusBar::TMainStatusBar(QWidget *parent) : QStatusBar(parent)
{
    setObjectName(QStringLiteral("StatusBar"));
    setSizeGripEnabled(false);
    setFixedHeight(19);
    setMouseTracking(true);
}

QString TMainStatusBar::PanelText(int panel) const
{
    return panel == 0 || panel == 1 ? FTexts[panel] : QString();
}

void TMainStatusBar::SetPanelText(int panel, const QString &text)
{
    if ((panel != 0 && panel != 1) || FTexts[panel] == text)
        return;
    FTexts[panel] = text;
    // The panels are drawn, not labels: assistive technology reads them here.
    if (panel == 0)
        setAccessibleName(MarkupToUnicode(text));
    else
        setAccessibleDescription(MarkupToUnicode(text));
    if (panel == 1)
        StatusBarResize();
    update();
    emit PanelTextChanged(panel, text);
}

void TMainStatusBar::SetWarning(bool on)
{
    if (FWarning == on)
        return;
    FWarning = on;
    update();
}

void TMainStatusBar::StatusBarResize()
{
    // Panel 1 keeps exactly the room of its text; panel 0 gets the rest.
    const int textWidth = MathTextWidth(font(), FTexts[1], this);
    FPanel0Width = std::max(0, width() - textWidth - (3 * height()) / 2);
}

void TMainStatusBar::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    StatusBarResize();
}

void TMainStatusBar::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    canvas.fillRect(rect(), palette().window());
    const QRect panels[2] = {QRect(0, 0, FPanel0Width, height()),
                             QRect(FPanel0Width + 2, 0, std::max(0, width() - FPanel0Width - 2), height())};
    const int fontHeight = QFontMetrics(font(), this).height();
    for (int i = 0; i < 2; ++i) {
        const QRect &r = panels[i];
        canvas.setPen(palette().color(QPalette::Mid));
        canvas.drawRect(r.adjusted(0, 1, -1, -1));
        canvas.save();
        canvas.setClipRect(r.adjusted(1, 1, -1, -1));
        canvas.setFont(font());
        canvas.setPen(i == 1 && FWarning ? QColor(Qt::red) : palette().color(QPalette::WindowText));
        MathTextOut(canvas, r.left() + TextIndent, (r.top() + r.bottom() + 1 - fontHeight) / 2, FTexts[i]);
        canvas.restore();
    }
}

bool TMainStatusBar::ValueAt(QPoint position, double *value, QString *text) const
{
    if (position.x() >= FPanel0Width)
        return false;
    const int index = MarkupIndexAt(font(), FTexts[0], position.x() - TextIndent, this);
    const TStatusValue found = StatusValueAt(FTexts[0], index);
    if (!found.Found)
        return false;
    if (value)
        *value = found.Value;
    if (text)
        *text = found.Text;
    return true;
}

void TMainStatusBar::mouseMoveEvent(QMouseEvent *event)
{
    FOverValue = ValueAt(event->position().toPoint(), &FValue, &FValueText);
    if (FOverValue)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
    QStatusBar::mouseMoveEvent(event);
}

void TMainStatusBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && FOverValue) {
        StartValueDrag(this, vdkValue, FValue, FValueText);
        return;
    }
    QStatusBar::mousePressEvent(event);
}

void TMainStatusBar::leaveEvent(QEvent *event)
{
    FOverValue = false;
    unsetCursor();
    QStatusBar::leaveEvent(event);
}
