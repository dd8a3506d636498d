/*
 * Copies a job from a file descriptor to a printer's socket with a time limit on each wait.
 * Connect opens a nonblocking socket to the first address getaddrinfo returns and waits for the
 * connection to finish. SendRaw then reads the job in 64 KiB chunks, and WriteAll waits for
 * writability before every send of each chunk.
 */
#include "rawdelivery.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace cupsbackend {

namespace {

constexpr size_t kChunk = 64 * 1024;

// Waits until the socket takes data (or has connected); false after the time limit.
bool WaitWritable(int s, int timeoutSeconds)
{
    pollfd p{s, POLLOUT, 0};
    // poll's limit is in milliseconds; a timeout, a poll error or revents without POLLOUT all give
    // false.
    return poll(&p, 1, timeoutSeconds * 1000) == 1 && (p.revents & POLLOUT);
}

// A connected socket to host:port, or -1 with the reason.
int Connect(const std::string& host, int port, int timeoutSeconds, std::string* error)
{
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &list) != 0 || !list) {
        *error = "unknown printer address " + host;
        return -1;
    }
    const int s = socket(list->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // A nonblocking connect usually returns EINPROGRESS; completion then shows as writability, and
    // SO_ERROR tells success from a refused or failed connection.
    const bool started = s >= 0 && (connect(s, list->ai_addr, list->ai_addrlen) == 0 || errno == EINPROGRESS);
    freeaddrinfo(list);
    int soError = 0;
    socklen_t len = sizeof soError;
    if (started && WaitWritable(s, timeoutSeconds) && getsockopt(s, SOL_SOCKET, SO_ERROR, &soError, &len) == 0 && soError == 0)
        return s;
    *error = "the printer at " + host + ":" + std::to_string(port) + " does not answer" +
             (soError ? std::string(" (") + std::strerror(soError) + ")" : " within " + std::to_string(timeoutSeconds) + " s");
    if (s >= 0) close(s);
    return -1;
}

// Writes all of data to the socket within the time limit for each step.
bool WriteAll(int s, const char* data, size_t size, int timeoutSeconds)
{
    while (size > 0) {
        if (!WaitWritable(s, timeoutSeconds)) return false;
        // MSG_NOSIGNAL makes a printer that closed the connection show up as a send error instead
        // of a SIGPIPE; EAGAIN and EINTR loop back to wait again.
        const ssize_t n = send(s, data, size, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
        }
    }
    return true;
}

}  // namespace

bool SendRaw(int fd, const std::string& host, int port, int timeoutSeconds, unsigned long long* sent, std::string* error)
{
    const int s = Connect(host, port, timeoutSeconds, error);
    if (s < 0) return false;
    char buffer[kChunk];
    bool ok = true;
    // A read of 0 ends the job; *sent grows only by chunks fully written and is added to, never
    // reset here.
    for (ssize_t n; ok && (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *error = std::string("cannot read the job: ") + std::strerror(errno);
            ok = false;
        } else if (!WriteAll(s, buffer, static_cast<size_t>(n), timeoutSeconds)) {
            *error = "the printer at " + host + ":" + std::to_string(port) + " took no data for " +
                     std::to_string(timeoutSeconds) + " s";
            ok = false;
        } else {
            *sent += static_cast<unsigned long long>(n);
        }
    }
    close(s);
    return ok;
}

}  // namespace cupsbackend
