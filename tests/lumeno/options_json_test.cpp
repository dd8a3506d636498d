// lumeno options in lpoptions' -l shape, and --json of the listing commands, read back with a
// JSON parser and checked against the plain output and the PPD.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "processrun.h"
#include "tempdir.h"

namespace {

using nlohmann::json;
using testsupport::RunLumeno;

// Every test starts with a printer named Office, added without --model.
class OptionsTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        ASSERT_EQ(RunLumeno({"printer", "add", "Office"}).status, 0);
    }
    // The lumeno command's output, expecting success.
    static std::string Out(const std::vector<std::string>& args)
    {
        // Failure is recorded with EXPECT, not ASSERT, so a failing command still hands back its
        // output and the test goes on.
        const auto r = RunLumeno(args);
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    }
    // json::parse throws on text that is not JSON, and gtest reports the escaped exception as a
    // failure of the test.
    static json Json(const std::vector<std::string>& args) { return json::parse(Out(args)); }
};

// The line of a keyword in lpoptions -l output, or empty.
std::string LineOf(const std::string& listing, const std::string& keyword)
{
    // A keyword's line either follows a newline or opens the listing; matching keyword plus '/'
    // keeps a keyword from matching a longer one it prefixes.
    const size_t at = listing.find("\n" + keyword + "/") != std::string::npos ? listing.find("\n" + keyword + "/") + 1
                      : listing.rfind(keyword + "/", 0) == 0                  ? 0
                                                                              : std::string::npos;
    if (at == std::string::npos) return "";
    // Takes the text up to the next newline; when none follows, find gives npos and substr runs to
    // the end of the listing.
    return listing.substr(at, listing.find('\n', at) - at);
}

TEST_F(OptionsTest, ListsEverySettingWithItsChoicesAndTheCurrentOne)
{
    ASSERT_EQ(RunLumeno({"settings", "set", "-P", "Office", "Duplex", "DuplexTumble"}).status, 0);
    ASSERT_EQ(RunLumeno({"settings", "set", "-P", "Office", "%PagePerSheet", "4"}).status, 0);
    // Proof and print keeps the job on the printer's disk: the sheet refuses it without one.
    ASSERT_EQ(RunLumeno({"settings", "set", "-P", "Office", "KTHardDisk", "True"}).status, 0);
    // Set after KTHardDisk, so the refusal noted above does not apply.
    ASSERT_EQ(RunLumeno({"settings", "set", "-P", "Office", "$JobType", "Proof"}).status, 0);
    const std::string listing = Out({"options", "-P", "Office"});
    // Written out from the PPD (its *OpenUI names and choices) and the saved settings.
    const std::pair<const char*, const char*> expected[] = {
        {"Duplex", "Duplex/2-Sided Printing: None DuplexNoTumble *DuplexTumble"},
        {"MediaType", "MediaType/Paper Type: *Plain Recycled ThickPaper Transparency Envelope Labels Letterhead"},
        {"%PagePerSheet", "%PagePerSheet/Pages per Sheet: 1 2 *4 6 9 16 Booklet"},
        {"%Orientation", "%Orientation/Orientation: *Portrait Landscape RotatedLandscape"},
        {"Collate", "Collate/Collate in the Printer: *False True"},  // once, under the PPD's name
        {"#Copies", "#Copies/Copy Count: *1 (1-9999)"},
        {"%CustomPageSize", "%CustomPageSize/Custom Page Size: *595 842 0 0 ShortEdge"},
        {"$JobType", "$JobType/Type of Print Job: Normal Secure *Proof Delay DFax Box Hi_Secure MailBox"},
        {"QNHardDisk", "QNHardDisk/Hard Disk: False *True"},
    };
    // The current choice is marked with '*'; entries without fixed choices show only their current
    // value, numbers followed by their range.
    for (const auto& [keyword, line] : expected) EXPECT_EQ(LineOf(listing, keyword), line) << listing;
    // Every line has exactly one current choice.
    size_t lines = 0;
    // Each step moves past the next newline; with the listing ending in a newline, the last step
    // lands on its size and the loop stops.
    for (size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1, ++lines) {
        const std::string line = listing.substr(at, listing.find('\n', at) - at);
        EXPECT_EQ(std::count(line.begin(), line.end(), '*'), 1) << line;
    }
    EXPECT_GT(lines, 40u);
}

TEST_F(OptionsTest, JsonSaysWhatThePlainOutputSays)
{
    ASSERT_EQ(RunLumeno({"settings", "set", "-P", "Office", "InputSlot", "Tray2"}).status, 0);
    const std::string listing = Out({"options", "-P", "Office"});
    const json options = Json({"options", "-P", "Office", "--json"});
    ASSERT_TRUE(options.is_array());
    for (const json& o : options) {
        // Rebuilds the plain line from the JSON fields: keyword, '/', name and ':', then each
        // choice, with '*' before the current one.
        std::string line = o["keyword"].get<std::string>() + "/" + o["name"].get<std::string>() + ":";
        for (const auto& c : o["choices"]) line += " " + std::string(c == o["current"] ? "*" : "") + c.get<std::string>();
        // A number names its range; a text of its own form (the custom page size) only its value.
        if (o["choices"].empty())
            line += " *" + o["current"].get<std::string>() +
                    (o.contains("maximum") ? " (1-" + std::to_string(o["maximum"].get<long>()) + ")" : "");
        // o["keyword"] converts to std::string for LineOf through nlohmann's implicit conversion.
        EXPECT_EQ(LineOf(listing, o["keyword"]), line);
    }
    // Exactly one JSON object per listing line, the lines counted by their newlines.
    EXPECT_EQ(options.size(), static_cast<size_t>(std::count(listing.begin(), listing.end(), '\n')));

    const json settings = Json({"settings", "show", "-P", "Office", "--json"});
    // Only InputSlot was changed, so $JobType still shows its default, Normal.
    EXPECT_EQ(settings["$JobType"], "Normal");
    const std::string shown = Out({"settings", "show", "-P", "Office"});
    EXPECT_EQ(settings.size(), static_cast<size_t>(std::count(shown.begin(), shown.end(), '\n')));

    // Added with an explicit model and port, while Office kept the defaults that the list shows as
    // FILE:.
    ASSERT_EQ(RunLumeno({"printer", "add", "Annex", "--model", "Lumeno 4100N", "--port", "LPT1:"}).status, 0);
    const json printers = Json({"printer", "list", "--json"});
    ASSERT_EQ(printers.size(), 2u);
    // Annex comes first in the list although Office was added first.
    EXPECT_EQ(printers[0], json({{"name", "Annex"}, {"driver", "Lumeno 4100N PS"}, {"port", "LPT1:"}}));
    EXPECT_EQ(printers[1], json({{"name", "Office"}, {"driver", "Lumeno 4100DN PS"}, {"port", "FILE:"}}));
    const json annex = Json({"printer", "show", "Annex", "--json"});
    EXPECT_EQ(annex["product"], "Lumeno 4100N");
    EXPECT_EQ(annex["dependent"], json({"psuiplug.so", "psrendplug.so", "modellib.fpl", "QN4100N.PPD"}));
    const std::string plain = Out({"printer", "show", "Annex"});
    EXPECT_NE(plain.find("port        LPT1:\n"), std::string::npos) << plain;
}

TEST_F(OptionsTest, JobsAsJson)
{
    const std::string out = TempPath() + "/job.prn";
    ASSERT_EQ(RunLumeno({"print", "-P", "Office", "--output", out}).status, 0);
    // A filter naming no known printer yields an empty array, not an error.
    EXPECT_EQ(Json({"jobs", "--json", "-P", "Nobody"}), json::array());
    const json jobs = Json({"jobs", "--json"});
    ASSERT_EQ(jobs.size(), 1u) << jobs.dump();
    const json& job = jobs[0];
    EXPECT_EQ(job["printer"], "Office");
    EXPECT_EQ(job["status"], "printed");
    EXPECT_EQ(job["destination"], out);
    // bytes must equal the size of the file actually written.
    EXPECT_EQ(job["bytes"].get<unsigned long long>(), testsupport::ReadFile(out).size());
    EXPECT_TRUE(job["id"].is_number_unsigned());
    // Only the timestamp's length is checked, that of a second-precision time with a numeric zone
    // offset; the literal serves only to supply that length.
    EXPECT_EQ(job["submitted"].get<std::string>().size(), std::string("2026-01-01T00:00:00+0000").size());
}

}  // namespace
