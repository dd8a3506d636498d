/*
 * Helpers behind the print-path tests. Job files are read back by running Ghostscript over them,
 * either measuring page boxes or rendering PNGs behind the printer emulation. DSC test documents
 * are built whose bar heights make each page recognisable. PrintFixture runs lumeno print into a
 * new numbered file for each call and keeps the last result.
 */
#include "printrun.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "psdriver.h"

namespace printtest {

std::vector<Box> PageBoxes(const std::string& jobPath)
{
    std::string log;
    EXPECT_TRUE(psdriver::RunGhostscript(jobPath, "bbox", "", &log)) << log;
    std::vector<Box> boxes;
    const std::string key = "%%HiResBoundingBox:";
    // Each %%HiResBoundingBox line in the log stands for one page. An unreadable box is reported
    // as a failure but still added as zeros, so the indices stay in line with the pages.
    for (size_t p = log.find(key); p != std::string::npos; p = log.find(key, p + 1)) {
        Box b;
        if (std::sscanf(log.c_str() + p + key.size(), "%lf %lf %lf %lf", &b.x0, &b.y0, &b.x1, &b.y1) != 4)
            ADD_FAILURE() << "unreadable box in: " << log.substr(p, 80);
        boxes.push_back(b);
    }
    return boxes;
}

int RenderPages(const std::string& jobPath, const std::string& pngPattern)
{
    const std::string ps = testsupport::ReadFile(jobPath);
    // Only the PostScript extracted from the job is rendered, after the emulation file, at 24 dpi.
    testsupport::WriteFile(jobPath + ".only.ps", psdriver::ExtractPostScript(ps));
    const auto r = testsupport::RunProcess({"/usr/bin/gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m",
                                            "-r24", "-sOutputFile=" + pngPattern,
                                            testsupport::DriverDir() + "lumeno-emulation.ps", jobPath + ".only.ps"});
    EXPECT_EQ(r.status, 0) << r.err << r.out;
    int pages = 0;
    // Pages are counted by filling the pattern with 1, 2, … until a file is missing.
    for (char name[4096];; ++pages) {
        std::snprintf(name, sizeof name, pngPattern.c_str(), pages + 1);
        if (!testsupport::FileExists(name)) break;
    }
    return pages;
}

size_t Count(const std::string& s, const std::string& part)
{
    size_t n = 0;
    // Searching resumes one past each match, so overlapping occurrences count: "aa" occurs twice
    // in "aaa".
    for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + 1)) ++n;
    return n;
}

std::string Document(const std::vector<std::string>& pageBodies)
{
    std::string doc = "%!PS-Adobe-3.0\n%%Pages: " + std::to_string(pageBodies.size()) +
                      "\n%%EndComments\n%%BeginProlog\n%%EndProlog\n";
    for (size_t i = 0; i < pageBodies.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        doc += "%%Page: " + n + " " + n + "\n" + pageBodies[i] + " showpage\n";
    }
    return doc + "%%Trailer\n%%EOF\n";
}

std::string BarsDocument(int pages)
{
    std::vector<std::string> bodies;
    for (int n = 1; n <= pages; ++n) bodies.push_back("0 0 40 " + std::to_string(20 * n) + " rectfill");
    return Document(bodies);
}

void PrintFixture::SetUp()
{
    IsolatedTest::SetUp();
    setenv("LUMENO_DATA_DIR", testsupport::DriverDir().c_str(), 1);
}

std::string PrintFixture::PrintToFile(std::vector<std::string> args, int expect)
{
    // n_ grows with each call, so job1.prn, job2.prn and so on never overwrite each other within a
    // test.
    job_ = TempPath() + "/job" + std::to_string(++n_) + ".prn";
    args.insert(args.begin(), {"print", "--output", job_});
    last_ = testsupport::RunLumeno(args);
    EXPECT_EQ(last_.status, expect) << last_.err;
    // The result is also empty when a non-zero status was expected and got, so failed runs are
    // inspected through last_.
    if (last_.status != expect || expect != 0) return {};
    return testsupport::ReadFile(job_);
}

}  // namespace printtest
