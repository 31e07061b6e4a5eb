#pragma once

#include <QString>

#include <memory>

class QSocketNotifier;

/**
 * For as long as it lives, SIGINT, SIGTERM and SIGHUP ask the run to stop instead of ending
 * the program on the spot: the handler records the signal (Interruption::request), and the
 * main thread's event loop, woken through a pipe, tells the waits that sleep in it
 * (InterruptionNotifier). Each wait looks at the request and throws Interrupted, so that
 * everything the run made is cleaned up on the way out. A signal the program was started with
 * ignored (nohup) stays ignored; the same signal a second time ends the program at once.
 *
 * SIGXFSZ is ignored as well: writing past the file size limit (ulimit -f) then fails as an
 * error the run reports, instead of ending the program half-way through a file.
 */
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /** Starts waking the event loop; needs the application object, and before it none wakes. */
    void wakeEventLoop();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

/** The signal's name as people know it: "SIGINT". */
QString stopSignalName(int signalNumber);

/** The exit status of a run stopped by the signal: 128 and its number, as shells give it. */
int stopExitStatus(int signalNumber);
