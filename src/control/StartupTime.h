#pragma once
// zarn --startup-time: how long the program takes from the start of its
// process to the first painted main window, by its own clocks.
#include <QObject>

#include <functional>

class QWidget;

// Milliseconds since the kernel started this process (10 ms resolution: the
// kernel counts the start in clock ticks), or -1 where that is unknown.
double ProcessAgeMs();

// Calls OnFirstPaint once, right after the first paint of `window` has been
// handled.
class TFirstPaintWatch : public QObject
{
public:
    explicit TFirstPaintWatch(QWidget *window);
    std::function<void()> OnFirstPaint;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *FWindow;
    bool FSeen = false;
};
