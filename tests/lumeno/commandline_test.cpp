// The lumeno command line as a user meets it: --help on every command, --version, the usual
// option spellings, and option-looking words refused instead of taken as names.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "processrun.h"
#include "snmpagent.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

class CommandLineTest : public testsupport::IsolatedTest {};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Joins with single spaces and no leading space, e.g. {"printer", "data", "set"} becomes "printer
// data set", the form both the leaf list and the usage line are compared in.
std::string Joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The sub-command names a help text lists under "Subcommands:".
std::vector<std::string> SubcommandsOf(const std::string& help)
{
    std::vector<std::string> names;
    // If the text has no "Subcommands:" header, find returns npos and min clamps the start to the
    // end, so the stream is empty and no names come back.
    std::istringstream in(help.substr(std::min(help.size(), help.find("Subcommands:"))));
    std::string line;
    // Drops the header line itself.
    std::getline(in, line);
    // Names come from the indented lines that follow the header; the first blank or unindented
    // line ends the section.
    while (std::getline(in, line) && !line.empty() && line[0] == ' ') {
        std::istringstream words(line);
        std::string name;
        // Only the first word of a line is the name; the rest is its description.
        if (words >> name) names.push_back(name);
    }
    return names;
}

// Every command path below path, found through the help of each level.
void CollectCommands(const std::vector<std::string>& path, std::vector<std::vector<std::string>>* leaves)
{
    std::vector<std::string> args = path;
    args.push_back("--help");
    const auto r = RunLumeno(args);
    // An ASSERT in a void helper returns only from this call, so the caller carries on with
    // whatever was collected so far.
    ASSERT_EQ(r.status, 0) << Joined(args) << "\n" << r.err;
    const std::vector<std::string> subs = SubcommandsOf(r.out);
    // A level whose help lists no subcommands is a leaf; the root, with its empty path, is never
    // recorded even when it lists none.
    if (subs.empty() && !path.empty()) leaves->push_back(path);
    for (const std::string& s : subs) {
        std::vector<std::string> next = path;
        next.push_back(s);
        CollectCommands(next, leaves);
    }
}

TEST_F(CommandLineTest, EveryCommandAnswersHelpWithUsageOptionsAndAnExample)
{
    std::vector<std::vector<std::string>> commands;
    // Starting from the empty path walks the whole tree from the top-level help down.
    CollectCommands({}, &commands);
    // The tree reaches down to the leaves of every family.
    for (const std::string leaf : {"model info", "reg set", "printer add", "printer data set", "printer detect-options",
                                   "printer simulate", "settings set", "preconfig show", "snmp walk", "print", "jobs"})
        EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [&](const auto& c) { return Joined(c) == leaf; }))
            << leaf;
    for (const auto& command : commands) {
        std::vector<std::string> args = command;
        args.push_back("--help");
        const auto r = RunLumeno(args);
        const std::string name = "lumeno " + Joined(command);
        EXPECT_EQ(r.status, 0) << name;
        // rfind at position 0 checks that the output begins with the usage line, not merely
        // contains it.
        EXPECT_EQ(r.out.rfind("usage: " + name, 0), 0u) << r.out;
        EXPECT_TRUE(Contains(r.out, "-h,--help")) << r.out;
        EXPECT_TRUE(Contains(r.out, "Example:\n  " + name)) << r.out;
    }
    // Asking for help changed nothing: "printer add --help" installed no printer named "--help".
    EXPECT_EQ(RunLumeno({"printer", "list"}).out, "");
}

TEST_F(CommandLineTest, VersionAndTheOverview)
{
    const auto version = RunLumeno({"--version"});
    EXPECT_EQ(version.status, 0);
    // LUMENO_VERSION is a string literal joined at compile time, so the expected output is the
    // name, one space, the version and a single newline.
    EXPECT_EQ(version.out, "lumeno " LUMENO_VERSION "\n");
    const auto help = RunLumeno({"--help"});
    EXPECT_EQ(help.status, 0);
    // Each family must open an indented line and be followed by a space, so "print" is not
    // satisfied by the "printer" line.
    for (const char* family : {"model", "reg", "printer", "settings", "preconfig", "snmp", "print", "jobs"})
        EXPECT_TRUE(Contains(help.out, std::string("\n  ") + family + " ")) << family << "\n" << help.out;
}

TEST_F(CommandLineTest, OptionLookingWordsAreRefusedNotTakenAsNames)
{
    // Each case misuses a command: an unknown option, an option without its value, or an extra
    // argument, and each must fail with status 2.
    const std::vector<std::string> cases[] = {
        {"printer", "add", "--frob"},          {"printer", "add", "-x"},
        {"printer", "add", "--model"},         {"printer", "show", "--everything"},
        {"settings", "get", "--printer"},      {"print", "--pages=1-2"},
        {"printer", "list", "extra"},          {"jobs", "-P"},
        {"printer", "data", "get", "-q", "X"}, {"reg", "query", "--all"},
    };
    for (const auto& args : cases) {
        const auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 2) << Joined(args) << "\n" << r.err;
        // Exactly one newline on stderr means the refusal is a single line.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
        // The usage quoted is that of the command family named by args[0].
        EXPECT_TRUE(Contains(r.err, "usage: lumeno " + args[0])) << r.err;
    }
    EXPECT_EQ(RunLumeno({"printer", "list"}).out, "") << "no printer was added";
}

TEST_F(CommandLineTest, OptionsTakeTheirValueJoinedOrSeparate)
{
    // Each spelling sets a different setting; each must land.
    const std::vector<std::string> spellings[] = {
        {"settings", "set", "--printer", "Office", "Duplex", "DuplexTumble"},
        {"settings", "set", "--printer=Office", "MediaType", "Plain"},
        {"settings", "set", "-POffice", "%PageOrder", "BackToFront"},
        {"settings", "set", "-P", "Office", "InputSlot", "Tray2"},
    };
    // The printer must exist before any of its settings can be set.
    ASSERT_EQ(RunLumeno({"printer", "add", "Office", "--model=Lumeno 4100DN"}).status, 0);
    for (const auto& args : spellings) {
        const auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 0) << Joined(args) << "\n" << r.err;
    }
    const std::pair<const char*, const char*> expected[] = {
        {"Duplex", "DuplexTumble"}, {"MediaType", "Plain"}, {"%PageOrder", "BackToFront"}, {"InputSlot", "Tray2"}};
    // Each keyword is read back separately, using yet another spelling: -P with its value as a
    // separate word.
    for (const auto& [keyword, value] : expected)
        EXPECT_EQ(RunLumeno({"settings", "get", "-P", "Office", keyword}).out, std::string(value) + "\n") << keyword;
}

TEST_F(CommandLineTest, PrintOptionsJoinedToTheirLetter)
{
    // Every spelling writes to the same output file, so each iteration checks the file its own run
    // has just written.
    ASSERT_EQ(RunLumeno({"printer", "add", "Office"}).status, 0);
    const std::string out = TempPath() + "/job.ps";
    const std::vector<std::string> spellings[] = {
        {"print", "-POffice", "-oDuplex=DuplexTumble", "-n2", "--output=" + out},
        {"print", "-P", "Office", "-o", "Duplex=DuplexTumble", "--copies", "2", "--output", out},
        {"print", "--printer=Office", "-o", "Duplex=DuplexTumble", "--copies=2", "--output=" + out},
    };
    for (const auto& args : spellings) {
        const auto r = RunLumeno(args);
        ASSERT_EQ(r.status, 0) << Joined(args) << "\n" << r.err;
        // The print command reports its printer, sides and copies on stderr, which these checks
        // read.
        EXPECT_TRUE(Contains(r.err, "printer: Office\n")) << r.err;
        EXPECT_TRUE(Contains(r.err, "two-sided")) << r.err;
        EXPECT_TRUE(Contains(r.err, "copies: 2")) << r.err;
        EXPECT_TRUE(Contains(testsupport::ReadFile(out), "*Duplex DuplexTumble")) << Joined(args);
    }
}

TEST(SnmpOptionsTest, ValuesJoinedToTheirLetter)
{
    testsupport::SnmpAgent agent(testsupport::SnmpAgentConfig{});
    ASSERT_TRUE(agent.running()) << agent.error();
    const std::string sysDescr = "1.3.6.1.2.1.1.1.0";
    // -v1, -cpublic and -t1 each carry their value joined to the letter.
    const auto joined = RunLumeno({"snmp", "get", "-v1", "-cpublic", "-t1", agent.address(), sysDescr});
    ASSERT_EQ(joined.status, 0) << joined.err;
    EXPECT_EQ(joined.out, sysDescr + " = STRING: \"Lumeno 4100DN\"\n");
    // A short timeout and no retries keep the failing request quick; status 1 shows the request
    // failed with the joined community instead of falling back to another.
    const auto wrong = RunLumeno({"snmp", "get", "-v1", "-cnot-the-community", "-t0.3", "-r0", agent.address(), sysDescr});
    EXPECT_EQ(wrong.status, 1) << "a joined community is the community, not ignored";
}

}  // namespace
