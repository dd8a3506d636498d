// What lumeno reports about a setting is what the job holds, and a setting follows one rule
// whichever way it is given.
#include <gtest/gtest.h>

#include "jobfixture.h"
#include "processrun.h"

namespace {

using testsupport::JobTest;
using testsupport::RunLumeno;

class ReportsTest : public JobTest {};

TEST_F(ReportsTest, EnforcedEntriesWinInEveryReport)
{
    UsePreConfiguration("[DEFAULT]\nJobType.enforced=secure_print\nDuplex.enforced=duplex_short\n");
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    Data("OEMSupportJCL", "dword", "2");
    const std::string job = Print({"-o", "$JobType=Proof"});
    EXPECT_TRUE(Has(job, "@PJL SET HOLD=STORE\r\n")) << "the header holds the enforced Secure job";
    EXPECT_TRUE(Has(err_, "job type: Secure\n")) << err_;
    EXPECT_EQ(RunLumeno({"settings", "get", "$JobType"}).out, "Secure\n");
    EXPECT_EQ(RunLumeno({"settings", "get", "Duplex"}).out, "DuplexTumble\n");
    EXPECT_EQ(RunLumeno({"settings", "get", "MediaType"}).out, "Plain\n") << "settings not enforced read as stored";
}

TEST_F(ReportsTest, PrivateSettingFollowsOneRuleWhicheverWayGiven)
{
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    struct Case {
        const char* keyword;
        std::string value;
        bool taken;
    } cases[] = {
        {"$BoxNumber", "123", true},
        {"$BoxNumber", "1234", false},           // the field keeps its terminator
        {"$BindMarginFrontWidth", "-5", false},  // an unsigned width
        {"$StartPrintTime", "70000", false},     // past 16 bits
        {"$AutoFit", "maybe", false},
        {"$DocumentName", std::string(30, 'd'), false},
        {"$JobType", "Boxed", false},
        {"$JobType", "Normal", true},  // a box job is not offered by the sheet of this printer
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.keyword) + "=" + c.value);
        const auto set = RunLumeno({"settings", "set", c.keyword, c.value});
        EXPECT_EQ(set.status, c.taken ? 0 : 1) << set.err;
        Print({"-o", std::string(c.keyword) + "=" + c.value}, c.taken ? 0 : 1);
        if (!c.taken) {
            EXPECT_EQ(err_, set.err) << "the same refusal both ways";
        }
    }
}

TEST_F(ReportsTest, BoxNumberReachesTheHeaderAsGiven)
{
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    Data("OEMSupportJCL", "dword", "2");
    const std::string job = Print({"-o", "$JobType=Box", "-o", "$BoxNumber=123"});
    EXPECT_TRUE(Has(job, "@PJL SET BOXNUMBER=123\r\n"));
}

}  // namespace
