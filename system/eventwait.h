#pragma once

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QObject>
#include <functional>

/**
 * Lets a synchronous call wait for asynchronous work (a page load, a script, a child
 * process) while the program's windows keep painting. User input is held back until the
 * wait is over, so a click cannot start a second run inside the first; a window that
 * waits this way must refuse to close meanwhile, as a close request is no input event.
 * Callbacks that may fire after the wait is gone should hold it through a QPointer.
 * Works in any thread that has an event dispatcher (the application's, a QThread's).
 */
class EventWait : public QObject
{
public:
    /**
     * Processes events until done() holds (true) or the deadline passes (false).
     * done() is looked at first, and again after every wake(). Once the application is
     * quitting the wait ends at once with done()'s answer. A stop asked for from outside
     * (see Interruption) ends the wait within a tenth of a second by throwing Interrupted.
     */
    bool until(const std::function<bool()>& done, QDeadlineTimer deadline);

    /** Makes a running until() look at its condition again; harmless when none runs. */
    void wake();

private:
    QEventLoop m_loop;
};
