/*
 * Tests for devlink's network addresses and UDP sockets. The address tests run once per address
 * service, 1 and 2, selected by the fixture; they check parsing, kinds, normalisation, equality
 * and the error codes each service returns. The socket tests make loopback datagram sockets for
 * IPv4 and IPv6, send and receive, and check kind and argument errors. The socket-API tests swap
 * the symbol resolver or module names and unload, so the next load sees the change; each restores
 * the default before it ends.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "devlink/addr/address.h"
#include "devlink/socket/datagram.h"
#include "devlink/socket/socketapi.h"

using namespace devlink;

namespace {

// The service is chosen per parameter and reset to 0 afterwards so later tests get the default
// service.
class DevlinkAddress : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { pmc_address_service_select(GetParam()); }
    void TearDown() override { pmc_address_service_select(0); }
};

TEST_P(DevlinkAddress, LeadingZeroIpv4) {
    IPmcNetworkAddress* a = pmc_create_network_address(nullptr);
    EXPECT_EQ(a->set_text("192.168.0.010"), 0);
    EXPECT_EQ(a->get_kind(), 1);
    // Both services accept the leading zero as kind 1, but only service 2 is expected to normalise
    // "010" to "10".
    if (GetParam() == 2) {
        EXPECT_EQ(a->normalize(), 0);
        EXPECT_STREQ(a->get_text(), "192.168.0.10");
    }
    a->release();
}

TEST_P(DevlinkAddress, IpxAndKinds) {
    IPmcNetworkAddress* a = pmc_create_network_address(nullptr);
    // One hex digit too many is rejected; the accepted form is reported as kind 2 and in lower
    // case.
    EXPECT_NE(a->set_text("0000000A:00000000000B0"), 0);
    EXPECT_EQ(a->set_text("0000000A:00000000000B"), 0);
    EXPECT_EQ(a->get_kind(), 2);
    EXPECT_STREQ(a->get_text(), "0000000a:00000000000b");
    a->release();
    IPmcNetworkAddress* b = pmc_create_network_address(nullptr);
    b->set_text("10.0.0.1");
    // The failing set returns -2 under service 1 and -7 under service 2, and leaves the earlier
    // text in place.
    EXPECT_EQ(b->set_text("fe80::1"), GetParam() == 1 ? -2 : -7);
    EXPECT_STREQ(b->get_text(), "10.0.0.1");
    b->release();
}

TEST_P(DevlinkAddress, EqualsPorts) {
    IPmcNetworkAddress* a = pmc_create_network_address(nullptr);
    IPmcNetworkAddress* b = pmc_create_network_address(nullptr);
    a->set_text("10.0.0.1");
    a->set_port(161);
    b->set_text("10.0.0.1");
    EXPECT_TRUE(a->equals(b));
    // Equality is one-sided: an address with port 161 equals one without a port, but not the other
    // way round.
    EXPECT_FALSE(b->equals(a));
    a->release();
    b->release();
}

TEST_P(DevlinkAddress, TrailingCharacter) {
    IPmcNetworkAddress* a = pmc_create_network_address(nullptr);
    if (GetParam() == 2) {
        EXPECT_EQ(a->set_text("10.0.0.1 "), -7);
    }
    // Setting text with kind 1 and port 0 is expected to read back as "Host-abc".
    a->set("Host-ABC", 1, 0);
    EXPECT_STREQ(a->get_text(), "Host-abc");
    a->release();
}

INSTANTIATE_TEST_SUITE_P(Services, DevlinkAddress, ::testing::Values(1, 2));

TEST(DevlinkSocket, UdpRoundTripAndTimeout) {
    DataGramSocket *a = nullptr, *b = nullptr;
    // Sockets created with port 0 get a port assigned, which the test reads back as the
    // destination.
    ASSERT_EQ(pmc_create_datagram_socket(1, 0, &a), 0);
    ASSERT_EQ(pmc_create_datagram_socket(1, 0, &b), 0);
    EXPECT_NE(b->get_local_address()->get_port(), 0);
    IPmcNetworkAddress* dst = pmc_create_network_address(nullptr);
    dst->set("127.0.0.1", 1, b->get_local_address()->get_port());
    char buf[64];
    long len = 0;
    IPmcNetworkAddress* src = nullptr;
    // A receive with timeout 0 and nothing queued returns -203; after the send, a 1000 ms receive
    // must get all 5 bytes from a's port.
    EXPECT_EQ(b->receive(buf, sizeof buf, 0, &len, &src), -203);
    EXPECT_EQ(a->send("hello", 5, dst), 0);
    ASSERT_EQ(b->receive(buf, sizeof buf, 1000, &len, &src), 0);
    EXPECT_EQ(len, 5);
    EXPECT_EQ(src->get_port(), a->get_local_address()->get_port());
    src->release();
    IPmcNetworkAddress* bad = pmc_create_network_address(nullptr);
    bad->set("300.1.1.1", 1, 1);
    // An address whose octet exceeds 255 makes send return -2.
    EXPECT_EQ(a->send("x", 1, bad), -2);
    bad->release();
    dst->release();
    a->release();
    b->release();
}

TEST(DevlinkSocket, Ipv6Loopback) {
    DataGramSocket* s = nullptr;
    ASSERT_EQ(pmc_create_datagram_socket(4, 0, &s), 0) << "an IPv6 socket could not be made";
    DataGramSocket* t = nullptr;
    ASSERT_EQ(pmc_create_datagram_socket(4, 0, &t), 0);
    IPmcNetworkAddress* dst = pmc_create_network_address(nullptr);
    dst->set("::1", 4, t->get_local_address()->get_port());
    EXPECT_EQ(s->send("v6", 2, dst), 0);
    char buf[8];
    long len = 0;
    IPmcNetworkAddress* src = nullptr;
    ASSERT_EQ(t->receive(buf, sizeof buf, 5000, &len, &src), 0);
    EXPECT_EQ(std::string(buf, static_cast<size_t>(len)), "v6");
    EXPECT_EQ(src->get_kind(), 4);
    EXPECT_EQ(src->get_port(), s->get_local_address()->get_port());
    src->release();
    dst->release();
    s->release();
    t->release();
}

TEST(DevlinkSocket, KindsAndIpx) {
    DataGramSocket* s = nullptr;
    // Kind 3 and a null result pointer both return -2; kind 2 may fail with -201 where the kernel
    // has no IPX.
    EXPECT_EQ(pmc_create_datagram_socket(3, 0, &s), -2);
    EXPECT_EQ(pmc_create_datagram_socket(1, 0, nullptr), -2);
    long r = pmc_create_datagram_socket(2, 0, &s);
    if (r == 0) s->release();
    else EXPECT_EQ(r, -201);  // a kernel without IPX
}

TEST(DevlinkSocket, Ipv6Expansion) {
    EXPECT_EQ(pmc_ipv6_expand("ff02::1"), "ff02:0:0:0:0:0:0:1");
    EXPECT_EQ(pmc_ipv6_expand("::1"), "0:0:0:0:0:0:0:1");
    // A trailing "::" expands to a last empty group, so the result ends with a colon.
    EXPECT_EQ(pmc_ipv6_expand("1::"), "1:0:0:0:0:0:0:");
}

// Resolver that reports getaddrinfo as missing with kEntryNotFound and passes every other name to
// the default resolver.
void* hide_getaddrinfo(void* module, const char* name, int* error) {
    if (std::strcmp(name, "getaddrinfo") == 0) {
        *error = NPmcSocketAPI::kEntryNotFound;
        return nullptr;
    }
    return NPmcSocketAPI::default_resolve(module, name, error);
}

TEST(DevlinkSocketApi, OlderServiceFallback) {
    EXPECT_EQ(pmc_socket_api_load(), 0);
    EXPECT_TRUE(pmc_socket_api_has_newer());
    // Order matters: the resolver is set before unloading, so the next load runs without
    // getaddrinfo and falls back to the older service, which rejects "fe80::1" with -7.
    NPmcSocketAPI::set_resolver(&hide_getaddrinfo);
    NPmcSocketAPI::unload_for_test();
    EXPECT_EQ(pmc_socket_api_load(), 0);
    EXPECT_FALSE(pmc_socket_api_has_newer());
    IPmcAddressService* s = pmc_address_service(nullptr);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(s->is_newer());
    long kind = 0;
    EXPECT_EQ(s->get_kind("fe80::1", &kind), -7);
    NPmcSocketAPI::set_resolver(nullptr);
    NPmcSocketAPI::unload_for_test();
    EXPECT_TRUE(pmc_socket_api_has_newer());
    EXPECT_TRUE(pmc_address_service(nullptr)->is_newer());
}

TEST(DevlinkSocketApi, MissingLibrary) {
    NPmcSocketAPI::unload_for_test();
    // Two names that do not exist make loading fail with -10; null names restore the defaults so
    // later tests load normally.
    NPmcSocketAPI::set_module_names("libdoes-not-exist.so.9", "libneither.so.9");
    EXPECT_EQ(pmc_socket_api_load(), -10);
    NPmcSocketAPI::set_module_names(nullptr, nullptr);
    EXPECT_EQ(pmc_socket_api_load(), 0);
}

}  // namespace
