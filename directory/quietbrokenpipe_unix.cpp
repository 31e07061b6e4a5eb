#include "quietbrokenpipe.h"

#include <csignal>
#include <ctime>
#include <pthread.h>

struct QuietBrokenPipe::SavedState
{
    sigset_t mask;
};

namespace {

sigset_t brokenPipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

}  // namespace

// SIGPIPE goes to the thread whose write raised it; blocked there, it waits until taken.
// Its disposition is left alone: it belongs to the whole process.
QuietBrokenPipe::QuietBrokenPipe()
    : m_saved(std::make_unique<SavedState>())
{
    const sigset_t set = brokenPipe();
    pthread_sigmask(SIG_BLOCK, &set, &m_saved->mask);
}

QuietBrokenPipe::~QuietBrokenPipe()
{
    const sigset_t set = brokenPipe();
    if (sigismember(&m_saved->mask, SIGPIPE))
        return;
    sigset_t pending;
    if (sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE)) {
        const timespec now{0, 0};
        sigtimedwait(&set, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &m_saved->mask, nullptr);
}
