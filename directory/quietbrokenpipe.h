#pragma once

#include <memory>

/**
 * While it lives, a write of this thread to a connection the other side has closed fails
 * with an error instead of ending the process with SIGPIPE. Network libraries that write
 * to their sockets without asking for this themselves (OpenLDAP's, connecting
 * asynchronously to a server that refuses) are called inside one.
 */
class QuietBrokenPipe
{
public:
    QuietBrokenPipe();
    /** Discards the signal a write raised meanwhile. */
    ~QuietBrokenPipe();
    QuietBrokenPipe(const QuietBrokenPipe&) = delete;
    QuietBrokenPipe& operator=(const QuietBrokenPipe&) = delete;

private:
    struct SavedState;
    std::unique_ptr<SavedState> m_saved;
};
