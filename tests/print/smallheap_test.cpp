// A small private heap (MaxHeapSize) bounds the rendering plug-in's buffers, never the job.
#include <gtest/gtest.h>

#include "jobfixture.h"

namespace {

using testsupport::JobTest;

// The registry key under which both DebugLevel and each case's MaxHeapSize are set.
constexpr char kDriverKey[] = "HKLM\\Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver";

// A one-page document whose prolog holds about the given number of bytes.
std::string DocumentWithProlog(size_t cbProlog)
{
    std::string doc = "%!PS-Adobe-3.0\n%%Pages: 1\n%%EndComments\n%%BeginProlog\n";
    // Whole filler lines are appended until the header and filler reach cbProlog. The prolog can
    // therefore overshoot by less than one filler line, and the byte count includes the comment
    // header.
    const std::string filler = "% filler line of the prolog ......................................................\n";
    while (doc.size() < cbProlog) doc += filler;
    return doc + "%%EndProlog\n%%Page: 1 1\n/Helvetica findfont 20 scalefont setfont 72 700 moveto (end) show showpage\n"
                 "%%EOF\n";
}

TEST_F(JobTest, SmallHeapStillPrintsTheWholeJob)
{
    Lumeno({"printer", "add", "Lumeno 4100DN"});
    Data("OEMSupportJCL", "dword", "2");
    // Set before printing, because the final check reads the rendering plug-in's log.
    Lumeno({"reg", "set", kDriverKey, "DebugLevel", "dword", "4"});
    const std::string big = TempPath() + "/prolog.ps";
    // 200 KiB is 204800 bytes, which stays under the first case's 262144-byte (256 KiB) heap.
    testsupport::WriteFile(big, DocumentWithProlog(200 * 1024));
    struct Case {
        const char* heap;
        std::string input;  // empty: the sample document
        size_t pages;
    } cases[] = {
        {"262144", big, 1},
        {"131072", "", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heap);
        // The heap size is set before each Print, so each case runs under its own bound.
        Lumeno({"reg", "set", kDriverKey, "MaxHeapSize", "dword", c.heap});
        std::vector<std::string> args;
        // When no input path is given, Print falls back to the sample document, which the second
        // case expects to have 3 pages.
        if (!c.input.empty()) args.push_back(c.input);
        const std::string job = Print(args);
        // rfind with start position 0 only matches at offset 0, so this is a starts-with test.
        EXPECT_EQ(job.rfind("\x1B%-12345X@PJL", 0), 0u) << "the header comes first";
        EXPECT_EQ(Count(job, "@PJL ENTER LANGUAGE=POSTSCRIPT"), 1u);
        EXPECT_EQ(Count(job, "%%Page: "), c.pages);
        // The trailer is 19 bytes: ESC (1), "%-12345X" (8), "@PJL" (4), a space (1), "EOJ" (3) and
        // CR LF (2).
        EXPECT_EQ(job.substr(job.size() - 19), "\x1B%-12345X@PJL EOJ\r\n");
        if (!c.input.empty()) {
            // Every filler line of the input must reach the job, so a bounded buffer drops nothing
            // of the prolog.
            EXPECT_EQ(Count(job, "% filler line"), Count(testsupport::ReadFile(big), "% filler line"));
        }
    }
    // The log shows the buffer hit its bound, while the checks above show the job still came out
    // whole.
    EXPECT_TRUE(Has(testsupport::ReadFile(TempPath() + "/psrendplug.so.log"), "capture buffer cannot grow"));
}

}  // namespace
