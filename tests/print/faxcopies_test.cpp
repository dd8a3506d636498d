// A fax job is sent once whatever copies were asked for: the rendering plug-in sets the copies
// to 1 at the begin of the setup, and the driver host takes the count from there, as the
// PostScript driver does. Other jobs keep their copies.
#include <gtest/gtest.h>

#include "jobfixture.h"

namespace {

using testsupport::JobTest;

TEST_F(JobTest, AFaxJobIsSentOnce)
{
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    constexpr size_t kSamplePages = 3;
    struct Case {
        const char* what;
        std::vector<std::string> args;
        size_t pages;  // pages in the job
    } cases[] = {
        {"fax, three copies", {"-n", "3", "-o", "$JobType=DFax"}, kSamplePages},
        {"fax, three collated copies", {"-n", "3", "-o", "Collate=True", "-o", "$JobType=DFax"}, kSamplePages},
        {"fax, reversed, two copies", {"-n", "2", "-o", "%PageOrder=BackToFront", "-o", "$JobType=DFax"}, kSamplePages},
        {"normal, three copies", {"-n", "3", "-o", "$JobType=Normal"}, 3 * kSamplePages},
        {"proof, two copies", {"-n", "2", "-o", "$JobType=Proof"}, 2 * kSamplePages},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string job = Print(c.args);
        ASSERT_FALSE(job.empty());
        EXPECT_EQ(Count(job, "%%Page: "), c.pages);
    }
}

}  // namespace
