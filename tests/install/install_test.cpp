// `make install` into a staging directory (DESTDIR): the installed lumeno prints from there on
// the installed driver directory, and CUPS's PPD checker finds our filter where CUPS looks.
#include <gtest/gtest.h>

#include <string>

#include "jobtimes.h"
#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::RunProcess;


// SetUp installs the built tree afresh into this test's own staging directory before each test
// body runs.
class InstallTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // DESTDIR is set only around the cmake --install call and removed straight after, so later
        // child processes of the test do not inherit it.
        setenv("DESTDIR", staging_.path().c_str(), 1);
        const auto r = RunProcess({LUMENO_TEST_CMAKE, "--install", LUMENO_TEST_BUILD_DIR});
        unsetenv("DESTDIR");
        // An ASSERT in SetUp stops the test before its body, since nothing would be installed to
        // check.
        ASSERT_EQ(r.status, 0) << r.out << r.err;
    }
    // A path of the installed tree.
    std::string Installed(const std::string& path) const { return staging_.path() + path; }
    // Installed files sit under the staging directory followed by the configured prefix, e.g.
    // prefix /usr and bin/lumeno give <staging>/usr/bin/lumeno.
    std::string Prefixed(const std::string& path) const { return Installed(std::string(LUMENO_TEST_PREFIX) + "/" + path); }

    testsupport::TempDir staging_;
};

TEST_F(InstallTest, InstalledLumenoPrintsTheJobTheBuildPrints)
{
    for (const char* f : {"bin/lumeno", "lib/lumeno/modellib.fpl", "lib/lumeno/psrendplug.so", "lib/lumeno/QN4100DN.PPD",
                          "lib/lumeno/sample.ps", "share/ppd/lumeno/QN4100N.PPD"})
        EXPECT_TRUE(FileExists(Prefixed(f))) << f;
    EXPECT_TRUE(FileExists(Installed(std::string(LUMENO_TEST_CUPS_SERVERBIN) + "/filter/lumenofilter")));

    const std::string installedJob = TempPath() + "/installed.prn", buildJob = TempPath() + "/build.prn";
    const auto installed = RunProcess({Prefixed("bin/lumeno"), "print", "--output", installedJob});
    ASSERT_EQ(installed.status, 0) << installed.err;
    const auto built = testsupport::RunLumeno({"print", "--output", buildJob});
    ASSERT_EQ(built.status, 0) << built.err;
    // Job times are masked on both sides because the two runs happen at different moments;
    // everything else must match exactly.
    EXPECT_EQ(testsupport::MaskJobTimes(ReadFile(installedJob)), testsupport::MaskJobTimes(ReadFile(buildJob)));
}

class InstalledPpdTest : public InstallTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(InstalledPpdTest, CupstestppdPassesWithTheFilterInstalled)
{
    // -R makes cupstestppd resolve the filter under the staging root instead of the live system
    // paths.
    const auto r = RunProcess({"/usr/bin/cupstestppd", "-R", staging_.path(), Prefixed(std::string("share/ppd/lumeno/") + GetParam())});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("PASS"), std::string::npos) << r.out;
}

// The name generator keeps the part of each file name before the first dot, since a dot is not
// allowed in a gtest parameter name.
INSTANTIATE_TEST_SUITE_P(Models, InstalledPpdTest, ::testing::Values("QN4100DN.PPD", "QN4100N.PPD"),
                         [](const auto& info) { const std::string f = info.param; return f.substr(0, f.find('.')); });

}  // namespace
