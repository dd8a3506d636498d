/*
 * Listens on a kernel-chosen loopback port and collects every byte of one connection on a
 * background thread. The constructor binds and listens, then starts the reader thread; Received
 * joins that thread and returns what it read, and the destructor shuts the socket down before
 * joining.
 */
#include "rawlistener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace cupstest {

namespace {

constexpr int kAcceptTimeoutMs = 120000;

// Takes one connection and reads it to its end.
std::string ReadOneConnection(int listener)
{
    pollfd p{listener, POLLIN, 0};
    // Waits up to 120 s for the connection; a timeout or an error yields an empty string.
    if (poll(&p, 1, kAcceptTimeoutMs) != 1) return "";
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) return "";
    std::string data;
    char buffer[65536];
    // Reads until the peer closes the connection (read returns 0) or an error occurs.
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) data.append(buffer, static_cast<size_t>(n));
    close(fd);
    return data;
}

}  // namespace

RawListener::RawListener()
{
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 1) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    reader_ = std::thread([this] { received_ = ReadOneConnection(fd_); });
}

RawListener::~RawListener()
{
    if (reader_.joinable()) {
        shutdown(fd_, SHUT_RDWR);
        reader_.join();
    }
    close(fd_);
}

std::string RawListener::Received()
{
    // Joins only once; any later call returns the stored data.
    if (reader_.joinable()) reader_.join();
    return received_;
}

}  // namespace cupstest
