#include "eventwait.h"

#include <QTimer>

bool EventWait::until(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        const qint64 remaining = deadline.remainingTime();  // -1: no deadline
        if (remaining >= 0)
            timer.start(std::chrono::milliseconds(remaining));
        // exec() returns at once, without handling events, once the application is
        // quitting: waiting on would only spin until the deadline.
        if (m_loop.exec(QEventLoop::ExcludeUserInputEvents) < 0)
            return done();
    }
    return true;
}

void EventWait::wake()
{
    m_loop.quit();
}
