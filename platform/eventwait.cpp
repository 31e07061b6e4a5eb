#include "eventwait.h"

#include <QTimer>

bool EventWait::Until(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        const qint64 remaining = deadline.remainingTime(); // -1: no deadline
        if (remaining >= 0)
            timer.start(std::chrono::milliseconds(remaining));
        m_loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return true;
}

void EventWait::Wake()
{
    m_loop.quit();
}
