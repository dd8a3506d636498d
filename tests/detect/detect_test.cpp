// Installable-option detection end to end: the lumeno command, the model library, the
// device-query library and devlink against a simulated printer (a real snmpd), or against the
// printer's own status data on a local port.
#include <gtest/gtest.h>
#include <cups/ppd.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "hostileagent.h"
#include "featurekeywordhex.h"
#include "processrun.h"
#include "simulatedprinter.h"
#include "snmpagent.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

using testsupport::SimulatedPrinter;

// Fixture for the detection tests; its helpers run the command and fail on a nonzero exit status,
// but an ASSERT inside a void helper only returns from the helper, so the calling test keeps
// running after such a failure.
class DetectTest : public testsupport::IsolatedTest {
protected:
    void AddPrinter(const std::string& name, const std::string& port)
    {
        // Every printer is added with the same fixed model, so the PPD defaults checked later are
        // the same in each test.
        const auto r = RunLumeno({"printer", "add", name, "--model", "Lumeno 4100DN", "--port", port});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // The type is the registry-style type word such as "dword" or "binary", and the data is its
    // text form, e.g. "0100" for two bytes.
    void SetData(const std::string& printer, const std::string& value, const std::string& type, const std::string& data)
    {
        const auto r = RunLumeno({"printer", "data", "set", printer, value, type, data});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    // Only stdout is returned and the exit status is ignored, so before/after comparisons compare
    // whatever text the command printed.
    std::string GetData(const std::string& printer, const std::string& value)
    {
        return RunLumeno({"printer", "data", "get", printer, value}).out;
    }
};

// Each case pairs the simulator's flags with the four option lines the report must contain, e.g.
// 2048 MB of memory is reported as 1280Meg and 300 MB as 512Meg, and a RAM disk alone still gives
// QNHardDisk True.
TEST_F(DetectTest, LiveDetectionFollowsTheAgentsOptions)
{
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"--trays", "3", "--duplex", "no", "--memory", "2048", "--hard-disk", "yes"},
         {"QNDuplexOption             False", "QNPaperTrayConfiguration   1TrayModule", "InstalledMemory            1280Meg",
          "QNHardDisk                 True"}},
        {{"--trays", "1", "--duplex", "yes", "--memory", "300", "--hard-disk", "no", "--ram-disk", "yes"},
         {"QNDuplexOption             True", "QNPaperTrayConfiguration   None", "InstalledMemory            512Meg",
          "QNHardDisk                 True"}},
    };
    // Each case gets a fresh agent on its own port; the printer is deleted first because the
    // previous iteration left it behind, and the delete's failure on the first pass is ignored.
    for (const Case& c : cases) {
        SimulatedPrinter agent(c.options);
        ASSERT_TRUE(agent.running()) << agent.error();
        RunLumeno({"printer", "delete", "Net"});
        AddPrinter("Net", agent.PortName());
        const auto r = RunLumeno({"printer", "detect-options", "Net"});
        ASSERT_EQ(r.status, 0) << r.err;
        // The whole report is compared, so the source line, the four option lines and the address
        // block must appear in exactly this order and spacing.
        std::string expected = "source             device query\n";
        for (const std::string& line : c.lines) expected += line + "\n";
        expected += "network address    127.0.0.1\ncommunity          public\nSNMP version       1\n";
        EXPECT_EQ(r.out, expected);
    }
}

TEST_F(DetectTest, SnmpV3Detection)
{
    SimulatedPrinter agent({"--duplex", "yes", "--user", "lumeno", "--auth", "SHA", "shapassword", "--priv", "AES",
                            "aespassword"});
    ASSERT_TRUE(agent.running()) << agent.error();
    AddPrinter("Net", agent.PortName());
    // The base arguments carry everything but the privacy pass phrase, so the good run appends the
    // right one and the refused runs below build their own argument lists.
    const std::vector<std::string> v3 = {"printer", "detect-options", "Net", "-v", "3", "-u", "lumeno", "-l", "authPriv",
                                         "-a", "SHA", "-A", "shapassword", "-x", "AES"};
    auto good = v3;
    good.insert(good.end(), {"-X", "aespassword"});
    const auto r = RunLumeno(good);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(Has(r.out, "QNDuplexOption             True"));
    EXPECT_TRUE(Has(r.out, "SNMP version       3"));

    // Credentials the agent refuses are an authentication failure, not silence.
    const std::vector<std::vector<std::string>> refused = {
        {"-u", "lumeno", "-l", "authPriv", "-a", "SHA", "-A", "shapassword", "-x", "AES", "-X", "not-the-pass-phrase"},
        {"-u", "lumeno", "-l", "authNoPriv", "-a", "SHA", "-A", "not-the-pass-phrase"},
        {"-u", "somebody-else", "-l", "authNoPriv", "-a", "SHA", "-A", "shapassword"},
    };
    // The three refused sets are a wrong privacy phrase, a wrong authentication phrase without
    // privacy, and an unknown user; each must exit with status 1 and name the port in the error.
    for (const auto& credentials : refused) {
        // The argument list is rebuilt each iteration so one case's credentials never leak into
        // the next.
        std::vector<std::string> args = {"printer", "detect-options", "Net", "-v", "3"};
        args.insert(args.end(), credentials.begin(), credentials.end());
        const auto bad = RunLumeno(args);
        EXPECT_EQ(bad.status, 1);
        EXPECT_TRUE(Has(bad.err, "authentication failure at the printer at \"" + agent.PortName() + "\"")) << bad.err;
        EXPECT_FALSE(Has(bad.err, "cannot reach")) << bad.err;
        EXPECT_FALSE(Has(bad.err, "not-the-pass-phrase")) << "pass phrases are never printed";
    }
}

// A port may name the printer by host name; it is asked, and reported, at its address.
TEST_F(DetectTest, HostNamePortsAreLookedUp)
{
    SimulatedPrinter agent({"--trays", "3"});
    ASSERT_TRUE(agent.running()) << agent.error();
    // Both port forms, with and without the "IP_" prefix, are tried; the prefix is copied per
    // iteration so it can be concatenated.
    for (const std::string prefix : {"IP_localhost:", "localhost:"}) {
        RunLumeno({"printer", "delete", "Net"});
        // The port is built from the number rather than PortName() so the printer is named by host
        // name, and the report must still show the resolved 127.0.0.1.
        AddPrinter("Net", prefix + std::to_string(agent.port()));
        const auto r = RunLumeno({"printer", "detect-options", "Net"});
        ASSERT_EQ(r.status, 0) << prefix << ": " << r.err;
        EXPECT_TRUE(Has(r.out, "QNPaperTrayConfiguration   1TrayModule")) << r.out;
        EXPECT_TRUE(Has(r.out, "network address    127.0.0.1\n")) << r.out;
    }
}

// A second agent on a port in use fails before it touches the first one's files, and an agent
// saving its state on the way out leaves the configuration as it was written.
TEST_F(DetectTest, SimulatedPrintersKeepTheirFiles)
{
    SimulatedPrinter first({"--trays", "3"});
    ASSERT_TRUE(first.running()) << first.error();
    // Each simulator keeps its files under a directory named after its port, so the second agent
    // below would write into this same directory.
    const std::string dir = StoreRoot() + "/simulator/" + std::to_string(first.port());
    const std::string config = testsupport::ReadFile(dir + "/snmpd.conf");
    ASSERT_TRUE(Has(config, "rwcommunity public")) << config;

    // The second agent asks for the same port but different trays and community; it must exit with
    // status 1 and leave the first agent's configuration byte for byte unchanged.
    const auto second = RunLumeno({"printer", "simulate", "--port", std::to_string(first.port()), "--trays", "5",
                                   "--community", "other", "--background"});
    EXPECT_EQ(second.status, 1);
    EXPECT_TRUE(Has(second.err, "is in use")) << second.err;
    EXPECT_EQ(testsupport::ReadFile(dir + "/snmpd.conf"), config);
    AddPrinter("Net", first.PortName());
    const auto detected = RunLumeno({"printer", "detect-options", "Net"});
    // Three trays give 1TrayModule, so this line proves the answer still comes from the first
    // agent's configuration.
    EXPECT_TRUE(Has(detected.out, "QNPaperTrayConfiguration   1TrayModule")) << "the first agent still answers: " << detected.err;

    // Stopping makes the agent save its state; the written configuration must survive that, with
    // the state landing in the state subdirectory instead.
    first.Stop();
    EXPECT_EQ(testsupport::ReadFile(dir + "/snmpd.conf"), config);
    EXPECT_TRUE(testsupport::FileExists(dir + "/state/snmpd.conf")) << "the agent's state went to a place of its own";
}

TEST_F(DetectTest, ApplyReplacesDetectedOptionsAndKeepsTheRest)
{
    SimulatedPrinter agent({"--trays", "3", "--duplex", "no", "--memory", "768"});
    ASSERT_TRUE(agent.running()) << agent.error();
    AddPrinter("Net", agent.PortName());
    // The hex text of the stored FeatureKeyword is compared as a whole string, using
    // FeatureKeywordRecordHex to build the expected form of one keyword/option record.
    const std::string before = GetData("Net", "FeatureKeyword");
    ASSERT_TRUE(Has(before, testsupport::FeatureKeywordRecordHex("QNDuplexOption", "True"))) << "the PPD's default: a duplex unit";
    ASSERT_TRUE(Has(before, testsupport::FeatureKeywordRecordHex("QNFaxModule", "False")));

    // With --apply the detected pairs replace their records in FeatureKeyword, while records for
    // options not detected, like the fax module, keep their earlier values.
    const auto r = RunLumeno({"printer", "detect-options", "Net", "--apply"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string after = GetData("Net", "FeatureKeyword");
    EXPECT_TRUE(Has(after, testsupport::FeatureKeywordRecordHex("QNDuplexOption", "False")));
    EXPECT_TRUE(Has(after, testsupport::FeatureKeywordRecordHex("QNPaperTrayConfiguration", "1TrayModule")));
    EXPECT_TRUE(Has(after, testsupport::FeatureKeywordRecordHex("InstalledMemory", "768Meg")));
    EXPECT_TRUE(Has(after, testsupport::FeatureKeywordRecordHex("QNFaxModule", "False"))) << "options nobody detected stay";
    EXPECT_TRUE(Has(GetData("Net", "FeatureKeywordSize"), "REG_DWORD"));
    EXPECT_TRUE(Has(GetData("Net", "OEMNetAddress"), "127.0.0.1"));
}

TEST_F(DetectTest, SilentAgentStoresNothing)
{
    // FreeUdpPort() gives a port with nothing listening, so the detection gets no answer at all.
    AddPrinter("Net", "IP_127.0.0.1:" + std::to_string(testsupport::SnmpAgent::FreeUdpPort()));
    const std::string before = GetData("Net", "FeatureKeyword");
    // Even with --apply a failed detection must print nothing on stdout and leave FeatureKeyword
    // exactly as it was.
    const auto r = RunLumeno({"printer", "detect-options", "Net", "--apply"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Has(r.err, "cannot reach the printer at \"IP_127.0.0.1:")) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(GetData("Net", "FeatureKeyword"), before);
}

// Each of the detection's walks ends at the first answer whose name does not follow the name
// asked, so an agent that answers two names in turn cannot keep the detection asking.
TEST_F(DetectTest, AgentCyclingBetweenTwoNamesCannotHoldTheDetection)
{
    devlinktest::HostileAgent cycling(devlinktest::HostileAgent::Mode::CycleNames);
    // A port of 0 means the hostile agent could not start.
    ASSERT_NE(cycling.port(), 0);
    AddPrinter("Net", "IP_" + cycling.address());
    // The command's result is irrelevant here; only the number of requests the agent saw matters,
    // and it must stay under 20.
    RunLumeno({"printer", "detect-options", "Net"});
    EXPECT_LT(cycling.requests(), 20);
}

TEST_F(DetectTest, LocalPortUsesThePrintersStatusData)
{
    // A port name without the IP form makes detection read the printer's stored status data
    // instead of querying the network.
    AddPrinter("Usb", "USB001");
    // Three trays as a dword map to 1TrayModule and the two-byte 0100 values mean present, so
    // duplex is True, and the RAM disk alone turns QNHardDisk True even though the hard disk value
    // is 0000.
    SetData("Usb", "LM_InputTray", "dword", "3");
    SetData("Usb", "LM_DuplexModule", "binary", "0100");
    SetData("Usb", "LM_MemorySizeInMByte", "dword", "512");
    SetData("Usb", "LM_HardDisk", "binary", "0000");
    SetData("Usb", "LM_RamDisk", "binary", "0100");
    const auto r = RunLumeno({"printer", "detect-options", "Usb"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "source             printer status data\n"
              "QNPaperTrayConfiguration   1TrayModule\nQNDuplexOption             True\n"
              "InstalledMemory            512Meg\nQNHardDisk                 True\n"
              "network address    -\ncommunity          -\nSNMP version       -\n");

    // A tray count stored as a 16-bit value is no status data: nothing is detected or stored.
    SetData("Usb", "LM_InputTray", "binary", "0300");
    // The steps below build on each other: the tray value stays in its 16-bit form when the memory
    // size is zeroed next.
    const std::string before = GetData("Usb", "FeatureKeyword");
    const auto words = RunLumeno({"printer", "detect-options", "Usb", "--apply"});
    // Status 1 with an explanation, and FeatureKeyword unchanged even though --apply was given.
    EXPECT_EQ(words.status, 1);
    EXPECT_TRUE(Has(words.err, "no installable options detected")) << words.err;
    EXPECT_EQ(GetData("Usb", "FeatureKeyword"), before);

    // Without a memory size the local data is not used and the port is asked live.
    SetData("Usb", "LM_MemorySizeInMByte", "dword", "0");
    const auto live = RunLumeno({"printer", "detect-options", "Usb"});
    EXPECT_EQ(live.status, 1);
    // The live fallback tries "USB001" as a network port and cannot reach it.
    EXPECT_TRUE(Has(live.err, "cannot reach the printer at \"USB001\"")) << live.err;
}

// Status 2 marks a usage error (missing printer, unsupported version, SNMPv3 without user, bad
// simulator flags), and status 1 an unknown printer; the printer is added first so only the
// arguments differ.
TEST_F(DetectTest, UsageErrors)
{
    AddPrinter("Net", "IP_127.0.0.1:9");
    EXPECT_EQ(RunLumeno({"printer", "detect-options"}).status, 2);
    EXPECT_EQ(RunLumeno({"printer", "detect-options", "Net", "-v", "2"}).status, 2);
    EXPECT_EQ(RunLumeno({"printer", "detect-options", "Net", "-v", "3"}).status, 2) << "SNMPv3 needs a user";
    EXPECT_EQ(RunLumeno({"printer", "detect-options", "Nobody"}).status, 1);
    EXPECT_EQ(RunLumeno({"printer", "simulate", "--trays", "many"}).status, 2);
    EXPECT_EQ(RunLumeno({"printer", "simulate", "--auth", "MD5", "x"}).status, 2);
}

// The "keyword   option" lines of a detect-options report.
std::vector<std::pair<std::string, std::string>> DetectedPairs(const std::string& report)
{
    std::vector<std::pair<std::string, std::string>> pairs;
    // The first line is the source line, so parsing starts just after it.
    size_t pos = report.find('\n') + 1;  // past the source line
    while (pos < report.size()) {
        const size_t end = report.find('\n', pos);
        const std::string line = report.substr(pos, end - pos);
        // A last line without a trailing newline still gets parsed, and the loop then ends.
        pos = end == std::string::npos ? report.size() : end + 1;
        // The address block ends the option lines, so "network address", community and version are
        // never taken as pairs.
        if (line.rfind("network address", 0) == 0) break;
        // The keyword ends at the first space and the option starts after the padding, e.g.
        // "QNHardDisk                 True" gives ("QNHardDisk", "True"); lines with no space are
        // skipped.
        const size_t gap = line.find(' ');
        if (gap == std::string::npos) continue;
        pairs.emplace_back(line.substr(0, gap), line.substr(line.find_first_not_of(' ', gap)));
    }
    return pairs;
}

// Owns a PPD opened with ppdOpenFile and closes it on destruction; ppd stays null when the file
// cannot be opened, and copying is deleted so the file is never closed twice.
struct PpdFile {
    explicit PpdFile(const std::string& path) : ppd(ppdOpenFile(path.c_str())) {}
    ~PpdFile()
    {
        if (ppd) ppdClose(ppd);
    }
    PpdFile(const PpdFile&) = delete;
    PpdFile& operator=(const PpdFile&) = delete;
    ppd_file_t* ppd;
};

// Every pair detection can produce is an option of both shipped PPDs, takes no conflict with
// their defaults, and can be set by hand as well.
TEST_F(DetectTest, EveryDetectedPairIsAnOptionOfBothPpds)
{
    // Each tray answer, duplex answer, hard-disk answer and every step of the memory mapping.
    const std::vector<std::string> agents[] = {
        {"--trays", "1", "--duplex", "no", "--memory", "128", "--hard-disk", "no"},
        {"--trays", "3", "--duplex", "yes", "--memory", "512", "--hard-disk", "yes"},
        {"--trays", "2", "--duplex", "no", "--memory", "768", "--ram-disk", "yes"},
        {"--trays", "3", "--duplex", "yes", "--memory", "1280"},
        {"--memory", "4096"},
    };
    // Pairs from all five agents are collected so the final check can compare them with the full
    // set detection can produce.
    std::set<std::pair<std::string, std::string>> seen;
    for (const auto& options : agents) {
        SimulatedPrinter agent(options);
        ASSERT_TRUE(agent.running()) << agent.error();
        RunLumeno({"printer", "delete", "Net"});
        AddPrinter("Net", agent.PortName());
        const auto r = RunLumeno({"printer", "detect-options", "Net", "--apply"});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto pairs = DetectedPairs(r.out);
        // Every successful detection reports exactly four pairs: trays, duplex, memory and hard
        // disk.
        ASSERT_EQ(pairs.size(), 4u) << r.out;
        for (const char* file : {"QN4100DN.PPD", "QN4100N.PPD"}) {
            SCOPED_TRACE(file);
            PpdFile f(testsupport::DriverDir() + file);
            ASSERT_NE(f.ppd, nullptr);
            // Defaults are marked first so the conflict check covers the detected choices against
            // every other default of the PPD.
            ppdMarkDefaults(f.ppd);
            for (const auto& [keyword, option] : pairs) {
                EXPECT_NE(ppdFindChoice(ppdFindOption(f.ppd, keyword.c_str()), option.c_str()), nullptr)
                    << keyword << " " << option;
                ppdMarkOption(f.ppd, keyword.c_str(), option.c_str());
            }
            // ppdConflicts counts conflicting marked options, so any conflict introduced by a
            // detected choice fails here.
            EXPECT_EQ(ppdConflicts(f.ppd), 0);
        }
        for (const auto& [keyword, option] : pairs) {
            seen.emplace(keyword, option);
            // Each pair must also be accepted when set by hand through the settings command.
            const auto set = RunLumeno({"settings", "set", "--printer", "Net", keyword, option});
            EXPECT_EQ(set.status, 0) << set.err;
        }
    }
    const std::set<std::pair<std::string, std::string>> producible = {
        {"QNPaperTrayConfiguration", "None"}, {"QNPaperTrayConfiguration", "1TrayModule"},
        {"QNDuplexOption", "True"},           {"QNDuplexOption", "False"},
        {"InstalledMemory", "256Meg"},        {"InstalledMemory", "512Meg"},
        {"InstalledMemory", "768Meg"},        {"InstalledMemory", "1280Meg"},
        {"QNHardDisk", "True"},               {"QNHardDisk", "False"},
    };
    // Equality, not inclusion: the agents must between them produce every producible pair and
    // nothing outside it.
    EXPECT_EQ(seen, producible);
}

// A pre-configured duplex job is refused when the detected options say the printer has no
// duplex unit. The pre-configuration file lies beside the modules, so this test gets a driver
// directory of its own.
class DetectAndPrintTest : public DetectTest {
protected:
    // The shipped driver directory is copied into the test's temporary area so the added
    // modellib.cfg, which enforces long-edge duplex, affects only this test.
    void SetUp() override
    {
        DetectTest::SetUp();
        driver_ = TempPath() + "/driver";
        std::filesystem::create_directories(driver_);
        for (const auto& entry : std::filesystem::directory_iterator(testsupport::DriverDir()))
            std::filesystem::copy(entry.path(), driver_ + "/" + entry.path().filename().string());
        testsupport::WriteFile(driver_ + "/modellib.cfg", "[DEFAULT]\nDuplex.enforced=duplex_long\n");
        // The driver directory variable is overwritten for this test and removed again in TearDown
        // before the base fixture cleans up.
        setenv("LUMENO_DRIVER_DIR", driver_.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("LUMENO_DRIVER_DIR");
        DetectTest::TearDown();
    }
    // The job goes to a file in the temporary area, and stderr is kept in last_err_ so failures
    // and the refusal text can be shown.
    int PrintOn(const std::string& printer)
    {
        const auto r = RunLumeno({"print", "-P", printer, "--output", TempPath() + "/job.prn"});
        last_err_ = r.err;
        return r.status;
    }
    std::string driver_, last_err_;
};

TEST_F(DetectAndPrintTest, DetectedDuplexUnitDecidesTheRefusal)
{
    for (const bool duplexUnit : {false, true}) {
        SCOPED_TRACE(duplexUnit ? "duplex unit" : "no duplex unit");
        SimulatedPrinter agent({"--duplex", duplexUnit ? "yes" : "no"});
        ASSERT_TRUE(agent.running()) << agent.error();
        RunLumeno({"printer", "delete", "Net"});
        AddPrinter("Net", agent.PortName());
        // The value is set before detection applies its options, on each pass, since the printer
        // is recreated every iteration.
        SetData("Net", "OEMDisablePSFeatures", "dword", "1");
        const auto r = RunLumeno({"printer", "detect-options", "Net", "--apply"});
        ASSERT_EQ(r.status, 0) << r.err;
        // The enforced duplex job prints only when the applied options say a duplex unit is
        // present; otherwise the print exits with status 1 and says it was refused.
        EXPECT_EQ(PrintOn("Net"), duplexUnit ? 0 : 1) << last_err_;
        if (!duplexUnit) {
            EXPECT_TRUE(Has(last_err_, "refused")) << last_err_;
        }
    }
}

}  // namespace
