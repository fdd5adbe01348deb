#include "components/ValueDrag.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetrics>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QWidget>

#include "components/MathCtrls.h"

namespace {

TValueDragPayload &Payload()
{
    static TValueDragPayload payload;
    return payload;
}

const QString &KindMimeType()
{
    static const QString type = QStringLiteral("application/x-zarn-drag-kind");
    return type;
}

// What follows the mouse: the dragged value with its unit, like a label
// picked up from the cell; a dragged channel shows a column.
QPixmap DragPicture(const QWidget *source, TValueDragKind kind, const QString &text)
{
    const QFont font = source ? source->font() : QApplication::font();
    const QFontMetrics metrics(font);
    const QString shown = kind == vdkValue ? text : QString();
    const int width = shown.isEmpty() ? metrics.height() : MathTextWidth(font, shown) + 8;
    const int height = metrics.height() + (kind == vdkValue ? 4 : metrics.height());
    QPixmap picture(width + 1, height + 1);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    const QPalette palette = source ? source->palette() : QApplication::palette();
    painter.setPen(palette.color(QPalette::ToolTipText));
    painter.setBrush(palette.color(QPalette::ToolTipBase));
    painter.drawRect(0, 0, width, height);
    painter.setFont(font);
    if (!shown.isEmpty())
        MathTextOut(painter, 4, 2, shown, moHorizontal, Qt::AlignLeft | Qt::AlignTop);
    else
        painter.drawLine(0, metrics.height() / 2, width, metrics.height() / 2);
    return picture;
}

} // namespace

const TValueDragPayload &ValueDragPayload()
{
    return Payload();
}

void SetValueDragPayload(double value, const QString &text)
{
    Payload() = {value, text};
}

QMimeData *NewValueMimeData(TValueDragKind kind, const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    data->setData(KindMimeType(), QByteArray::number(int(kind)));
    return data;
}

TValueDragKind ValueDragKind(const QMimeData *data)
{
    if (!data || !data->hasFormat(KindMimeType()))
        return vdkNone;
    bool ok = false;
    const int kind = data->data(KindMimeType()).toInt(&ok);
    if (!ok || (kind != vdkValue && kind != vdkChannel))
        return vdkNone;
    return TValueDragKind(kind);
}

Qt::DropAction StartValueDrag(QWidget *source, TValueDragKind kind, double value, const QString &text)
{
    SetValueDragPayload(value, text);
    auto *drag = new QDrag(source);
    drag->setMimeData(NewValueMimeData(kind, text));
    drag->setPixmap(DragPicture(source, kind, text));
    drag->setHotSpot(QPoint(-12, -12)); // beside the pointer, not under it
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool IsInStatusBar(const QObject *source)
{
    for (const QObject *o = source; o; o = o->parent())
        if (qobject_cast<const QStatusBar *>(o))
            return true;
    return false;
}
