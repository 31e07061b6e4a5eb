#include "eventwait.h"

#include "interruption.h"

#include <QTimer>

namespace {

// A signal handler only records a stop; a waiting loop looks at it this often.
constexpr qint64 InterruptionCheckMilliseconds = 100;

}  // namespace

bool EventWait::until(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    while (!done()) {
        Interruption::throwIfRequested();
        if (deadline.hasExpired())
            return false;
        QTimer timer;
        timer.setSingleShot(true);
        connect(&timer, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        const qint64 remaining = deadline.remainingTime();  // -1: no deadline
        timer.start(std::chrono::milliseconds(
            remaining < 0 ? InterruptionCheckMilliseconds
                          : qMin(remaining, InterruptionCheckMilliseconds)));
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
