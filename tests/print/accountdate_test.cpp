// Account mode B ends its owner block with the job's local date and time as comments; checked
// against the clock read before and after the job, in a time zone where the day and the month
// differ so the two cannot be taken for each other.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "jobfixture.h"

namespace {

using testsupport::JobTest;

const std::string kEnterPjl = "@PJL ENTER LANGUAGE=POSTSCRIPT\r\n";
const std::string kModeB = "04000000 00000000 00000000 00000000";          // capability bit 0x4
const std::string kModeBDocComment = "04000800 00000000 00000000 00000000";  // and 0x80000
const std::string kModeA = "04000200 00000000 00000000 00000000";          // 0x20000 wins over 0x4
const std::string kOwnerMode = "00000000 00000000 00000000 00000000";

// The date and time comment lines for one local time, as the rule writes them.
std::string DateLines(const std::tm& t)
{
    char text[96];
    std::snprintf(text, sizeof text, "@PJL COMMENT DATE=%02d/%02d/%04d\r\n@PJL COMMENT TIME=%02d:%02d:%02d\r\n",
                  t.tm_mon + 1, t.tm_mday, t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return text;
}

class AccountDateTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        UseZoneWhereDayIsNotMonth();
        Lumeno({"printer", "add", "Lumeno 4100DN"});
        Data("OEMSupportBrantel", "dword", "0");
        Data("OEMJobAccountStatus", "binary", "00");
    }
    void TearDown() override
    {
        unsetenv("TZ");
        tzset();
        JobTest::TearDown();
    }
    // Of three zones 26 hours apart at least two see different days, and only one day of a
    // month can equal its number; the printed job inherits the zone.
    static void UseZoneWhereDayIsNotMonth()
    {
        for (const char* zone : {"UTC0", "XST-14", "YST+12"}) {
            setenv("TZ", zone, 1);
            tzset();
            const std::time_t now = std::time(nullptr);
            std::tm local{};
            localtime_r(&now, &local);
            if (local.tm_mday != local.tm_mon + 1) return;
        }
    }
    // The job's bytes in front of its PostScript, with the clock read around the job.
    std::string Header(std::time_t* before, std::time_t* after)
    {
        *before = std::time(nullptr);
        const std::string job = Print({});
        *after = std::time(nullptr);
        return job.substr(0, job.find("%!PS-Adobe-3.0"));
    }
};

TEST_F(AccountDateTest, ModeBEndsItsOwnerBlockWithTheLocalDateAndTime)
{
    struct Case {
        const char* what;
        int dialect;
        std::string capability;
        bool dated;
        std::string before;  // the line right in front of the date, when dated
    } cases[] = {
        {"mode B, PJL with job attributes", 3, kModeB, true, "@PJL SET JOBATTR=\"@ACNA=sample.ps\"\r\n"},
        {"mode B, plain PJL", 2, kModeB, true, "@PJL SET STRINGCODESET=UTF8\r\n"},
        {"mode B, document name as a comment", 3, kModeBDocComment, true, "@PJL COMMENT DNAME=sample.ps\r\n"},
        {"mode B, attribute dialect has no comments", 1, kModeB, false, ""},
        {"mode A", 3, kModeA, false, ""},
        {"owner mode", 3, kOwnerMode, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data("OEMSupportJCL", "dword", std::to_string(c.dialect));
        Data("OEMSupportCapability", "binary", c.capability);
        std::time_t before = 0, after = 0;
        const std::string header = Header(&before, &after);
        const size_t at = header.find("COMMENT DATE=");
        if (!c.dated) {
            EXPECT_EQ(at, std::string::npos) << header;
            EXPECT_EQ(header.find("COMMENT TIME="), std::string::npos) << header;
            continue;
        }
        ASSERT_NE(at, std::string::npos) << header;
        const size_t line = header.rfind("@PJL", at);
        // Normal job: nothing between the owner block and the language line.
        const std::string dated = header.substr(line);
        bool matched = false;
        for (std::time_t t = before; t <= after && !matched; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            matched = dated == DateLines(local) + kEnterPjl;
        }
        EXPECT_TRUE(matched) << dated;
        EXPECT_EQ(header.substr(0, line).rfind(c.before), line - c.before.size()) << header;
    }
}

}  // namespace
