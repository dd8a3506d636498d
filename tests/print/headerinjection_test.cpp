// Hostile texts in every value the job header quotes or names: nothing a caller hands the
// driver can end a header line or a quoted value early, so no job-control command of the
// caller's own reaches the printer. Each job is printed by the lumeno command and run by
// Ghostscript.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "processrun.h"
#include "psdriver.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

// A line break with a command behind it, and a quote that would close a quoted value.
const std::string kBreakOut = "a\"\r\n@PJL SET INJECTED=1\r\n@PJL SET B=\"b";
const std::string kQuoteOut = "a\" INJECTED=\"1";
const std::string kLineOut = "7\n@PJL SET INJECTED=1";

struct Scenario {
    const char* what;
    std::vector<std::pair<std::string, std::string>> data;  // printer data: name, "type value"
    std::vector<std::string> args;                          // the print command's own options
};

class HeaderInjectionTest : public testsupport::IsolatedTest {
protected:
    void SetData(const std::string& printer, const std::string& name, const std::string& type, const std::string& value)
    {
        const auto r = RunLumeno({"printer", "data", "set", printer, name, type, value});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
    }
    // The job's header (everything before the PostScript stream), printed on a printer of its own.
    std::string PrintHeader(const Scenario& s)
    {
        const std::string printer = "P" + std::to_string(++printers_);
        EXPECT_EQ(RunLumeno({"printer", "add", printer}).status, 0);
        for (const auto& [name, typed] : s.data)
            SetData(printer, name, typed.substr(0, typed.find(' ')), typed.substr(typed.find(' ') + 1));
        // The document's own name is the caller's too: a file name may hold quotes and line breaks.
        const std::string input = TempPath() + "/" + kBreakOut + ".ps";
        testsupport::WriteFile(input, testsupport::ReadFile(testsupport::DriverDir() + "sample.ps"));
        const std::string out = TempPath() + "/job.prn";
        std::vector<std::string> args = {"print", "-P", printer, "--output", out};
        args.insert(args.end(), s.args.begin(), s.args.end());
        args.push_back(input);
        const auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 0) << r.err;
        std::string log;
        setenv("LUMENO_DATA_DIR", testsupport::DriverDir().c_str(), 1);
        EXPECT_TRUE(psdriver::RunGhostscript(out, "nullpage", "", &log)) << log;
        const std::string job = testsupport::ReadFile(out);
        return job.substr(0, job.find("%!PS-Adobe-3.0"));
    }
    int printers_ = 0;
};

// Every line of the header is one whole line of the dialect: no line ends early and no value
// reaches a line of its own; in the PJL dialects every quoted value is closed where its line
// ends (the "@" dialect quotes nothing, so a quote there is a character of the value).
void ExpectWholeLines(const std::string& header, bool pjl)
{
    ASSERT_EQ(header.rfind("\x1B%-12345X", 0), 0u);
    const std::string body = header.substr(9);
    size_t start = 0;
    for (size_t end; (end = body.find("\r\n", start)) != std::string::npos; start = end + 2) {
        const std::string line = body.substr(start, end - start);
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
        if (!pjl) {
            EXPECT_EQ(line.find("@PJL"), std::string::npos) << line;
            EXPECT_EQ(line.rfind("@", 0), 0u) << line;
            continue;
        }
        EXPECT_EQ(line.find("INJECTED"), std::string::npos) << line;
        EXPECT_EQ(line.rfind("@PJL ", 0), 0u) << line;
        const size_t quotes = static_cast<size_t>(std::count(line.begin(), line.end(), '"'));
        EXPECT_TRUE(quotes == 0 || (quotes == 2 && line.back() == '"')) << line;
    }
    EXPECT_EQ(start, body.size()) << "the header ends with a whole line";
    EXPECT_EQ(body.substr(start - (pjl ? 32 : 16)), pjl ? "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n" : "@PL>PostScript\r\n");
}

TEST_F(HeaderInjectionTest, HostileValuesNeverLeaveTheirLine)
{
    // The items the plug-in hands over, each hostile: user (3), machine (5), owner name (11),
    // owner password (12), owner and host-address strings (14, 15), secure user and PIN (17, 18).
    std::vector<std::string> items;
    for (const auto& [item, text] : std::vector<std::pair<int, std::string>>{{3, kBreakOut}, {5, kQuoteOut},
                                                                           {11, kBreakOut}, {12, kLineOut},
                                                                           {14, "@JOAU=" + kBreakOut},
                                                                           {15, "@CNAD=" + kQuoteOut},
                                                                           {17, kQuoteOut}, {18, kLineOut}})
        items.insert(items.end(), {"--job-info", std::to_string(item) + "=" + text});
    auto with = [&items](std::vector<std::string> args) {
        args.insert(args.end(), items.begin(), items.end());
        return args;
    };
    const std::vector<std::string> secure = with({"-o", "$JobType=Secure", "-o", "$SpecifyDocName=Input", "-o",
                                                  "$DocumentName=a\"\r\n@PJL SET INJECTED=1"});
    const std::pair<std::string, std::string> on = {"OEMJobAccountStatus", "binary 01"};
    const Scenario scenarios[] = {
        {"owner mode, owner name, password, secure job, dialect 3",
         {{"OEMSupportJCL", "dword 3"}, {"OEMSupportBrantel", "dword 3"}, on, {"OEMSpecifyJobOwner", "dword 1"},
          {"OEMSupportCapability", "binary 00000000 00000000 00000000 00000000"}},
         secure},
        {"owner mode, user and machine, dialect 3",
         {{"OEMSupportJCL", "dword 3"}, on, {"OEMSpecifyJobOwner", "dword 0"},
          {"OEMSupportCapability", "binary 00000000 00000000 00000000 00000000"}},
         with({"-o", "$JobType=Proof"})},
        {"owner string from ownerkit, dialect 3",
         {{"OEMSupportJCL", "dword 3"}, {"OEMSupportBrantel", "dword 1"}, on,
          {"OEMSupportCapability", "binary 00000000 00000000 00000000 00000000"}},
         secure},
        {"secure job, dialect 2", {{"OEMSupportJCL", "dword 2"}}, secure},
        {"encrypted secure job, dialect 2",
         {{"OEMSupportJCL", "dword 2"}, {"OEMSupportCapability", "binary 00000100 00000000 00000000 00000000"}}, secure},
        {"account mode B with document-name comment, dialect 3",
         {{"OEMSupportJCL", "dword 3"}, on, {"OEMSpecifyJobOwner", "dword 1"},
          {"OEMSupportCapability", "binary 04000800 00000000 00000000 00000000"}},
         secure},
        {"account mode B with the document name as attribute, dialect 3",
         {{"OEMSupportJCL", "dword 3"}, on, {"OEMSpecifyJobOwner", "dword 0"},
          {"OEMSupportCapability", "binary 04000000 00000000 00000000 00000000"}},
         secure},
        {"account mode A, dialect 3",
         {{"OEMSupportJCL", "dword 3"}, on, {"OEMJobAccountDefault", "dword 2"},
          {"OEMSupportCapability", "binary 00000200 00000000 00000000 00000000"}},
         secure},
        {"mailbox job with encrypted key, dialect 2",
         {{"OEMSupportJCL", "dword 2"}, {"OEMSupportCapability", "binary 00000100 00000000 00000000 00000000"}},
         with({"-o", "$JobType=Box", "-o", "$BoxNumber=1\n", "-o", "$BoxPassword=1\"\r\n@PJL SET INJECTED=1"})},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.what);
        const std::string header = PrintHeader(s);
        ExpectWholeLines(header, true);
    }
    SCOPED_TRACE("dialect 1");
    ExpectWholeLines(PrintHeader({"secure job", {{"OEMSupportJCL", "dword 1"}}, secure}), false);
}

// A private text setting is copied into its field whole: a value longer than the field is
// refused with the field's size, a shorter one is padded (never read past its end).
TEST_F(HeaderInjectionTest, PrivateTextSettingsAreSizeChecked)
{
    ASSERT_EQ(RunLumeno({"printer", "add", "Lumeno 4100DN"}).status, 0);
    const std::string out = TempPath() + "/job.prn";
    const auto tooLong = RunLumeno({"print", "--output", out, "-o", "$BoxPassword=" + std::string(29, '1')});
    EXPECT_EQ(tooLong.status, 1);
    EXPECT_NE(tooLong.err.find("$BoxPassword takes at most 28 characters"), std::string::npos) << tooLong.err;
    const auto fits = RunLumeno({"print", "--output", out, "-o", "$JobType=Box", "-o", "$BoxNumber=12"});
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_NE(testsupport::ReadFile(out).find("@PJL SET BOXNUMBER=12\r\n"), std::string::npos);
}

}  // namespace
