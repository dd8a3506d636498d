#include "devlink/addr/hostname.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cctype>

namespace devlink {

namespace {

// The first address of the family, as numeric text; false when there is none.
bool first_of_family(const std::string& host, int family, std::string* numeric) {
    struct addrinfo hints {};
    hints.ai_family = family;
    hints.ai_socktype = SOCK_DGRAM;
    struct addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &list) != 0 || !list) return false;
    char text[NI_MAXHOST];
    const bool ok = getnameinfo(list->ai_addr, list->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) == 0;
    freeaddrinfo(list);
    if (ok) *numeric = text;
    return ok;
}

// Names under "invalid" never exist (RFC 6761): they get an immediate no, with no query sent.
bool reserved_invalid(const std::string& host) {
    const std::string tld = ".invalid";
    std::string name = host;
    if (!name.empty() && name.back() == '.') name.pop_back();
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return name == "invalid" || (name.size() > tld.size() && name.compare(name.size() - tld.size(), tld.size(), tld) == 0);
}

}  // namespace

// The numeric address of a host name, by the system's resolver; false when it has none.
bool pmc_resolve_host(const std::string& host, std::string* numeric) {
    if (host.empty() || !numeric || reserved_invalid(host)) return false;
    return first_of_family(host, AF_INET, numeric) || first_of_family(host, AF_INET6, numeric);
}

}  // namespace devlink
