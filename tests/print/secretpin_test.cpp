// A secure-print PIN set with `printer data set --secret` reaches the job header as the PIN,
// whether the printer reads secrets encoded or in clear.
#include <gtest/gtest.h>

#include "jobfixture.h"
#include "processrun.h"

namespace {

using testsupport::JobTest;
using testsupport::RunLumeno;

class SecretPinTest : public JobTest {};

const std::string kPrinter = "Lumeno 4100DN";

TEST_F(SecretPinTest, SecureJobPrintsWithThePinSetAsASecret)
{
    struct Case {
        const char* what;
        std::string capability;
        std::string headerLine;
    } cases[] = {
        {"secrets encoded", "00000100 00000000 00000000 00000000", "@PJL SET HOLDENCRYPTKEY=\"4711\"\r\n"},
        {"secrets in clear", "00000000 00000000 00000000 00000000", "@PJL SET HOLDKEY=\"4711\"\r\n"},
    };
    // Enforcing secure_print at pre-configuration makes every Print below a Secure job without any
    // -o option, so the hold lines with the PIN are expected in each header.
    UsePreConfiguration("[DEFAULT]\nJobType.enforced=secure_print\n");
    Lumeno({"printer", "add", kPrinter});
    Data("OEMSupportJCL", "dword", "2");
    // The job's secure user and PIN come from the printer data when it is pre-configured.
    Data("OEMDisablePSFeatures", "dword", "1");
    Data("OEMSecurePrintUserName", "sz", "alice");
    // The cases run in order, and each one stores the PIN again under its own capability. Because
    // the in-clear case comes last, the PIN is left stored in clear, which the check after the
    // loop relies on.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Data("OEMSupportCapability", "binary", c.capability);
        // The PIN arrives on standard input with a trailing newline. The expected header holds
        // "4711" alone, so the line ending is not part of the PIN.
        const auto set = RunLumeno({"printer", "data", "set", kPrinter, "OEMSecurePrintPIN", "--secret"}, "4711\n");
        ASSERT_EQ(set.status, 0) << set.err;
        const std::string job = Print({});
        // On failure, only the part of the job before "%!PS" is shown, which is the PJL header.
        EXPECT_TRUE(Has(job, c.headerLine)) << job.substr(0, job.find("%!PS"));
        EXPECT_TRUE(Has(job, "@PJL SET USERNAME=\"alice\"\r\n"));
    }
    // Stored encoded, the PIN is not in the printer data as it was typed.
    const auto stored = RunLumeno({"printer", "data", "get", kPrinter, "OEMSecurePrintPIN"});
    // The store is read back right after the in-clear case, so the typed digits are expected to
    // appear as plain REG_SZ data.
    EXPECT_TRUE(Has(stored.out, "REG_SZ    4711")) << "the last case stored it in clear: " << stored.out;
    Data("OEMSupportCapability", "binary", cases[0].capability);
    // Here the input ends in "\r\n" rather than "\n" and is still accepted. With the encoded
    // capability set back, the check below expects the typed digits not to appear in the stored
    // data.
    ASSERT_EQ(RunLumeno({"printer", "data", "set", kPrinter, "OEMSecurePrintPIN", "--secret"}, "4711\r\n").status, 0);
    EXPECT_FALSE(Has(RunLumeno({"printer", "data", "get", kPrinter, "OEMSecurePrintPIN"}).out, "4711"));
}

TEST_F(SecretPinTest, SecretsThePluginsCouldNotReadAreRefused)
{
    Lumeno({"printer", "add", kPrinter});
    // With the encoded capability, the PIN's length limit applies to the encoded form. 45
    // characters encode to 60 and fit, while 46 give the 64 named in the refusal.
    Data("OEMSupportCapability", "binary", "00000100 00000000 00000000 00000000");
    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        const char* message;
    } cases[] = {
        {{"OEMSecurePrintPIN", "--secret"}, "\n", 1, "an empty secret"},
        {{"OEMSecurePrintPIN", "--secret"}, "", 1, "no secret on standard input"},
        {{"OEMSecurePrintPIN", "--secret"}, "caf\xC3\xA9\n", 1, "printable ASCII"},
        {{"OEMSecurePrintPIN", "--secret"}, std::string(46, '7') + "\n", 1, "too long: 64 characters stored once encoded"},
        {{"OEMJobOwnerPassword", "--secret"}, std::string(64, 'p') + "\n", 1, "too long: 64 characters stored"},
        {{"OEMSecurePrintPIN", "--secret", "sz", "4711"}, "", 2, "excludes"},
        {{"OEMSecurePrintPIN"}, "", 2, "TYPE and DATA, or --secret"},
    };
    // Refused secrets exit with status 1, and misused arguments (--secret together with TYPE and
    // DATA, or neither) exit with 2. Each case's message must also appear in the error output.
    for (const Case& c : cases) {
        std::vector<std::string> args = {"printer", "data", "set", kPrinter};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // An empty input means standard input carries no line at all, which is different from the
        // lone newline of the empty-secret case.
        const auto r = RunLumeno(args, c.input);
        EXPECT_EQ(r.status, c.status) << c.message << ": " << r.err;
        EXPECT_TRUE(Has(r.err, c.message)) << r.err;
    }
    // The printer was added fresh and every case above was refused, so reading the PIN fails with
    // status 1.
    EXPECT_EQ(RunLumeno({"printer", "data", "get", kPrinter, "OEMSecurePrintPIN"}).status, 1) << "nothing was stored";
    // The longest that fits: 45 characters encode to 60.
    const auto fits = RunLumeno({"printer", "data", "set", kPrinter, "OEMSecurePrintPIN", "--secret"}, std::string(45, '7') + "\n");
    // 45 characters is one below the 46 refused above, so this checks the exact edge of the limit.
    EXPECT_EQ(fits.status, 0) << fits.err;
}

}  // namespace
