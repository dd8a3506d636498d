// Printing through a real CUPS scheduler: a queue on our PPD whose device is a file; the job
// that arrives equals what `lumeno print` makes of the same document and settings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "privatecupsd.h"
#include "jobtimes.h"
#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::ReadFile;


class CupsQueueTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        ASSERT_TRUE(cupsd_.Running());
    }

    // Adds queue Q on our PPD with a file device; extra lpadmin options after it.
    void AddQueue(const std::string& device, const std::vector<std::string>& extra = {}, const std::string& ppd = "QN4100DN.PPD")
    {
        std::vector<std::string> args = {"-p", "Q", "-E", "-v", "file://" + cupsd_.DeviceFile(device), "-P",
                                         testsupport::DriverDir() + ppd};
        args.insert(args.end(), extra.begin(), extra.end());
        const auto r = cupsd_.Client("lpadmin", args);
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // Prints with lp to queue Q; the job's final state.
    std::string Lp(const std::string& file, const std::vector<std::string>& options)
    {
        std::vector<std::string> args = {"-d", "Q"};
        for (const std::string& o : options) args.insert(args.end(), {"-o", o});
        args.push_back(file);
        const auto r = cupsd_.Client("lp", args);
        EXPECT_EQ(r.status, 0) << r.err;
        return cupsd_.WaitForJob(cupstest::RequestId(r.out));
    }

    // The job lumeno print makes of the file with the settings.
    std::string LumenoJob(const std::string& file, const std::vector<std::string>& settings)
    {
        const std::string out = TempPath() + "/expected.prn";
        std::vector<std::string> args = {"print", "--output", out};
        for (const std::string& s : settings) args.insert(args.end(), {"-o", s});
        args.push_back(file);
        const auto r = testsupport::RunLumeno(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadFile(out);
    }

    // A PDF of the PostScript file, made by Ghostscript; readable by CUPS's filters.
    std::string MakePdf(const std::string& ps)
    {
        const std::string pdf = cupsd_.Root() + "/document.pdf";
        const auto r = testsupport::RunProcess(
            {"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=pdfwrite", "-sOutputFile=" + pdf, ps});
        EXPECT_EQ(r.status, 0) << r.err;
        return pdf;
    }

    cupstest::PrivateCupsd cupsd_;
};

// A CUPS job, the options lp gives, and the settings lumeno print is given for the same job.
struct SameJobCase {
    const char* name;
    const char* document;  // under the source tree
    bool asPdf;            // printed as a PDF that Ghostscript makes of it
    std::vector<std::string> lpOptions;
    std::vector<std::string> lumenoSettings;
};

// Cases show by their names in test output.
void PrintTo(const SameJobCase& c, std::ostream* os) { *os << c.name; }

class CupsSameJobTest : public CupsQueueTest, public ::testing::WithParamInterface<SameJobCase> {};

TEST_P(CupsSameJobTest, JobThatArrivesIsTheOneLumenoPrintMakes)
{
    const SameJobCase& c = GetParam();
    AddQueue("job.prn");
    std::string document = testsupport::SourceDir() + "/" + c.document;
    if (c.asPdf) document = MakePdf(document);
    ASSERT_EQ(Lp(document, c.lpOptions), "completed");
    const std::string arrived = ReadFile(cupsd_.DeviceFile("job.prn"));
    const std::string expected = LumenoJob(document, c.lumenoSettings);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(testsupport::MaskJobTimes(arrived), testsupport::MaskJobTimes(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Documents, CupsSameJobTest,
    ::testing::Values(
        SameJobCase{"PostScriptPlain", "data/samples/sample.ps", false, {}, {}},
        SameJobCase{"PostScriptStandardOptions", "data/samples/sample.ps", false,
                    {"number-up=4", "sides=two-sided-long-edge", "outputorder=reverse", "media=iso_a5_148x210mm"},
                    {"%PagePerSheet=4", "Duplex=DuplexNoTumble", "%PageOrder=BackToFront", "PageSize=A5"}},
        SameJobCase{"PostScriptOurOwnNames", "data/samples/sample.ps", false,
                    {"JobType=Proof", "PagePerSheet=2", "QNTonerSaver=True", "KTColorMode=Black"},
                    {"$JobType=Proof", "%PagePerSheet=2", "QNTonerSaver=True", "QNColorMode=Black"}},
        SameJobCase{"PdfLandscapeCopies", "data/samples/sample.ps", true,
                    {"orientation-requested=4", "copies=2", "QNTonerSaver=true"},
                    {"%Orientation=Landscape", "#Copies=2", "QNTonerSaver=True"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A job CUPS accepts but the driver cannot print: refused by the filter with the reason in
// CUPS's log, and nothing reaches the device. CUPS keeps a job its filter failed as stopped.
struct RefusedCase {
    const char* name;
    std::vector<std::string> queueOptions;
    std::vector<std::string> lpOptions;
    std::vector<std::string> reasonParts;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class CupsRefusedJobTest : public CupsQueueTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CupsRefusedJobTest, FilterRefusesWithItsReason)
{
    const RefusedCase& c = GetParam();
    AddQueue("refused.prn", c.queueOptions);
    EXPECT_EQ(Lp(testsupport::SourceDir() + "/data/samples/sample.ps", c.lpOptions), "stopped");
    const std::string log = cupsd_.ErrorLog();
    for (const std::string& part : c.reasonParts) EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
    EXPECT_EQ(ReadFile(cupsd_.DeviceFile("refused.prn")), "");
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, CupsRefusedJobTest,
    ::testing::Values(
        RefusedCase{"DuplexWithoutDuplexUnit", {"-o", "QNDuplexOption=False"}, {"sides=two-sided-long-edge"},
                    {"conflicting options", "QNDuplexOption=False", "Duplex=DuplexNoTumble"}},
        RefusedCase{"ConflictingJobOptions", {}, {"QNSignature=LeftBinding", "QNStaple=MixStapleSingle"},
                    {"conflicting options", "QNSignature=LeftBinding", "QNStaple=MixStapleSingle"}},
        RefusedCase{"InstallableOptionInAJob", {}, {"QNHardDisk=True"}, {"QNHardDisk is an installable option"}},
        RefusedCase{"OrientationTheDriverLacks", {}, {"orientation-requested=6"},
                    {"orientation-requested=6 cannot be printed", "3, 4, 5"}},
        RefusedCase{"PageSetTheDriverLacks", {}, {"page-set=odd"}, {"page-set=odd cannot be printed"}},
        RefusedCase{"UnknownMedia", {}, {"media=Napkin"}, {"media=Napkin is no paper size"}},
        RefusedCase{"WrongPrivateValue", {}, {"JobType=Sometimes"}, {"Sometimes", "is not an option of $JobType (Normal, Secure"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CupsQueueTest, LpoptionsListsOurOptions)
{
    AddQueue("unused.prn");
    const auto r = cupsd_.Client("lpoptions", {"-p", "Q", "-l"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const char* line : {"QNDuplexOption/Duplex Unit: False *True", "Duplex/2-Sided Printing: *None DuplexNoTumble DuplexTumble",
                             "QNStaple/Staple: *None"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
}

// lpadmin sets an installable option in the queue's PPD; the next job's plug-in sees it in the
// printer's FeatureKeyword of the queue's store (CUPS's cache directory).
TEST_F(CupsQueueTest, InstallableOptionFromLpadminReachesTheStore)
{
    AddQueue("options.prn", {"-o", "QNPaperTrayConfiguration=1TrayModule"});
    ASSERT_EQ(Lp(testsupport::SourceDir() + "/data/samples/sample.ps", {}), "completed");
    setenv("LUMENO_ROOT", (cupsd_.Root() + "/cache/lumeno").c_str(), 1);
    const auto r = testsupport::RunLumeno({"settings", "get", "--printer", "Q", "QNPaperTrayConfiguration"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1TrayModule\n");
}

// A queue on the 4100N's PPD is that model's printer in the queue's store, on a copy of the
// queue's PPD under the PPD's own name.
TEST_F(CupsQueueTest, QueueOnTheNModelsPpdIsThatModelsPrinter)
{
    AddQueue("n.prn", {}, "QN4100N.PPD");
    ASSERT_EQ(Lp(testsupport::SourceDir() + "/data/samples/sample.ps", {}), "completed") << cupsd_.ErrorLog();
    setenv("LUMENO_ROOT", (cupsd_.Root() + "/cache/lumeno").c_str(), 1);
    const auto r = testsupport::RunLumeno({"printer", "show", "Q"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Lumeno 4100N PS"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("/queues/Q/QN4100N.PPD"), std::string::npos) << r.out;
}

}  // namespace
