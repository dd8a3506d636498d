// The printer's installable options reach every reader in a job, whichever way the reader asks.
#include <gtest/gtest.h>

#include "jobfixture.h"

namespace {

using testsupport::JobTest;

class InstalledOptionsTest : public JobTest {};

// A mixed-size staple job on A3 asks for the staple reset only when the printer has finisher A.
TEST_F(InstalledOptionsTest, FinisherOfThePrinterDecidesTheStapleFragment)
{
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    const std::vector<std::string> job = {"-o", "$MixSizedStapleDocument=True", "-o", "PageSize=A3"};
    // The document setup invokes the staple choice once; the plug-in's fragment is a second.
    const std::string staple = "%%BeginFeature: *QNStaple None";
    EXPECT_EQ(Count(Print(job), staple), 1u) << "the PPD's default has no finisher";
    Lumeno({"settings", "set", "QNOutputOptions", "FinisherTypeA"});
    EXPECT_EQ(Count(Print(job), staple), 2u);
    Lumeno({"settings", "set", "QNOutputOptions", "FinisherTypeB"});
    EXPECT_EQ(Count(Print(job), staple), 1u);
}

// An installable option is the printer's: a job cannot claim hardware the printer lacks.
TEST_F(InstalledOptionsTest, JobCannotSetAnInstallableOption)
{
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    Print({"-o", "$MixSizedStapleDocument=True", "-o", "QNOutputOptions=FinisherTypeA"}, 1);
    EXPECT_TRUE(Has(err_, "QNOutputOptions is an installable option")) << err_;
}

}  // namespace
