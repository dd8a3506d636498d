// Which peers the sheet's server answers: those on the loopback network, and no others.
#include <gtest/gtest.h>

#include "sheetserver.h"

namespace {

TEST(LoopbackPeer, OnlyAddressesOnTheLoopbackNetworkAreAnswered)
{
    struct Case {
        const char* address;
        bool answered;
    };
    const Case cases[] = {
        {"127.0.0.1", true},
        {"127.45.6.7", true},
        {"::1", true},
        {"::ffff:127.0.0.1", true},
        {"10.0.0.5", false},
        {"192.168.1.127", false},
        {"1127.0.0.1", false},
        {"0.0.0.0", false},
        {"::", false},
        {"::10", false},
        {"::ffff:10.0.0.5", false},
        {"fe80::1", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(browser::IsLoopbackPeer(c.address), c.answered) << '"' << c.address << '"';
}

}  // namespace
