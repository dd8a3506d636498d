// The account attributes of the job header (account mode A) follow the printer's account
// record, as the UI stores it.
#include <gtest/gtest.h>

#include "jobfixture.h"

namespace {

using testsupport::JobTest;

class AccountHeaderTest : public JobTest {
protected:
    void SetUp() override
    {
        JobTest::SetUp();
        Lumeno({"printer", "add", "Lumeno 4100DN"});
        Data("OEMDisablePSFeatures", "dword", "1");  // the record comes from printer data
        Data("OEMSupportJCL", "dword", "3");
        Data("OEMSupportCapability", "binary", "00000200 00000000 00000000 00000000");  // account mode A
        Data("OEMJobAccountDefault", "dword", "2");
    }
    static std::string Attr(const std::string& text) { return "@PJL SET JOBATTR=\"@" + text + "\"\r\n"; }
};

TEST_F(AccountHeaderTest, UserIdAndChargeAttributesFollowTheRecord)
{
    struct Case {
        const char* what;
        const char* info;  // OEMJobAccountInfo, as the UI writes it ("%d" for Flags)
        const char* user;
        bool charge;   // ACID and ACEP lines
        bool docName;  // ACNA line: only while bit 31 is clear
    } cases[] = {
        {"popup fields", "Flags=2\\0UserId=u0\\0PopupUserId=pop\\0ChargeUserId=c1", "pop", false, true},
        {"own fields", "Flags=0\\0UserId=u1", "u1", false, true},
        {"charge account", "Flags=0\\0UserId=u2\\0ChargeUserId=c1\\0ChargePassword=cp", "u2", true, true},
        {"bit 31 set", "Flags=-2147483648\\0UserId=u2\\0ChargeUserId=c1\\0ChargePassword=cp", "u2", false, false},
        {"bit 31 and popup", "Flags=-2147483646\\0PopupUserId=pop\\0ChargeUserId=c1", "pop", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data("OEMJobAccountInfo", "multi_sz", c.info);
        const std::string job = Print({});
        EXPECT_TRUE(Has(job, Attr(std::string("JOAU=") + c.user))) << job.substr(0, 600);
        EXPECT_EQ(Has(job, Attr("ACID=c1")), c.charge);
        EXPECT_EQ(Has(job, Attr("ACEP=cp")), c.charge);
        EXPECT_EQ(Has(job, Attr("ACNA=sample.ps")), c.docName);
    }
}

}  // namespace
