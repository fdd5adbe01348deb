#include "ValueDrag.h"

#include <QDrag>
#include <QMimeData>
#include <QStatusBar>
#include <QWidget>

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

}  // namespace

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
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool IsInStatusBar(const QObject *source)
{
    for (const QObject *o = source; o; o = o->parent())
        if (qobject_cast<const QStatusBar *>(o))
            return true;
    return false;
}
