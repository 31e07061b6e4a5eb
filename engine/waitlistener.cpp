#include "waitlistener.h"

#include <atomic>

namespace {

std::atomic<WaitListener*> currentListener{nullptr};

}  // namespace

void Waits::setListener(WaitListener* listener)
{
    currentListener.store(listener);
}

WaitListener* Waits::listener()
{
    return currentListener.load();
}

ScopedWaitListener::ScopedWaitListener(WaitListener& listener)
    : m_previous(currentListener.exchange(&listener))
{
}

ScopedWaitListener::~ScopedWaitListener()
{
    currentListener.store(m_previous);
}

AnnouncedWait::~AnnouncedWait()
{
    if (!m_started)
        return;
    if (WaitListener* listener = Waits::listener())
        listener->waitEnded();
}

void AnnouncedWait::start(const QString& text)
{
    if (m_started)
        return;
    m_started = true;
    if (WaitListener* listener = Waits::listener())
        listener->waitStarted(text);
}
