#include "interruption.h"

#include <QCoreApplication>

#include <atomic>

namespace {

// The texts of this file, translated in the context "Interruption".
class InterruptionTexts
{
    Q_DECLARE_TR_FUNCTIONS(Interruption)
};

// Lock-free, so that a signal handler may store into it.
std::atomic<int> requestedStop{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

void Interruption::request(int signalNumber) noexcept
{
    // The first stop asked for is the one the run ends with.
    int none = 0;
    requestedStop.compare_exchange_strong(none, signalNumber, std::memory_order_relaxed);
}

int Interruption::requestedSignal() noexcept
{
    return requestedStop.load(std::memory_order_relaxed);
}

void Interruption::throwIfRequested()
{
    if (const int signalNumber = requestedSignal())
        throw Interrupted(signalNumber);
}

Interrupted::Interrupted(int signalNumber)
    : ReportableError(InterruptionTexts::tr("interrupted by signal %1").arg(signalNumber))
    , m_signalNumber(signalNumber)
{
}

InterruptionNotifier& InterruptionNotifier::instance()
{
    // Never destroyed: a signal may come while the program is ending.
    static auto* const notifier = new InterruptionNotifier;
    return *notifier;
}

void InterruptionNotifier::announce()
{
    if (const int signalNumber = Interruption::requestedSignal())
        emit stopRequested(signalNumber);
}
