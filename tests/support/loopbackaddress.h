#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

/** 127.0.0.1 at the port, for connect() and bind(). */
inline sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(uint16_t(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}
