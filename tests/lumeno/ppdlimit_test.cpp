// Printer descriptions above the size bound are refused wherever a PPD is opened, with a
// line that says why, and nothing is installed.
#include <gtest/gtest.h>

#include <string>

#include "host/ppdlimit.h"
#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

// Derives from IsolatedTest, which supplies the TempPath the padded files are written under.
class PpdLimitTest : public testsupport::IsolatedTest {
protected:
    // The shipped PPD padded with comment lines to exactly the size asked.
    std::string PaddedPpd(const std::string& name, long long size)
    {
        std::string ppd = testsupport::ReadFile(testsupport::DriverDir() + "QN4100DN.PPD");
        // Each padding line is 11 + 100 + 1 = 112 bytes, so the loop stops with fewer than 112
        // bytes left to fill.
        const std::string line = "*% padding " + std::string(100, '.') + "\n";
        while (static_cast<long long>(ppd.size() + line.size()) <= size) ppd += line;
        // The closing line is "*%", the dots and a newline, so it adds 3 bytes plus the dots. For
        // example, with 5000 bytes so far and a size of 5050, there are 47 dots, the line is 50
        // bytes, and the total is exactly 5050.
        ppd += "*%" + std::string(static_cast<size_t>(size - static_cast<long long>(ppd.size()) - 3), '.') + "\n";
        const std::string path = TempPath() + "/" + name;
        testsupport::WriteFile(path, ppd);
        return path;
    }
};

TEST_F(PpdLimitTest, PrinterAddRefusesAPpdAboveTheBound)
{
    // One file lies exactly at the bound and one a byte above it, so the test pins the check as
    // "at most".
    const std::string atLimit = PaddedPpd("limit.ppd", kPpdMaxBytes);
    const std::string above = PaddedPpd("above.ppd", kPpdMaxBytes + 1);
    // Confirms the padding arithmetic, so that the refusal is known to be for a single byte over.
    ASSERT_EQ(testsupport::ReadFile(above).size(), static_cast<size_t>(kPpdMaxBytes + 1));

    auto ok = RunLumeno({"printer", "add", "AtLimit", "--ppd", atLimit});
    EXPECT_EQ(ok.status, 0) << ok.err;
    auto refused = RunLumeno({"printer", "add", "Above", "--ppd", above});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "lumeno: the PPD " + above + " is " + std::to_string(kPpdMaxBytes + 1) +
                               " bytes; a printer description may be at most " + std::to_string(kPpdMaxBytes) +
                               " bytes\n");
    // Listing shows that the refused printer was not installed, while the one at the bound was.
    const auto list = RunLumeno({"printer", "list"});
    EXPECT_NE(list.out.find("AtLimit"), std::string::npos) << list.out;
    EXPECT_EQ(list.out.find("Above"), std::string::npos) << list.out;
}

TEST_F(PpdLimitTest, APpdThatGrewPastTheBoundIsRefusedWhenOpened)
{
    const std::string path = PaddedPpd("grows.ppd", 100 * 1024);
    ASSERT_EQ(RunLumeno({"printer", "add", "Grows", "--ppd", path}).status, 0);
    // Rewrites the already installed file past the bound, so the size must be checked each time
    // the PPD is opened, not only at add.
    PaddedPpd("grows.ppd", kPpdMaxBytes + 4096);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"print", "-P", "Grows", "--output", TempPath() + "/job.prn"},
          std::vector<std::string>{"settings", "get", "--printer", "Grows", "$JobType"}}) {
        const auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 1) << args[0];
        EXPECT_NE(r.err.find("a printer description may be at most"), std::string::npos) << r.err;
    }
}

}  // namespace
