/*
 * Creates, binds and drives datagram sockets for IPv4, IPX and IPv6 through the socket library's
 * function table. pmc_create_datagram_socket picks the family's class and stores the port. open()
 * then fills local_ with the family's any-address and that port, starts the socket library,
 * creates the socket, binds it, and reads the bound address back. SocketBase holds the send,
 * receive, broadcast and multicast code shared by the three families. Each family class converts
 * between the address object's text-and-port form and its sockaddr layout through
 * to_socket_address and from_socket_address. The destructor undoes whatever part of open()
 * succeeded.
 */
#include "devlink/socket/datagram.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "devlink/held.h"
#include "devlink/log/log.h"
#include "devlink/socket/socketapi.h"

namespace devlink {

#ifndef AF_IPX
// Only used when the system headers do not define AF_IPX.
#define AF_IPX 4
#endif

namespace {

// Linux's IPX socket address (linux/ipx.h), declared here so no kernel header is needed.
struct SockAddrIpx {
    // Field order and types follow the kernel's IPX address, because this is written over a
    // sockaddr_storage and handed to bind and sendto as that layout.
    sa_family_t sipx_family;
    uint16_t sipx_port;
    uint32_t sipx_network;
    unsigned char sipx_node[6];
    uint8_t sipx_type;
    unsigned char sipx_zero;
};

// The socket library's entries.
const NPmcSocketAPI::Table& A() { return NPmcSocketAPI::api(); }
// The channel the socket layer logs to.
IPmcLogChannel* L() { return pmc_log_socket(); }

// A datagram socket of one family: what the three families share.
class SocketBase : public DataGramSocket {
public:
    SocketBase(long kind) : kind_(kind) {}
    // Undoes open() in reverse, and each step is guarded, so a socket whose open() stopped partway
    // is torn down without touching what was never set up.
    ~SocketBase() override {
        if (local_) local_->release();
        if (handle_ != -1) A().closesocket(handle_);
        // started_ is set only when start_up succeeded, so every cleanup here matches exactly one
        // successful startup.
        if (started_) pmc_socket_cleanup();
    }
    void release() override { delete this; }
    int get_handle() const override { return handle_; }
    IPmcNetworkAddress* get_local_address() const override { return local_; }

    long send(const void* data, long length, const IPmcNetworkAddress* dst) override {
        if (!data || !dst) return PMC_E_INVALID;
        // Port 0 when there is no local address; it is used only for the log line.
        unsigned p = local_ ? local_->get_port() : 0;
        PMC_LOG(L(), PMC_LOG_DEBUG, "[DataGramSocket::send] send packet. port:%d(0x%x) -> %s:%d(0x%x).", p, p,
                dst->get_text() ? dst->get_text() : "", dst->get_port(), dst->get_port());
        struct sockaddr_storage sa {};
        // A destination the family cannot convert is refused before anything is sent.
        if (!to_socket_address(&sa, dst)) return PMC_E_INVALID;
        ssize_t n = A().sendto(handle_, data, static_cast<size_t>(length), 0, reinterpret_cast<struct sockaddr*>(&sa),
                               sizeof sa);
        if (n == -1) {
            PMC_LOG(L(), PMC_LOG_ERROR, "fail send(). WSAGetLastError()=%d", A().WSAGetLastError());
            return PMC_E_SEND;
        }
        // A short send is only logged; the call still returns 0.
        if (n < length) PMC_LOG(L(), PMC_LOG_WARN, "send(). size of sended bytes is not same that of buffer.");
        return 0;
    }

    long receive(void* buffer, long size, long timeout_ms, long* length, IPmcNetworkAddress** source) override {
        // *source is cleared before the argument checks, so the caller sees null on every failure
        // path.
        if (source) *source = nullptr;
        if (!buffer || !length || !source) return PMC_E_INVALID;
        fd_set set;
        FD_ZERO(&set);
        FD_SET(handle_, &set);
        struct timeval tv {};
        struct timeval* ptv = nullptr;
        // A negative timeout leaves ptv null, so select waits with no limit; 2500 ms gives tv_sec
        // 2 and tv_usec 500000.
        if (timeout_ms >= 0) {
            tv.tv_sec = timeout_ms / 1000;
            tv.tv_usec = (timeout_ms % 1000) * 1000;
            ptv = &tv;
        }
        // select takes one more than the highest descriptor in the set.
        int s = A().select(handle_ + 1, &set, nullptr, nullptr, ptv);
        if (s == -1) {
            PMC_LOG(L(), PMC_LOG_ERROR, "fail select(). WSAGetLastError()=%d", A().WSAGetLastError());
            return PMC_E_RECEIVE;
        }
        if (s == 0) {
            PMC_LOG(L(), PMC_LOG_TRACE, "select API timeout.");
            return PMC_E_TIMEOUT;
        }
        struct sockaddr_storage sa {};
        socklen_t salen = sizeof sa;
        // At most size bytes are stored, and *length gets the count recvfrom returned.
        ssize_t n = A().recvfrom(handle_, buffer, static_cast<size_t>(size), 0, reinterpret_cast<struct sockaddr*>(&sa), &salen);
        if (n < 0) {
            PMC_LOG(L(), PMC_LOG_ERROR, "fail recvfrom(). WSAGetLastError()=%d", A().WSAGetLastError());
            return PMC_E_RECEIVE;
        }
        *length = static_cast<long>(n);
        long r = 0;
        // Held owns the new address until take() hands it to the caller, so it is not handed out
        // on the early returns.
        Held<IPmcNetworkAddress> a(pmc_create_network_address(&r));
        if (!a) return PMC_E_NOMEM;
        if (!from_socket_address(reinterpret_cast<struct sockaddr*>(&sa), a.get())) {
            PMC_LOG(L(), PMC_LOG_ERROR, "[DataGramSocket::receive] fail create CPmcNetworkAddress ( success recvfrom() ).");
            // By this point the buffer and *length already hold the datagram, even though an error
            // is returned.
            return PMC_E_NOVALUE;
        }
        unsigned p = local_->get_port();
        PMC_LOG(L(), PMC_LOG_DEBUG, "[DataGramSocket::receive] receive packet port:%d(0x%x) <- %s:%d(0x%x).", p, p,
                a->get_text() ? a->get_text() : "", a->get_port(), a->get_port());
        *source = a.take();
        return 0;
    }

    long set_broadcast(bool flag) override {
        // For IPv6 nothing is set, and 0 is returned.
        if (kind_ != PMC_ADDR_IPV4 && kind_ != PMC_ADDR_IPX) return 0;
        int v = flag ? 1 : 0;
        if (A().setsockopt(handle_, SOL_SOCKET, SO_BROADCAST, &v, sizeof v) != 0) {
            PMC_LOG(L(), PMC_LOG_ERROR, "fail setsockopt(). can't set broadcast flag. WSAGetLastError()=%d", A().WSAGetLastError());
            return PMC_E_NOVALUE;
        }
        return 0;
    }

    long join_multicast(const char* group) override {
        if (!group) return PMC_E_INVALID;
        int rc;
        if (kind_ == PMC_ADDR_IPV4) {
            unsigned int g = A().inet_addr(group);
            // inet_addr returns INADDR_NONE both on bad text and for the all-ones broadcast
            // address, so the literal text tells the two apart.
            if (g == INADDR_NONE && std::strcmp(group, "255.255.255.255") != 0) {
                PMC_LOG(L(), PMC_LOG_ERROR, "fail inet_addr(). WSAGetLastError()=%d", A().WSAGetLastError());
                return PMC_E_NOVALUE;
            }
            struct ip_mreq m {};
            m.imr_multiaddr.s_addr = g;
            // Interface address 0 leaves the choice of interface to the system.
            m.imr_interface.s_addr = 0;
            rc = A().setsockopt(handle_, IPPROTO_IP, IP_ADD_MEMBERSHIP, &m, sizeof m);
        } else if (kind_ == PMC_ADDR_IPV6) {
            // Expanding "::" first lets sscanf see all eight groups; "ff02::1" becomes
            // "ff02:0:0:0:0:0:0:1". The trailing %c makes the count 9 when extra text follows, so
            // only exactly 8 passes.
            std::string t = pmc_ipv6_expand(group);
            unsigned g[8];
            char tail;
            if (t.empty() || std::sscanf(t.c_str(), "%x:%x:%x:%x:%x:%x:%x:%x%c", &g[0], &g[1], &g[2], &g[3], &g[4], &g[5],
                                         &g[6], &g[7], &tail) != 8)
                return PMC_E_INVALID;
            struct ipv6_mreq m {};
            for (int i = 0; i < 8; ++i) {
                // Each group must fit in 16 bits and is stored high byte first.
                if (g[i] > 0xFFFF) return PMC_E_INVALID;
                m.ipv6mr_multiaddr.s6_addr[2 * i] = static_cast<unsigned char>(g[i] >> 8);
                m.ipv6mr_multiaddr.s6_addr[2 * i + 1] = static_cast<unsigned char>(g[i]);
            }
            m.ipv6mr_interface = 0;
            rc = A().setsockopt(handle_, IPPROTO_IPV6, IPV6_ADD_MEMBERSHIP, &m, sizeof m);
        } else {
            return PMC_E_INVALID;
        }
        if (rc != 0) {
            PMC_LOG(L(), PMC_LOG_ERROR, "fail setsockopt(). can't set multicast flag. WSAGetLastError()=%d", A().WSAGetLastError());
            return PMC_E_NOVALUE;
        }
        return 0;
    }

    long start_up() override {
        // IPv6 starts the library through the 2.2 entry, and the other families through 1.1.
        long r = kind_ == PMC_ADDR_IPV6 ? pmc_socket_startup_2_2() : pmc_socket_startup_1_1();
        if (r == 0) started_ = true;
        return r;
    }

    long set_any_address(IPmcNetworkAddress* a) override {
        if (!a) return PMC_E_INVALID;
        switch (a->get_kind()) {
        case PMC_ADDR_IPV4: return a->set("0.0.0.0", 0, 0);
        // Eight hex digits, a colon, then twelve hex digits: the form IpxSocket::to_socket_address
        // parses.
        case PMC_ADDR_IPX: return a->set("00000000:000000000000", 0, 0);
        case PMC_ADDR_IPV6: return a->set("0000:0000:0000:0000:0000:0000:0000:0000", 0, 0);
        default: return PMC_E_NOELEMENT;
        }
    }

    // The order matters. local_ must hold the port and the any-address before it can be converted
    // for bind, and the library must be started before socket().
    long open() {
        long r = 0;
        local_ = pmc_create_network_address(&r);
        if (!local_) return r;
        local_->set_kind(kind_);
        local_->set_port(port_);
        r = set_any_address(local_);
        if (r) return r;
        r = start_up();
        if (r) return r;
        // Any failure from open_socket is reported as PMC_E_SOCKET.
        r = open_socket();
        if (r) {
            PMC_LOG(L(), PMC_LOG_ERROR, "fail socket(). WSAGetLastError()=%d", A().WSAGetLastError());
            return PMC_E_SOCKET;
        }
        struct sockaddr_storage sa {};
        if (!to_socket_address(&sa, local_)) return PMC_E_BIND;
        if (A().bind(handle_, reinterpret_cast<struct sockaddr*>(&sa), sizeof sa) != 0) {
            PMC_LOG(L(), PMC_LOG_ERROR, "fail bind(). WSAGetLastError()=%d", A().WSAGetLastError());
            return PMC_E_BIND;
        }
        struct sockaddr_storage got {};
        socklen_t len = sizeof got;
        // Reading the name back puts the real port into local_; with port_ 0 this is the port the
        // system chose.
        if (A().getsockname(handle_, reinterpret_cast<struct sockaddr*>(&got), &len) != 0) return PMC_E_NOVALUE;
        if (!from_socket_address(reinterpret_cast<struct sockaddr*>(&got), local_)) return PMC_E_NOVALUE;
        unsigned p = local_->get_port();
        PMC_LOG(L(), PMC_LOG_DEBUG, "create socket. id:0x%x port:%d(0x%x)", static_cast<unsigned>(handle_), p, p);
        return 0;
    }

    // Public so that the factory can set it before open(), which copies it into local_.
    unsigned short port_ = 0;

protected:
    long kind_;
    // -1 means no socket was created; the destructor and open_socket rely on it.
    int handle_ = -1;
    bool started_ = false;
    // Owned by the socket and released in the destructor; get_local_address returns it as is.
    IPmcNetworkAddress* local_ = nullptr;
};

// An IPv4 datagram socket.
class Ipv4Socket final : public SocketBase {
public:
    Ipv4Socket() : SocketBase(PMC_ADDR_IPV4) {}
    long open_socket() override {
        handle_ = A().socket(AF_INET, SOCK_DGRAM, 0);
        return handle_ == -1 ? PMC_E_SOCKET : 0;
    }
    bool to_socket_address(void* buf, const IPmcNetworkAddress* a) override {
        if (!buf || !a || !a->get_text()) return false;
        unsigned int ip = A().inet_addr(a->get_text());
        if (ip == INADDR_NONE && std::strcmp(a->get_text(), "255.255.255.255") != 0) return false;
        auto* sin = static_cast<struct sockaddr_in*>(buf);
        std::memset(sin, 0, sizeof *sin);
        sin->sin_family = AF_INET;
        // The parentheses around the member name stop a function-like htons macro from expanding.
        sin->sin_port = (A().htons)(a->get_port());
        sin->sin_addr.s_addr = ip;
        return true;
    }
    bool from_socket_address(const struct sockaddr* sa, IPmcNetworkAddress* a) override {
        if (!sa || !a || sa->sa_family != AF_INET) return false;
        const auto* sin = reinterpret_cast<const struct sockaddr_in*>(sa);
        const char* t = A().inet_ntoa(sin->sin_addr);
        if (!t || a->set(t, 0, 0) != 0) return false;
        a->set_port((A().ntohs)(sin->sin_port));
        a->set_kind(PMC_ADDR_IPV4);
        return true;
    }
};

// An IPX datagram socket.
class IpxSocket final : public SocketBase {
public:
    IpxSocket() : SocketBase(PMC_ADDR_IPX) {}
    long open_socket() override {
        handle_ = A().socket(AF_IPX, SOCK_DGRAM, 1000);
        return handle_ == -1 ? PMC_E_SOCKET : 0;
    }
    bool to_socket_address(void* buf, const IPmcNetworkAddress* a) override {
        if (!buf || !a || !a->get_text()) return false;
        unsigned f[10];
        // "0000000a:00aabbccddee" gives the network bytes 00 00 00 0a and the node bytes 00 aa bb
        // cc dd ee; any other count of fields fails.
        if (std::sscanf(a->get_text(), "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x", &f[0], &f[1], &f[2], &f[3], &f[4], &f[5], &f[6],
                        &f[7], &f[8], &f[9]) != 10)
            return false;
        auto* s = static_cast<SockAddrIpx*>(buf);
        std::memset(s, 0, sizeof *s);
        s->sipx_family = AF_IPX;
        unsigned char net[4] = {static_cast<unsigned char>(f[0]), static_cast<unsigned char>(f[1]),
                                static_cast<unsigned char>(f[2]), static_cast<unsigned char>(f[3])};
        // The four bytes are copied in text order, so the network number keeps the byte order it
        // was written in.
        std::memcpy(&s->sipx_network, net, 4);
        for (int i = 0; i < 6; ++i) s->sipx_node[i] = static_cast<unsigned char>(f[4 + i]);
        s->sipx_port = (A().htons)(a->get_port());
        return true;
    }
    bool from_socket_address(const struct sockaddr* sa, IPmcNetworkAddress* a) override {
        if (!sa || !a || sa->sa_family != AF_IPX) return false;
        const auto* s = reinterpret_cast<const SockAddrIpx*>(sa);
        unsigned char net[4];
        std::memcpy(net, &s->sipx_network, 4);
        char t[32];
        // The reverse of to_socket_address, always as lower-case two-digit hex: eight digits, a
        // colon, then twelve.
        std::snprintf(t, sizeof t, "%02x%02x%02x%02x:%02x%02x%02x%02x%02x%02x", net[0], net[1], net[2], net[3],
                      s->sipx_node[0], s->sipx_node[1], s->sipx_node[2], s->sipx_node[3], s->sipx_node[4], s->sipx_node[5]);
        if (a->set(t, 0, 0) != 0) return false;
        a->set_port((A().ntohs)(s->sipx_port));
        a->set_kind(PMC_ADDR_IPX);
        return true;
    }
};

// An IPv6 datagram socket.
class Ipv6Socket final : public SocketBase {
public:
    Ipv6Socket() : SocketBase(PMC_ADDR_IPV6) {}
    long open_socket() override {
        handle_ = A().socket(AF_INET6, SOCK_DGRAM, 0);
        return handle_ == -1 ? PMC_E_SOCKET : 0;
    }
    bool to_socket_address(void* buf, const IPmcNetworkAddress* a) override {
        // A table without getaddrinfo makes every conversion fail.
        if (!buf || !a || !a->get_text() || !A().getaddrinfo) return false;
        char port[8];
        // getaddrinfo takes the port as decimal service text.
        std::snprintf(port, sizeof port, "%u", a->get_port());
        struct addrinfo hints {};
        hints.ai_flags = AI_PASSIVE;
        hints.ai_socktype = SOCK_DGRAM;
        hints.ai_family = AF_INET6;
        struct addrinfo* res = nullptr;
        if (A().getaddrinfo(a->get_text(), port, &hints, &res) != 0 || !res) return false;
        // Only the first result is used, and the copy is cut to the size of a sockaddr_storage.
        std::memcpy(buf, res->ai_addr, res->ai_addrlen <= sizeof(sockaddr_storage) ? res->ai_addrlen : sizeof(sockaddr_storage));
        A().freeaddrinfo(res);
        return true;
    }
    bool from_socket_address(const struct sockaddr* sa, IPmcNetworkAddress* a) override {
        if (!sa || !a || !A().getnameinfo) return false;
        // getnameinfo needs the length that matches the family, so it is picked from sa_family.
        socklen_t len = sa->sa_family == AF_INET ? sizeof(sockaddr_in) : sa->sa_family == AF_INET6 ? sizeof(sockaddr_in6) : 128;
        char host[NI_MAXHOST], serv[NI_MAXSERV];
        if (A().getnameinfo(sa, len, host, sizeof host, serv, sizeof serv, NI_NUMERICHOST | NI_NUMERICSERV) != 0)
            return false;
        if (a->set(host, 0, 0) != 0) return false;
        // NI_NUMERICSERV makes serv a decimal port, so atoi reads it directly.
        a->set_port(static_cast<unsigned short>(std::atoi(serv)));
        // The kind comes from the family that was received, not from the socket's own kind.
        a->set_kind(pmc_family_to_kind(sa->sa_family));
        return true;
    }
};

}  // namespace

// An IPv6 address with every group written out, so equal addresses read the same.
std::string pmc_ipv6_expand(const char* text) {
    // Null gives an empty string.
    if (!text) return std::string();
    std::string t(text);
    size_t at = t.find("::");
    // Text without "::" comes back unchanged, cut to at most 43 characters.
    if (at == std::string::npos) return t.substr(0, 43);
    int colons = 0;
    for (char c : t)
        if (c == ':' && colons < 8) ++colons;
    static const char* const inner[] = {":0:0:0:0:0:0:", ":0:0:0:0:0:", ":0:0:0:0:", ":0:0:0:", ":0:0:", ":0:", ":"};
    static const char* const lead[] = {"0:0:0:0:0:0:0:", "0:0:0:0:0:0:", "0:0:0:0:0:", "0:0:0:0:", "0:0:0:", "0:0:", "0:"};
    // Fewer than 2 or more than 8 colons gives an empty string, which join_multicast rejects.
    if (colons < 2 || colons > 8) return std::string();
    // The more colons already written, the fewer zero groups are filled in. "::1" has 2 colons and
    // starts at 0, so it becomes "0:0:0:0:0:0:0:1".
    const char* fill = at == 0 ? lead[colons - 2] : inner[colons - 2];
    return t.substr(0, at) + fill + t.substr(at + 2);
}

// An open socket of the kind, bound to the local port (0 for any).
long pmc_create_datagram_socket(long kind, unsigned short local_port, DataGramSocket** out) {
    if (!out) return PMC_E_INVALID;
    *out = nullptr;
    SocketBase* s = nullptr;
    switch (kind) {
    case PMC_ADDR_IPV4: s = new (std::nothrow) Ipv4Socket(); break;
    case PMC_ADDR_IPX: s = new (std::nothrow) IpxSocket(); break;
    case PMC_ADDR_IPV6: s = new (std::nothrow) Ipv6Socket(); break;
    default: return PMC_E_INVALID;
    }
    if (!s) return PMC_E_NOMEM;
    // The port must be set before open(), which reads port_ into the local address.
    s->port_ = local_port;
    // The socket reaches *out only after open() returns 0; on failure it stays with Held and is
    // never handed out.
    Held<SocketBase> socket(s);
    long r = socket->open();
    if (r) return r;
    *out = socket.take();
    return 0;
}

}  // namespace devlink
