// lumeno snmp against a real snmpd: output, the hex dump, and errors that name the failure.
#include <gtest/gtest.h>

#include <algorithm>

#include "hostileagent.h"
#include "printeragent.h"
#include "processrun.h"

using namespace devlinktest;
using testsupport::RunLumeno;

namespace {

// One snmpd built from the printer configuration starts once for the whole suite, and every test
// in it shares that agent, so a value one test sets (kWritable set to 9 below) stays set for the
// tests that run after it.
class SnmpCommandTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { agent_ = new testsupport::SnmpAgent(PrinterAgentConfig()); }
    static void TearDownTestSuite() { delete agent_; }
    // If snmpd failed to start, each test stops here with the agent's error text rather than
    // failing later with timeouts that would hide the cause.
    void SetUp() override { ASSERT_TRUE(agent_->running()) << agent_->error(); }
    static testsupport::SnmpAgent* agent_;
};
testsupport::SnmpAgent* SnmpCommandTest::agent_ = nullptr;

TEST_F(SnmpCommandTest, TheFirstRequestIsTheFortyByteGet)
{
    auto r = RunLumeno({"snmp", "get", "-v", "1", "-c", "public", "-d", agent_->address(), kSysDescr});
    ASSERT_EQ(r.status, 0) << r.err;
    // The outer SEQUENCE length is 0x26, which is 38, and its tag and length bytes add 2, giving
    // 40; the dump prints sixteen bytes per line, so the request spans three lines.
    const std::string sent = "Sending 40 bytes to " + agent_->address() +
                             "\n30 26 02 01 00 04 06 70 75 62 6C 69 63 A0 19 02\n01 00 02 01 00 02 01 00 30 0E 30 0C 06 08 2B 06\n"
                             "01 02 01 01 01 00 05 00\n";
    // Only the prefix is compared, because the received datagram's dump and the decoded value
    // follow the sent bytes.
    EXPECT_EQ(r.out.substr(0, sent.size()), sent) << r.out;
    EXPECT_NE(r.out.find("Received "), std::string::npos);
    EXPECT_NE(r.out.find(kSysDescr + " = STRING: \"Lumeno 4100DN\""), std::string::npos) << r.out;
}

TEST_F(SnmpCommandTest, PrintsEveryBindingWithItsType)
{
    // No -v or -c is given here, so these calls rely on the command's default version and
    // community being ones the agent accepts.
    auto get = RunLumeno({"snmp", "get", agent_->address(), kPrinterStatus, kPageCount});
    ASSERT_EQ(get.status, 0) << get.err;
    EXPECT_EQ(get.out, kPrinterStatus + " = INTEGER: 3\n" + kPageCount + " = Counter32: 12345\n");
    // A getnext on the table's own name answers with its first row, .1, because that is the next
    // name after the table's name.
    auto next = RunLumeno({"snmp", "getnext", agent_->address(), kTable});
    ASSERT_EQ(next.status, 0) << next.err;
    EXPECT_EQ(next.out, kTable + ".1 = STRING: \"row 1\"\n");
    auto v3 = RunLumeno({"snmp", "get", "-v", "3", "-u", kUserShaAes, "-l", "authPriv", "-a", "SHA", "-A", kAuthPass, "-x",
                         "AES", "-X", kPrivPass, agent_->address(), kPrinterName});
    ASSERT_EQ(v3.status, 0) << v3.err;
    EXPECT_EQ(v3.out, kPrinterName + " = STRING: \"Lumeno 4100DN\"\n");
}

TEST_F(SnmpCommandTest, WalksAndSets)
{
    auto walk = RunLumeno({"snmp", "walk", agent_->address(), kTable});
    ASSERT_EQ(walk.status, 0) << walk.err;
    // Each binding prints as exactly one line, so counting newlines counts rows; the check for row
    // 1000 shows the walk went on past the first GetNext answers.
    EXPECT_EQ(std::count(walk.out.begin(), walk.out.end(), '\n'), kTableRows);
    EXPECT_NE(walk.out.find(kTable + ".1000 = STRING: \"row 1000\"\n"), std::string::npos);
    auto set = RunLumeno({"snmp", "set", agent_->address(), kWritable, "i", "9"});
    ASSERT_EQ(set.status, 0) << set.err;
    auto check = RunLumeno({"snmp", "get", agent_->address(), kWritable});
    EXPECT_EQ(check.out, kWritable + " = INTEGER: 9\n");
    // This name is read-only; without -v the agent answers noSuchName, the same reason the -v 1
    // refusal gives in the Net-SNMP comparison, and the exit status is 1, not the usage status 2.
    auto refused = RunLumeno({"snmp", "set", agent_->address(), "1.3.6.1.2.1.1.3.0", "i", "1"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Error in packet. Reason: noSuchName. Failed object: 1.3.6.1.2.1.1.3.0"), std::string::npos)
        << refused.err;
}

TEST_F(SnmpCommandTest, ErrorsNameTheFailure)
{
    // No agent listens on this free port, so a get sent there can only time out; with -t 0.2 and
    // -r 1 that case ends within a fraction of a second.
    const std::string silent = "127.0.0.1:" + std::to_string(testsupport::SnmpAgent::FreeUdpPort());
    struct Case {
        std::vector<std::string> args;
        int status;
        // Status 1 is expected where the request went out and failed at the agent or on the
        // network, and status 2 where the arguments were refused before anything was sent.
        std::string message;
    } cases[] = {
        {{"snmp", "get", "-t", "0.2", "-r", "1", silent, kSysDescr}, 1, "Timeout: no answer from " + silent},
        {{"snmp", "get", "-v", "3", "-u", kUserShaAes, "-l", "authNoPriv", "-a", "SHA", "-A", "wrong-password",
          agent_->address(), kSysDescr},
         1, std::string("Authentication failure (user ") + kUserShaAes + ")"},
        {{"snmp", "get", agent_->address(), "1.3.6.1.4.1.47301.9.99.1"},
         1,
         "Error in packet. Reason: noSuchName. Failed object: 1.3.6.1.4.1.47301.9.99.1"},
        {{"snmp", "get", "-v", "2", agent_->address(), kSysDescr}, 2, "bad value \"2\" for -v"},
        {{"snmp", "get", agent_->address()}, 2, "missing OID"},
        {{"snmp", "get", agent_->address(), "1.3..6"}, 2, "bad OID \"1.3..6\""},
        {{"snmp", "set", agent_->address(), kWritable, "i"}, 2, "set takes OID TYPE VALUE"},
        {{"snmp", "get", "printer.invalid:161", kSysDescr}, 2, "unknown agent address"},
    };
    for (const Case& c : cases) {
        auto r = RunLumeno(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Every case's stderr is checked for the pass phrase, although only the authentication
        // case passes it on the command line.
        EXPECT_EQ(r.err.find("wrong-password"), std::string::npos) << "pass phrases are never printed";
    }
}

// An agent's refusal is a failure with the status's name; a walk that would go round ends.
TEST(SnmpCommandHostileTest, AgentErrorsAndCyclingNamesFail)
{
    using Mode = HostileAgent::Mode;
    struct Case {
        Mode mode;
        long status;
        std::vector<std::string> args;  // the sub-command; the agent's address is put after it
        std::string message;
        std::string out;  // what was printed before the failure
        long requests;
    } cases[] = {
        {Mode::ErrorStatus, 5, {"set", kWritable, "i", "1"}, "Error in packet. Reason: genErr", "", 1},
        {Mode::ErrorStatus, 17, {"set", kWritable, "i", "1"}, "Error in packet. Reason: notWritable", "", 1},
        {Mode::ErrorStatus, 5, {"walk", kTable}, "Error in packet. Reason: genErr", "", 1},
        {Mode::CycleNames, 0, {"walk", kTable}, "Error: OID not increasing", kTable + ".2 = INTEGER: 1\n", 2},
        {Mode::ErrorStatus, 5, {"bulkwalk", "-v", "2c", kTable}, "Error in packet. Reason: genErr", "", 1},
        {Mode::CycleNames, 0, {"walk", "-v", "2c", kTable}, "Error: OID not increasing", kTable + ".2 = INTEGER: 1\n", 1},
        {Mode::CycleNames, 0, {"bulkwalk", "-v", "2c", "-Cr1", kTable}, "Error: OID not increasing",
         kTable + ".2 = INTEGER: 1\n", 2},
    };
    for (const Case& c : cases) {
        HostileAgent hostile(c.mode, c.status);
        ASSERT_NE(hostile.port(), 0);
        // With -t 1 and -r 0 each request is sent once, so requests() counts requests and no
        // retransmissions; the address goes after the options and before the case's remaining
        // arguments.
        std::vector<std::string> args = {"snmp", c.args[0], "-t", "1", "-r", "0", hostile.address()};
        args.insert(args.end(), c.args.begin() + 1, c.args.end());
        auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, c.out);
        // In CycleNames mode the v1 walk fails after two requests, the v2c walk after one, and the
        // bulkwalk with -Cr1 after two, each having printed the first row.
        EXPECT_EQ(hostile.requests(), c.requests);
    }
}

// An agent whose subtree never ends cannot hold a GetBulk walk: it stops after its bound of
// answers, having printed them, in a tenth of the requests a GetNext walk would take.
TEST(SnmpCommandHostileTest, BulkWalkOfAnEndlessSubtreeStops)
{
    HostileAgent endless(HostileAgent::Mode::EndlessRows);
    ASSERT_NE(endless.port(), 0);
    auto r = RunLumeno({"snmp", "bulkwalk", "-v", "2c", "-t", "1", "-r", "0", endless.address(), kTable});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Walk ended after 50000 answers"), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 50000);
    EXPECT_NE(r.out.find(kTable + ".50000 = INTEGER: 1\n"), std::string::npos);
    // Five thousand answers of ten names fill exactly 50000 lines, but the walk only finds out
    // that the bound is passed when the next answer arrives, so one more request is counted than
    // were needed for the printed rows.
    EXPECT_EQ(endless.requests(), 5001) << "ten names an answer; the last answer's names pass the bound";
    EXPECT_EQ(endless.source_ports(), 1u) << "the walk keeps one socket for all its requests";
}

}  // namespace
