#pragma once
// The value drag payload: one process-wide pair of a number and its text with
// unit. Whoever starts dragging a value (a status bar panel, a table cell)
// fills it; a drop target (a table cell, the diagram) reads the number.
//
// The drag itself is an ordinary Qt drag whose mime data carry the text (so
// that other programs get something sensible) plus a marker of our own that
// says which kind of payload travels, so that targets can tell a value from a
// dragged channel header or from foreign text.
#include <QString>
#include <Qt>

class QMimeData;
class QObject;
class QWidget;

enum TValueDragKind {
    vdkNone,    // no payload of ours
    vdkValue,   // a value; the number is the value (program cursor 101)
    vdkChannel, // a table header: the number is the column index (cursor 104)
};

struct TValueDragPayload
{
    double Value = 0;
    QString Text; // the value-and-unit text, empty for a channel
};

// The process-wide payload.
const TValueDragPayload &ValueDragPayload();
void SetValueDragPayload(double value, const QString &text);

// Mime data of a drag of this kind; the text is the payload's text.
QMimeData *NewValueMimeData(TValueDragKind kind, const QString &text);
// The kind of payload that mime data carry (vdkNone for anything not ours).
TValueDragKind ValueDragKind(const QMimeData *data);

// Fills the payload and runs a drag from `source` (it returns when the drop
// is done or abandoned). The caller decides when the mouse has moved far
// enough.
Qt::DropAction StartValueDrag(QWidget *source, TValueDragKind kind, double value, const QString &text);

// Whether a drag source is a status bar or lies inside one (its panels are
// whatever widgets the bar holds).
bool IsInStatusBar(const QObject *source);
