// A simulated Lumeno 4100DN started with `lumeno printer simulate --background` on a free
// loopback port, stopped when the object goes.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class SimulatedPrinter {
public:
    explicit SimulatedPrinter(const std::vector<std::string>& options);
    ~SimulatedPrinter();
    // Stops the agent and waits until it has gone (it saved its state on the way out).
    void Stop();
    SimulatedPrinter(const SimulatedPrinter&) = delete;
    SimulatedPrinter& operator=(const SimulatedPrinter&) = delete;
    bool running() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    int port() const { return port_; }
    std::string PortName() const { return "IP_127.0.0.1:" + std::to_string(port_); }

private:
    int port_;
    int pid_ = -1;
    std::string error_;
};

}  // namespace testsupport
