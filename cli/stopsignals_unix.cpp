#include "stopsignals.h"

#include "interruption.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The texts of this file, translated in the context "StopSignals".
class StopSignalsTexts
{
    Q_DECLARE_TR_FUNCTIONS(StopSignals)
};

constexpr std::array<int, 3> StopSignalNumbers{SIGINT, SIGTERM, SIGHUP};

// The pipe through which the handler wakes the event loop: read end, write end.
int wakePipe[2] = {-1, -1};

// Stop signals received so far.
std::atomic<int> stopsReceived{0};
static_assert(std::atomic<int>::is_always_lock_free);

// Stores and writes only: both are safe in a signal handler.
void onStopSignal(int signalNumber)
{
    const int savedErrno = errno;
    // The third one is the way out of a clean-up that does not end: the signal's default.
    if (stopsReceived.fetch_add(1, std::memory_order_relaxed) + 1 >= 3) {
        ::signal(signalNumber, SIG_DFL);
        ::raise(signalNumber);
    }
    Interruption::request(signalNumber);
    const char byte = 1;
    // A full pipe already holds a wake-up.
    [[maybe_unused]] const ssize_t written = ::write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

StopSignals::StopSignals()
{
    if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;

    struct sigaction stop = {};
    stop.sa_handler = onStopSignal;
    sigemptyset(&stop.sa_mask);
    // A second signal (Ctrl-C pressed twice) is taken like the first: ending the program
    // in the middle of its clean-up would leave people's files and the locks behind. Only a
    // third one ends it at once.
    stop.sa_flags = SA_RESTART;
    for (const int signalNumber : StopSignalNumbers) {
        struct sigaction previous = {};
        if (::sigaction(signalNumber, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signalNumber, &stop, nullptr);
    }
    ::signal(SIGXFSZ, SIG_IGN);
}

StopSignals::~StopSignals()
{
    m_notifier.reset();
    // After a stop the run has cleaned up and ends with that stop's status: a signal that
    // comes while the process exits (Ctrl-C pressed again) must not turn it into a kill.
    struct sigaction afterwards = {};
    afterwards.sa_handler = Interruption::requestedSignal() ? SIG_IGN : SIG_DFL;
    sigemptyset(&afterwards.sa_mask);
    for (const int signalNumber : StopSignalNumbers) {
        struct sigaction current = {};
        if (::sigaction(signalNumber, nullptr, &current) == 0 && current.sa_handler == onStopSignal)
            ::sigaction(signalNumber, &afterwards, nullptr);
    }
    for (int& end : wakePipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

void StopSignals::wakeEventLoop()
{
    if (wakePipe[0] < 0 || m_notifier)
        return;
    m_notifier = std::make_unique<QSocketNotifier>(wakePipe[0], QSocketNotifier::Read);
    // Made in the main thread, so waits connected to it are woken there.
    InterruptionNotifier& notifier = InterruptionNotifier::instance();
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [&notifier] {
        char bytes[16];
        while (::read(wakePipe[0], bytes, sizeof bytes) > 0) {
        }
        notifier.announce();
    });
    // A signal that came before the loop was watched is told now.
    if (Interruption::requestedSignal())
        notifier.announce();
}

QString stopSignalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGINT: return QStringLiteral("SIGINT");
    case SIGTERM: return QStringLiteral("SIGTERM");
    case SIGHUP: return QStringLiteral("SIGHUP");
    default: return StopSignalsTexts::tr("signal %1").arg(signalNumber);
    }
}

int stopExitStatus(int signalNumber)
{
    return 128 + signalNumber;
}
