#include "control/StartupTime.h"

#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <ctime>
#include <unistd.h>

double ProcessAgeMs()
{
    // Field 22 of /proc/self/stat: the start time in clock ticks since boot.
    // The command name (field 2) may hold spaces, so fields count from the
    // last ')'.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    // After ')' come field 3 (state) onwards: field 22 is index 19.
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const double ticks = fields[19].toDouble(&ok);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || perSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double nowMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    return nowMs - ticks * 1e3 / double(perSecond);
}

TFirstPaintWatch::TFirstPaintWatch(QWidget *window) : QObject(window), FWindow(window)
{
    window->installEventFilter(this);
}

bool TFirstPaintWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (!FSeen && watched == FWindow && event->type() == QEvent::Paint) {
        FSeen = true;
        // The paint is handled after this filter returns; the report comes
        // once it is done.
        QTimer::singleShot(0, this, [this] {
            FWindow->removeEventFilter(this);
            if (OnFirstPaint)
                OnFirstPaint();
        });
    }
    return QObject::eventFilter(watched, event);
}
