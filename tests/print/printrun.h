// What the print-path tests share: printing through the lumeno command into a file, and
// reading the result back through Ghostscript with the printer emulation.
#pragma once

#include <string>
#include <vector>

#include "processrun.h"
#include "tempdir.h"

namespace printtest {

// One page's marks as Ghostscript's bbox device measures them, in points.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double Width() const { return x1 - x0; }
    double Height() const { return y1 - y0; }
};

// Every page of a job file as the bbox device sees it (an empty page has an empty box).
std::vector<Box> PageBoxes(const std::string& jobPath);

// Renders every page of a job file to PNG files (pattern with %d) at 24 dpi; the page count.
int RenderPages(const std::string& jobPath, const std::string& pngPattern);

// How often part occurs in s.
size_t Count(const std::string& s, const std::string& part);

// A DSC document with one page for each body (each ends with showpage).
std::string Document(const std::vector<std::string>& pageBodies);
// A document of that many pages, each marked with a bar at its lower-left corner: 40 pt wide
// and 20 pt high for each step of its number (page 3: 60 pt), so a box tells the page.
std::string BarsDocument(int pages);

class PrintFixture : public testsupport::IsolatedTest {
protected:
    void SetUp() override;
    // lumeno print ARGS --output FILE; the job's bytes (empty when the status differs).
    std::string PrintToFile(std::vector<std::string> args, int expect = 0);
    const std::string& JobPath() const { return job_; }
    testsupport::ProcessResult last_;

private:
    std::string job_;
    int n_ = 0;
};

}  // namespace printtest
