// Broadcast discovery of real agents in network namespaces behind a bridge of the test's own.
#include <gtest/gtest.h>

#include <set>

#include "devlink/session/session.h"
#include "netns.h"
#include "printeragent.h"
#include "processrun.h"
#include "sessiontesting.h"

using namespace devlink;
using namespace devlinktest;

namespace {

// The NobodyAnswering tests aim at kAgentPort + 1, where no relay listens, so their broadcasts
// reach nothing.
constexpr int kAgentPort = 16161;     // where the printers answer, broadcasts included
constexpr int kSnmpdPort = 16162;     // where each namespace's snmpd listens, behind its relay

// One subnet and both agents are built once per suite and shared by every test; SetUp only checks
// that they came up, so a failed setup fails each test instead of skipping it.
class DiscoveryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        subnet_ = new TestSubnet(2);
        // Without namespaces the agents stay null and relays_ stays true; SetUp then reports the
        // subnet's error before anything else.
        if (!subnet_->ready()) return;
        for (int i = 0; i < 2; ++i) {
            testsupport::SnmpAgentConfig config = PrinterAgentConfig();
            config.sysDescr = "Lumeno 4100DN " + std::to_string(i);
            // Each agent runs inside namespace i and is bound to that namespace's host address, so
            // the two answers arrive from two distinct addresses.
            config.netns = subnet_->namespaceName(i);
            config.listen = subnet_->hostAddress(i);
            config.reachAt = subnet_->hostAddress(i);
            config.port = kSnmpdPort;
            agents_[i] = new testsupport::SnmpAgent(config);
            // Short-circuit AND: once one relay fails, relays_ stays false and later StartRelay
            // calls are skipped.
            relays_ = relays_ && subnet_->StartRelay(i, kAgentPort, kSnmpdPort);
        }
    }
    static void TearDownTestSuite()
    {
        // Taking the pointer by reference lets each slot be nulled after it is deleted.
        for (auto*& a : agents_) {
            delete a;
            a = nullptr;
        }
        delete subnet_;
    }
    void SetUp() override
    {
        // Discovery is only proven on a subnet of our own; without one the test fails, never skips.
        ASSERT_TRUE(subnet_->ready()) << "network namespaces cannot be made here: " << subnet_->error();
        // A null agent, which is what an unready subnet leaves, fails with an empty message.
        for (auto* a : agents_) ASSERT_TRUE(a && a->running()) << (a ? a->error() : "");
        ASSERT_TRUE(relays_);
    }

    static IPmcNetworkAddress* Broadcast(int port)
    {
        IPmcNetworkAddress* a = pmc_create_network_address(nullptr);
        a->set_text(subnet_->broadcast().c_str());
        a->set_port(static_cast<unsigned short>(port));
        return a;
    }

    // Sends the broadcast; the answering addresses and the sysDescr each gave.
    static long Discover(IPmsSnmpTarget* target, std::set<std::string>* addresses, std::set<std::string>* descriptions)
    {
        // A single GET of sysDescr, sent to whatever broadcast address and port the target
        // carries.
        IPmsPdu* pdu = MakePdu(PMS_PDU_GET, {kSysDescr});
        SessionDispatcher* d = pms_create_session_dispatcher(nullptr);
        IPmsSnmpPacketList* list = nullptr;
        // On success the list holds one packet per answer and is released below; on failure it is
        // never touched.
        long r = d->send_broad_cast_sync(pdu, target, &list);
        if (r == 0) {
            auto* it = list->create_iterator(nullptr);
            long count = 0;
            // Walks until get returns null, collecting each packet's source address and the text
            // of its first binding into sets, so repeated answers collapse into one entry.
            for (IPmsSnmpPacket* p; (p = list->get(it)) != nullptr; list->next(it), ++count) {
                addresses->insert(p->get_target()->get_address()->get_text());
                descriptions->insert(ValueText(p->get_pdu(), 0));
            }
            list->release_iterator(it);
            // Each agent may answer twice when a retry is sent, so this equality proves duplicates
            // were dropped: two agents must yield two packets, not four.
            EXPECT_EQ(count, static_cast<long>(addresses->size())) << "one packet per answering address";
            list->release();
        }
        d->release();
        pdu->release();
        return r;
    }

    static TestSubnet* subnet_;
    static testsupport::SnmpAgent* agents_[2];
    static bool relays_;
};
// Starts true so the AND chain in SetUpTestSuite can only lower it.
bool DiscoveryTest::relays_ = true;
TestSubnet* DiscoveryTest::subnet_ = nullptr;
testsupport::SnmpAgent* DiscoveryTest::agents_[2] = {nullptr, nullptr};

TEST_F(DiscoveryTest, CommunityBroadcastListsEveryAgentOnce)
{
    // Two tries: each agent answers twice, and is listed once.
    IPmsSnmpTarget* target = MakeCommunityTarget(subnet_->broadcast(), kAgentPort, 700, 1);
    std::set<std::string> addresses, descriptions;
    ASSERT_EQ(Discover(target, &addresses, &descriptions), 0);
    // Comparing sets makes the order in which agents answered irrelevant.
    EXPECT_EQ(addresses, (std::set<std::string>{subnet_->hostAddress(0), subnet_->hostAddress(1)}));
    EXPECT_EQ(descriptions, (std::set<std::string>{"Lumeno 4100DN 0", "Lumeno 4100DN 1"}));
    target->release();
}

TEST_F(DiscoveryTest, NobodyAnsweringGivesAnEmptyList)
{
    // Silence is not an error: the call returns 0 and the list is simply empty.
    IPmsSnmpTarget* target = MakeCommunityTarget(subnet_->broadcast(), kAgentPort + 1, 300, 0);
    std::set<std::string> addresses, descriptions;
    EXPECT_EQ(Discover(target, &addresses, &descriptions), 0);
    EXPECT_TRUE(addresses.empty());
    target->release();
}

// Builds a USM target for the shared test user; the address object is released right after
// set_address, so the target keeps its own reference.
IPmsSnmpTarget* UsmBroadcast(const std::string& address, int port, const char* auth_pass)
{
    IPmsSnmpTarget* t = pms_create_usm_target(nullptr);
    t->set_version(2);
    t->set_timeout(700);
    t->set_retries(1);
    t->set_max_size(1400);
    IPmcNetworkAddress* a = pmc_create_network_address(nullptr);
    a->set_text(address.c_str());
    a->set_port(static_cast<unsigned short>(port));
    t->set_address(a);
    a->release();
    IPmsUsm* u = t->as_usm();
    u->set_user_name(kUserShaAes);
    u->set_security_level(2);
    u->set_auth_protocol(2);
    u->set_priv_protocol(2);
    u->set_auth_pass(auth_pass);
    u->set_priv_pass(kPrivPass);
    return t;
}

TEST_F(DiscoveryTest, SnmpV3BroadcastFindsTheEnginesThenAsksEachAgent)
{
    IPmsSnmpTarget* target = UsmBroadcast(subnet_->broadcast(), kAgentPort, kAuthPass);
    std::set<std::string> addresses, descriptions;
    // Both sysDescr texts must come back, so the USM exchange reached each agent and got its data.
    ASSERT_EQ(Discover(target, &addresses, &descriptions), 0);
    EXPECT_EQ(addresses, (std::set<std::string>{subnet_->hostAddress(0), subnet_->hostAddress(1)}));
    EXPECT_EQ(descriptions, (std::set<std::string>{"Lumeno 4100DN 0", "Lumeno 4100DN 1"}));
    target->release();
}

TEST_F(DiscoveryTest, SnmpV3AgentsThatRefuseTheCredentialsAreLeftOut)
{
    IPmsSnmpTarget* target = UsmBroadcast(subnet_->broadcast(), kAgentPort, "not-the-password");
    std::set<std::string> addresses, descriptions;
    // Agents that reject the pass phrase are dropped from the result without failing the call.
    EXPECT_EQ(Discover(target, &addresses, &descriptions), 0);
    EXPECT_TRUE(addresses.empty());
    target->release();
    // The sets are reused here and are still empty; this port has no relay, so no engine answers
    // at all.
    IPmsSnmpTarget* nobody = UsmBroadcast(subnet_->broadcast(), kAgentPort + 1, kAuthPass);
    EXPECT_EQ(Discover(nobody, &addresses, &descriptions), 0);
    EXPECT_TRUE(addresses.empty());
    nobody->release();
}

TEST_F(DiscoveryTest, TheCommandListsTheAnsweringAgents)
{
    // Runs the command-line tool against the same broadcast and checks that the output shows the
    // first host with its port and the second agent's sysDescr as a quoted STRING.
    auto r = testsupport::RunLumeno({"snmp", "discover", "-t", "0.5", "-r", "0",
                                     subnet_->broadcast() + ":" + std::to_string(kAgentPort)});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(subnet_->hostAddress(0) + ":" + std::to_string(kAgentPort)), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("STRING: \"Lumeno 4100DN 1\""), std::string::npos) << r.out;
    auto none = testsupport::RunLumeno({"snmp", "discover", "-t", "0.3", "-r", "0",
                                        subnet_->broadcast() + ":" + std::to_string(kAgentPort + 1)});
    EXPECT_EQ(none.status, 0) << none.err;
    // With nobody answering, the command still exits with 0 and prints a message instead of a
    // list.
    EXPECT_NE(none.out.find("No agent answered"), std::string::npos) << none.out;
}

}  // namespace
