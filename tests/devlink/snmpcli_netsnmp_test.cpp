// lumeno snmp beside Net-SNMP's own tools (snmpget, snmpwalk, snmpbulkwalk, snmpset) on the
// same real snmpd: the same names and values print the same lines (theirs with -On, whose
// names carry a leading dot), sets take the same types, and refusals are reported the same way.
#include <gtest/gtest.h>

#include <sstream>

#include "printeragent.h"
#include "processrun.h"

using namespace devlinktest;
using testsupport::RunLumeno;
using testsupport::RunProcess;

namespace {

// Values of the types snmpd's overrides can hold, beside the printer's own.
const std::string kTicks = "1.3.6.1.4.1.47301.9.2.1";     // 1 day and a bit
const std::string kObjectId = "1.3.6.1.4.1.47301.9.2.2";  // OBJECT IDENTIFIER
const std::string kQuoted = "1.3.6.1.4.1.47301.9.2.3";    // text with a quote and a backslash
const std::string kEmpty = "1.3.6.1.4.1.47301.9.2.4";     // the empty string
const std::string kNegative = "1.3.6.1.4.1.47301.9.2.5";  // INTEGER -12
const std::string kGauge = "1.3.6.1.4.1.47301.9.2.6";     // Gauge32 (snmpd's "unsigned")
const std::string kOctets = "1.3.6.1.4.1.47301.9.2.7";    // a writable string
const std::string kValues = "1.3.6.1.4.1.47301.9.2";
// The stock agent's own values of the remaining types.
const std::string kEngineId = "1.3.6.1.6.3.10.2.1.1.0";          // 17 octets: Hex-STRING over two lines
const std::string kLoopbackAddress = "1.3.6.1.2.1.4.20.1.1.127.0.0.1";  // IpAddress
const std::string kSysObjectId = "1.3.6.1.2.1.1.2.0";
const std::string kSysUpTime = "1.3.6.1.2.1.1.3.0";
const std::string kMissing = "1.3.6.1.2.1.1.99.0";
const std::string kLastSubtree = "1.3.6.1.6.3.16.1.5.2.1.6";  // the last column of a stock agent's view
// A community that sees only the test's own values, none of which changes between two walks,
// so a walk of the whole view from a one-arc name compares line by line.
const std::string kSteadyCommunity = "steady";

testsupport::SnmpAgentConfig Config()
{
    testsupport::SnmpAgentConfig config = PrinterAgentConfig();
    config.values.push_back({kTicks, "timeticks", "8640123"});
    config.values.push_back({kObjectId, "object_id", ".1.3.6.1.4.1.47301.1"});
    config.values.push_back({kQuoted, "octet_str", "\"say \\\"hi\\\" \\\\ bye\""});
    config.values.push_back({kEmpty, "octet_str", "\"\""});
    config.values.push_back({kNegative, "integer", "-12"});
    config.values.push_back({kGauge, "unsigned", "4000000000"});
    config.values.push_back({kOctets, "octet_str", "\"start\""});
    config.extraLines.push_back("view steadyview included .1.3.6.1.4.1.47301");
    config.extraLines.push_back("rocommunity " + kSteadyCommunity + " 127.0.0.1 -V steadyview");
    return config;
}

class NetSnmpCompareTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { agent_ = new testsupport::SnmpAgent(Config()); }
    static void TearDownTestSuite() { delete agent_; }
    void SetUp() override { ASSERT_TRUE(agent_->running()) << agent_->error(); }
    static testsupport::SnmpAgent* agent_;

    // A Net-SNMP tool with numeric names and no MIB files, its names without the leading dot.
    static testsupport::ProcessResult Theirs(const std::string& tool, std::vector<std::string> args)
    {
        std::vector<std::string> argv = {"/usr/bin/env", tool, "-On", "-M", "/dev/null", "-m", ""};
        argv.insert(argv.end(), args.begin(), args.end());
        testsupport::ProcessResult r = RunProcess(argv);
        std::string out;
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) out += (line.rfind(".", 0) == 0 ? line.substr(1) : line) + "\n";
        r.out = out;
        return r;
    }
};
testsupport::SnmpAgent* NetSnmpCompareTest::agent_ = nullptr;

TEST_F(NetSnmpCompareTest, ValuesPrintAsSnmpgetPrintsThem)
{
    const std::vector<std::string> oids = {kSysDescr, kSysObjectId, kPrinterStatus, kPageCount, kTicks, kObjectId,
                                           kQuoted,   kEmpty,       kNegative,      kGauge,     kEngineId, kLoopbackAddress};
    for (const char* version : {"1", "2c"}) {
        for (const std::string& oid : oids) {
            const auto ours = RunLumeno({"snmp", "get", "-v", version, agent_->address(), oid});
            const auto theirs = Theirs("snmpget", {"-v", version, "-c", "public", agent_->address(), oid});
            ASSERT_EQ(theirs.status, 0) << theirs.err;
            EXPECT_EQ(ours.status, 0) << ours.err;
            EXPECT_EQ(ours.out, theirs.out) << "-v " << version << " " << oid;
        }
    }
    const auto hex = RunLumeno({"snmp", "get", "-v", "2c", agent_->address(), kEngineId});
    EXPECT_NE(hex.out.find("Hex-STRING: "), std::string::npos) << "the case above covers the hex form: " << hex.out;
}

// SNMPv2c answers a missing name in its binding; SNMPv1 refuses the whole request, and the
// name is reported and the others asked again, as snmpget does.
TEST_F(NetSnmpCompareTest, AMissingNameIsReportedAndTheOthersStillShow)
{
    const std::vector<std::string> names = {kSysDescr, kMissing, kPrinterName};
    for (const char* version : {"1", "2c"}) {
        std::vector<std::string> args = {"snmp", "get", "-v", version, agent_->address()};
        args.insert(args.end(), names.begin(), names.end());
        const auto ours = RunLumeno(args);
        std::vector<std::string> theirArgs = {"-v", version, "-c", "public", agent_->address()};
        theirArgs.insert(theirArgs.end(), names.begin(), names.end());
        const auto theirs = Theirs("snmpget", theirArgs);
        EXPECT_EQ(ours.out, theirs.out) << "-v " << version;
        const bool v1 = std::string(version) == "1";
        EXPECT_EQ(ours.status, v1 ? 1 : 0) << ours.err;
        EXPECT_EQ(ours.err, v1 ? "lumeno: Error in packet. Reason: noSuchName. Failed object: " + kMissing + "\n" : "");
    }
}

TEST_F(NetSnmpCompareTest, WalksPrintWhatNetSnmpWalksPrint)
{
    struct Case {
        std::vector<std::string> ours;  // sub-command and options; the agent and OID follow
        std::string tool;
        std::vector<std::string> theirs;
        std::string oid;
        std::string community = "public";
    } cases[] = {
        {{"bulkwalk", "-v", "2c"}, "snmpbulkwalk", {"-v", "2c"}, kValues},
        {{"bulkwalk", "-v", "2c", "-Cr3"}, "snmpbulkwalk", {"-v", "2c", "-Cr3"}, kTable},
        {{"bulkwalk", "-v", "2c", "-C", "r50"}, "snmpbulkwalk", {"-v", "2c", "-Cr50"}, kTable},
        {{"walk", "-v", "2c"}, "snmpwalk", {"-v", "2c"}, kTable},
        {{"walk", "-v", "1"}, "snmpwalk", {"-v", "1"}, kValues},
        {{"bulkwalk", "-v", "2c"}, "snmpbulkwalk", {"-v", "2c"}, kLastSubtree},
        {{"walk", "-v", "2c"}, "snmpwalk", {"-v", "2c"}, kLastSubtree},
        {{"bulkwalk", "-v", "2c"}, "snmpbulkwalk", {"-v", "2c"}, kSysDescr},
        {{"walk", "-v", "1"}, "snmpwalk", {"-v", "1"}, kSysDescr},
        {{"bulkwalk", "-v", "2c"}, "snmpbulkwalk", {"-v", "2c"}, kMissing},
        {{"walk", "-v", "1"}, "snmpwalk", {"-v", "1"}, kLastSubtree},  // "End of MIB" at the end of the view
        // One-arc names go out as the tools send them: the whole view, or nothing below "0".
        {{"walk", "-v", "1"}, "snmpwalk", {"-v", "1"}, "1", kSteadyCommunity},
        {{"walk", "-v", "2c"}, "snmpwalk", {"-v", "2c"}, "1", kSteadyCommunity},
        {{"bulkwalk", "-v", "2c"}, "snmpbulkwalk", {"-v", "2c"}, "1", kSteadyCommunity},
        {{"walk", "-v", "1"}, "snmpwalk", {"-v", "1"}, "0", kSteadyCommunity},
        {{"walk", "-v", "2c"}, "snmpwalk", {"-v", "2c"}, "0", kSteadyCommunity},
        {{"bulkwalk", "-v", "3", "-u", kUserShaAes, "-l", "authPriv", "-a", "SHA", "-A", kAuthPass, "-x", "AES", "-X",
          kPrivPass},
         "snmpbulkwalk",
         {"-v", "3", "-u", kUserShaAes, "-l", "authPriv", "-a", "SHA", "-A", kAuthPass, "-x", "AES", "-X", kPrivPass},
         kTable},
    };
    for (const Case& c : cases) {
        std::vector<std::string> ours = {"snmp"};
        ours.insert(ours.end(), c.ours.begin(), c.ours.end());
        if (c.theirs[1] != "3") ours.insert(ours.end(), {"-c", c.community});
        ours.insert(ours.end(), {agent_->address(), c.oid});
        std::vector<std::string> theirs = c.theirs;
        if (c.theirs[1] != "3") theirs.insert(theirs.end(), {"-c", c.community});
        theirs.insert(theirs.end(), {agent_->address(), c.oid});
        const auto a = RunLumeno(ours);
        const auto b = Theirs(c.tool, theirs);
        ASSERT_EQ(b.status, 0) << c.tool << " " << c.oid << ": " << b.err;
        EXPECT_EQ(a.status, 0) << c.ours[0] << " " << c.oid << ": " << a.err;
        EXPECT_EQ(a.out, b.out) << c.ours[0] << " " << c.oid;
        EXPECT_FALSE(a.out.empty() && c.oid != kMissing && c.oid != "0") << "a walk that prints nothing compares with nothing";
    }
}

// Each type letter sets what snmpset sets: the value read back with snmpget is the one given,
// and the answer printed is snmpset's.
TEST_F(NetSnmpCompareTest, SetTakesSnmpsetsTypes)
{
    struct Case {
        std::string oid, type, text, shown;  // shown: the value as snmpget prints it afterwards
    } cases[] = {
        {kWritable, "i", "-5", "INTEGER: -5"},
        {kGauge, "u", "4294967295", "Gauge32: 4294967295"},
        {kTicks, "t", "17280000", "Timeticks: (17280000) 2 days, 0:00:00.00"},
        {kObjectId, "o", ".1.3.6.1.4.1.47301.7", "OID: .1.3.6.1.4.1.47301.7"},
        {kOctets, "s", "new text", "STRING: \"new text\""},
        {kOctets, "x", "4C 75 00 6D", "Hex-STRING: 4C 75 00 6D "},
        {kOctets, "x", "4c756d", "STRING: \"Lum\""},
        {kOctets, "d", "76 117 109 101", "STRING: \"Lume\""},
    };
    for (const Case& c : cases) {
        const auto ours = RunLumeno({"snmp", "set", "-v", "2c", agent_->address(), c.oid, c.type, c.text});
        ASSERT_EQ(ours.status, 0) << c.type << " " << c.text << ": " << ours.err;
        EXPECT_EQ(ours.out, c.oid + " = " + c.shown + "\n");
        const auto read = Theirs("snmpget", {"-v", "2c", "-c", "public", agent_->address(), c.oid});
        EXPECT_EQ(read.out, c.oid + " = " + c.shown + "\n") << c.type << " " << c.text;
        const auto theirs = Theirs("snmpset", {"-v", "2c", "-c", "public", agent_->address(), c.oid, c.type, c.text});
        EXPECT_EQ(ours.out, theirs.out) << c.type << " " << c.text;
    }
}

// An IpAddress goes out with its own tag and four bytes (snmpd's overrides hold no IpAddress to
// set, so the datagram shows it).
TEST_F(NetSnmpCompareTest, SetSendsAnIpAddressAsIpAddress)
{
    const auto r = RunLumeno({"snmp", "set", "-d", "-v", "2c", agent_->address(), kOctets, "a", "10.1.2.3"});
    std::string bytes;
    for (char ch : r.out.substr(0, r.out.find("Received")))
        if (std::isxdigit(static_cast<unsigned char>(ch))) bytes += ch;
    EXPECT_NE(bytes.find("40040A010203"), std::string::npos) << r.out;
    EXPECT_EQ(r.status, 1) << "the agent's string refuses an IpAddress";
}

TEST_F(NetSnmpCompareTest, RefusedSetsFailAsSnmpsetReportsThem)
{
    struct Case {
        std::string version, oid, type, text, reason;
    } cases[] = {
        {"1", kWritable, "s", "text", "badValue"},
        {"2c", kWritable, "s", "text", "wrongType"},
        {"1", kSysUpTime, "t", "1", "noSuchName"},
        {"2c", kSysUpTime, "t", "1", "notWritable"},
    };
    for (const Case& c : cases) {
        const auto ours = RunLumeno({"snmp", "set", "-v", c.version, agent_->address(), c.oid, c.type, c.text});
        EXPECT_EQ(ours.status, 1) << c.version << " " << c.reason;
        EXPECT_EQ(ours.out, "");
        EXPECT_EQ(ours.err, "lumeno: Error in packet. Reason: " + c.reason + ". Failed object: " + c.oid + "\n");
        const auto theirs = Theirs("snmpset", {"-v", c.version, "-c", "public", agent_->address(), c.oid, c.type, c.text});
        EXPECT_NE(theirs.err.find(c.reason), std::string::npos) << theirs.err;
    }
}

TEST_F(NetSnmpCompareTest, HostNamesWorkWhereAddressesDo)
{
    const std::string port = std::to_string(agent_->port());
    const auto r = RunLumeno({"snmp", "get", "localhost:" + port, kSysDescr});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, kSysDescr + " = STRING: \"Lumeno 4100DN\"\n");
    const auto walk = RunLumeno({"snmp", "bulkwalk", "-v", "2c", "localhost:" + port, kValues});
    EXPECT_EQ(walk.status, 0) << walk.err;
    EXPECT_NE(walk.out.find(kNegative + " = INTEGER: -12\n"), std::string::npos) << walk.out;
}

TEST_F(NetSnmpCompareTest, BadSetValuesAndWalkOptionsAreUsageErrors)
{
    struct Case {
        std::vector<std::string> args;  // after "snmp"; {} stands for the agent
        std::string message;
    } cases[] = {
        {{"set", "", kWritable, "q", "1"}, "bad type \"q\""},
        {{"set", "", kWritable, "i", "12x"}, "bad value \"12x\" for type i"},
        {{"set", "", kWritable, "i", "2147483648"}, "bad value \"2147483648\" for type i"},
        {{"set", "", kGauge, "u", "-1"}, "bad value \"-1\" for type u"},
        {{"set", "", kOctets, "a", "10.1.2"}, "bad value \"10.1.2\" for type a"},
        {{"set", "", kOctets, "x", "4G"}, "bad value \"4G\" for type x"},
        {{"set", "", kOctets, "x", "414"}, "bad value \"414\" for type x"},
        {{"set", "", kOctets, "d", "256"}, "bad value \"256\" for type d"},
        {{"set", "", kObjectId, "o", "1..3"}, "bad value \"1..3\" for type o"},
        {{"set", "", kWritable, "i"}, "set takes OID TYPE VALUE"},
        {{"bulkwalk", "-v", "1", "", kTable}, "bulkwalk needs -v 2c or -v 3"},
        {{"bulkwalk", "-v", "2c", "-Cr0", "", kTable}, "bad value \"r0\" for -C"},
        {{"bulkwalk", "-v", "2c", "-Cx", "", kTable}, "bad value \"x\" for -C"},
        {{"walk", "-v", "2c", "", "1.3..6"}, "bad OID \"1.3..6\""},
        {{"get", "no-such-host.invalid", kSysDescr}, "unknown agent address \"no-such-host.invalid\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"snmp"};
        for (const std::string& a : c.args) args.push_back(a.empty() ? agent_->address() : a);
        const auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
