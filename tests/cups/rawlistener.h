// A printer's raw port for the tests: a TCP listener on a free loopback port that takes one
// connection and keeps everything sent on it.
#pragma once

#include <string>
#include <thread>

namespace cupstest {

class RawListener {
public:
    RawListener();
    ~RawListener();
    RawListener(const RawListener&) = delete;
    RawListener& operator=(const RawListener&) = delete;
    int port() const { return port_; }
    // Waits for the sender to close the connection; what it sent.
    std::string Received();

private:
    int fd_ = -1;
    int port_ = 0;
    std::string received_;
    std::thread reader_;
};

}  // namespace cupstest
