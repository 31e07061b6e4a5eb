#pragma once

#include <chrono>

/**
 * Has every single read and write on the connection's socket give up, with an error, after
 * the time given instead of waiting for good. For libraries that use blocking sockets where
 * a peer may stop in the middle of what it sends (a TLS handshake cut off).
 */
void limitSocketWaits(int socketDescriptor, std::chrono::microseconds limit);
