#include "platform/portmap.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// Whether s begins with p.
bool StartsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

// "LPT1:" -> 1 for the prefix "LPT"; 0 when the name is not that port.
int PortNumber(const std::string& name, const char* prefix, bool colon)
{
    const size_t n = std::strlen(prefix);
    if (name.size() <= n || strncasecmp(name.c_str(), prefix, n) != 0) return 0;
    std::string digits = name.substr(n);
    if (colon) {
        if (digits.back() != ':') return 0;
        digits.pop_back();
    }
    // Only one to three digits are accepted, so "LPT1:" gives 1, while "LPT:", "LPT1" and "LPTx:"
    // give 0; a parsed 0 also counts as no port.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return std::atoi(digits.c_str());
}

// A local device port's device, or empty.
std::string DeviceOfPort(const std::string& port)
{
    // Port numbers start at 1 and device numbers at 0, so "LPT1:" becomes /dev/lp0 and "USB2"
    // becomes /dev/usb/lp1.
    if (const int n = PortNumber(port, "LPT", true)) return "/dev/lp" + std::to_string(n - 1);
    if (const int n = PortNumber(port, "USB", false)) return "/dev/usb/lp" + std::to_string(n - 1);
    if (const int n = PortNumber(port, "COM", true)) return "/dev/ttyS" + std::to_string(n - 1);
    return {};
}

// "IP_10.0.0.5", "IP_printer.example:16161", "IP_[::1]:161" -> the host.
std::string HostOfIpPort(const std::string& port)
{
    std::string rest = port.substr(3);
    // A bracketed IPv6 host keeps its brackets; with no closing bracket, find gives npos, npos + 1
    // wraps to 0, and the host comes back empty.
    if (!rest.empty() && rest.front() == '[') return rest.substr(0, rest.find(']') + 1);
    const size_t colon = rest.find(':');
    return colon == std::string::npos ? rest : rest.substr(0, colon);
}

}  // namespace

bool ResolvePort(const std::string& port, PortTarget* target)
{
    *target = PortTarget{};
    if (port == "-") {
        target->kind = PortTarget::StandardOutput;
        return true;
    }
    if (StartsWith(port, "socket://")) {
        target->kind = PortTarget::Socket;
        target->address = port;
        return true;
    }
    if (StartsWith(port, "IP_")) {
        const std::string host = HostOfIpPort(port);
        target->kind = PortTarget::Socket;
        // Any port written after the host is dropped, and the socket always uses 9100.
        target->address = "socket://" + host + ":9100";
        return !host.empty();
    }
    if (std::string device = DeviceOfPort(port); !device.empty()) {
        target->kind = PortTarget::Device;
        target->address = device;
        return true;
    }
    std::string path = port;
    if (StartsWith(path, "file://")) path = path.substr(7);
    else if (StartsWith(path, "FILE:")) path = path.substr(5);
    if (path.empty()) {
        target->kind = port == "FILE:" ? PortTarget::JobsFolder : PortTarget::File;
        return port == "FILE:";
    }
    // A symbolic link stays: what it points at is written.
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) path = resolved;
    struct stat st {};
    // A path that is missing, a regular file or a directory is written as a file; anything else
    // that exists, such as a FIFO or character device, is written as a device.
    const bool special = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    target->kind = special ? PortTarget::Device : PortTarget::File;
    target->address = path;
    return true;
}

}  // namespace platform
