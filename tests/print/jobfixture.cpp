/*
 * Implements the JobTest helpers: each Print call runs `lumeno print` into a fresh numbered file
 * in the test's temporary directory, keeps standard error in err_, and on success runs the output
 * through Ghostscript with LUMENO_DATA_DIR set to the driver directory. UsePreConfiguration points
 * LUMENO_DRIVER_DIR at a copied driver directory, and TearDown clears that variable before the
 * base teardown so the next test sees the build's driver again.
 */
#include "jobfixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "processrun.h"
#include "psdriver.h"

namespace testsupport {

std::string JobTest::Print(std::vector<std::string> args, int expect)
{
    const std::string out = TempPath() + "/job" + std::to_string(++jobs_) + ".prn";
    args.insert(args.begin(), {"print", "--output", out});
    const ProcessResult r = RunLumeno(args);
    err_ = r.err;
    EXPECT_EQ(r.status, expect) << r.err;
    // A failed run returns empty without running Ghostscript, so tests that expect a failure read
    // err_ instead.
    if (r.status != 0) return {};
    setenv("LUMENO_DATA_DIR", DriverDir().c_str(), 1);
    EXPECT_TRUE(psdriver::RunGhostscript(out, "nullpage", "", &gs_)) << gs_;
    return ReadFile(out);
}

void JobTest::Lumeno(const std::vector<std::string>& args)
{
    const ProcessResult r = RunLumeno(args);
    ASSERT_EQ(r.status, 0) << r.err;
}

void JobTest::Data(const std::string& name, const std::string& type, const std::string& value)
{
    Lumeno({"printer", "data", "set", "Lumeno 4100DN", name, type, value});
}

void JobTest::UsePreConfiguration(const std::string& text)
{
    const std::string driver = TempPath() + "/driver";
    std::filesystem::create_directories(driver);
    for (const auto& entry : std::filesystem::directory_iterator(DriverDir()))
        std::filesystem::copy(entry.path(), driver + "/" + entry.path().filename().string(),
                              std::filesystem::copy_options::overwrite_existing);
    WriteFile(driver + "/modellib.cfg", text);
    setenv("LUMENO_DRIVER_DIR", driver.c_str(), 1);
}

void JobTest::TearDown()
{
    unsetenv("LUMENO_DRIVER_DIR");
    IsolatedTest::TearDown();
}

size_t JobTest::Count(const std::string& s, const std::string& part)
{
    size_t n = 0;
    // The search restarts one past each hit, so overlapping occurrences count: "aaa" holds "aa"
    // twice.
    for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
    return n;
}

}  // namespace testsupport
