/*
 * Starts the simulator in the background, reads its pid from the output, and Stop signals it and
 * waits for it to go.
 */
#include "simulatedprinter.h"

#include <signal.h>
#include <unistd.h>

#include "processrun.h"
#include "snmpagent.h"

namespace testsupport {

SimulatedPrinter::SimulatedPrinter(const std::vector<std::string>& options) : port_(SnmpAgent::FreeUdpPort())
{
    std::vector<std::string> args = {"printer", "simulate", "--port", std::to_string(port_), "--background"};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = RunLumeno(args);
    const size_t at = r.out.find("agent pid ");
    // The pid follows the 10 characters of "agent pid "; on a nonzero exit or without that text,
    // pid_ stays -1 and running() is false.
    if (r.status == 0 && at != std::string::npos) pid_ = std::stoi(r.out.substr(at + 10));
    error_ = r.err;
}

SimulatedPrinter::~SimulatedPrinter() { Stop(); }

void SimulatedPrinter::Stop()
{
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Polls every 10 ms, at most 200 times, until kill with signal 0 fails.
    for (int i = 0; i < 200 && kill(pid_, 0) == 0; ++i) usleep(10000);
    pid_ = -1;
}

}  // namespace testsupport
