/*
 * Sets the kernel's receive and send timeouts on a socket, splitting the limit into the whole
 * seconds and microseconds timeval wants.
 */
#include "socketwaits.h"

#include <sys/socket.h>
#include <sys/time.h>

void limitSocketWaits(int socketDescriptor, std::chrono::microseconds limit)
{
    const std::chrono::seconds seconds = std::chrono::duration_cast<std::chrono::seconds>(limit);
    timeval wait{};
    wait.tv_sec = time_t(seconds.count());
    // The remainder stays below one second: 1,500,000 microseconds become 1 s and 500,000 us.
    wait.tv_usec = suseconds_t((limit - seconds).count());
    // A zero time would mean no limit at all.
    if (wait.tv_sec == 0 && wait.tv_usec == 0)
        wait.tv_usec = 1;
    ::setsockopt(socketDescriptor, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ::setsockopt(socketDescriptor, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
}
