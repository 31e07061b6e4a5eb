#pragma once

#include "reportableerror.h"

#include <QObject>

/**
 * A stop asked for from outside the program (SIGINT, SIGTERM, SIGHUP). The signal handler
 * only records it; every long wait (a child process, the browser engine, a lock) looks at
 * it and throws Interrupted, so the stack unwinds and each owner removes what it made:
 * temporary copies, private folders, child processes, locks.
 */
namespace Interruption {

/** Records the request. Safe to call from a signal handler. */
void request(int signalNumber) noexcept;

/** The signal that asked for the stop, or 0 when none did. */
int requestedSignal() noexcept;

/** Throws Interrupted when a stop was asked for. */
void throwIfRequested();

}  // namespace Interruption

/** The run was stopped from outside; the text says by what. */
class Interrupted : public ReportableError
{
public:
    explicit Interrupted(int signalNumber);

    int signalNumber() const noexcept { return m_signalNumber; }

private:
    int m_signalNumber;
};

/**
 * Wakes the waits that sleep in an event loop. The program's signal handling records a stop
 * (Interruption::request) and then, from the main thread's event loop, calls announce(); a
 * wait connects its loop's quit() to stopRequested() and looks at requestedSignal() when it
 * wakes. Waits that poll need none of this.
 */
class InterruptionNotifier : public QObject
{
    Q_OBJECT

public:
    /** The program's one notifier; the first call, which makes it, should be the main thread's. */
    static InterruptionNotifier& instance();

    /** Emits stopRequested() with the signal recorded; does nothing while none is. */
    void announce();

signals:
    void stopRequested(int signalNumber);
};
