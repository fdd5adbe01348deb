#pragma once
// Runs the event loop until `done` holds; false when it did not within the
// time. Generous by default, so a loaded machine passes.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <functional>

inline bool WaitFor(const std::function<bool()> &done, int timeoutMs = 30000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(5);
    }
    return true;
}
