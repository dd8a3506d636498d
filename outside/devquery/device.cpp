/*
 * Checks device handles and splits a port name into the agent's address and port.
 */
#include "device.h"

#include <cstdlib>

namespace devquery {

Device* FromHandle(void* handle)
{
    auto* device = static_cast<Device*>(handle);
    // Any pointer whose first field is not kMagic, including null, gives null.
    return device && device->magic == Device::kMagic ? device : nullptr;
}

namespace {

// A port number from 1 to 65535 as written; false for anything else.
bool ParsePort(const std::string& text, unsigned short* port)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // *end rejects trailing characters: "161" passes, while "161x", "0" and "70000" fail.
    if (text.empty() || *end || value < 1 || value > 65535) return false;
    *port = static_cast<unsigned short>(value);
    return true;
}

}  // namespace

bool ParsePortName(const std::string& portName, std::string* address, unsigned short* port)
{
    std::string name = portName.rfind("IP_", 0) == 0 ? portName.substr(3) : portName;
    *port = devlink::PMC_SNMP_PORT;
    if (!name.empty() && name.front() == '[') {  // [IPv6]:port
        const size_t close = name.find(']');
        if (close == std::string::npos) return false;
        const std::string rest = name.substr(close + 1);
        // "[fe80::1]:161" gives address "fe80::1" and port 161; "[fe80::1]" alone keeps the
        // default port.
        if (!rest.empty() && (rest.front() != ':' || !ParsePort(rest.substr(1), port))) return false;
        *address = name.substr(1, close - 1);
        return !address->empty();
    }
    // One colon separates a port; more than one is a bare IPv6 address.
    const size_t colon = name.find(':');
    // "host:16161" splits into "host" and 16161, while "fe80::1" has two colons and stays whole
    // with the default port.
    if (colon != std::string::npos && name.find(':', colon + 1) == std::string::npos) {
        if (!ParsePort(name.substr(colon + 1), port)) return false;
        name.resize(colon);
    }
    *address = name;
    return !address->empty();
}

bool MayNameHost(const std::string& portName)
{
    // rfind at position 0 tests only for the prefix.
    return portName.rfind("IP_", 0) == 0 || portName.find_first_of(".:") != std::string::npos;
}

}  // namespace devquery
