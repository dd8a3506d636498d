// Host names where an agent address is taken: the name becomes the numeric address the rest
// of the library works with. IPv4 is preferred, as the common SNMP tools' plain "host" means UDP
// over IPv4; a name with only IPv6 addresses gives its first one.
#pragma once

#include <string>

namespace devlink {

// The numeric text of host (a numeric address stays as it is); false when it does not resolve.
bool pmc_resolve_host(const std::string& host, std::string* numeric);

}  // namespace devlink
