#include "simulatedprinter.h"

#include <signal.h>

#include "processrun.h"
#include "snmpagent.h"

namespace testsupport {

SimulatedPrinter::SimulatedPrinter(const std::vector<std::string>& options) : port_(SnmpAgent::FreeUdpPort())
{
    std::vector<std::string> args = {"printer", "simulate", "--port", std::to_string(port_), "--background"};
    args.insert(args.end(), options.begin(), options.end());
    const auto r = RunLumeno(args);
    const size_t at = r.out.find("agent pid ");
    if (r.status == 0 && at != std::string::npos) pid_ = std::stoi(r.out.substr(at + 10));
    error_ = r.err;
}

SimulatedPrinter::~SimulatedPrinter()
{
    if (pid_ > 0) kill(pid_, SIGTERM);
}

}  // namespace testsupport
