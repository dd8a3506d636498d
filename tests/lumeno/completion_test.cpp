// The bash completion as bash runs it: commands and options from lumeno's help, printer names
// from the store.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processrun.h"
#include "tempdir.h"

namespace {

using testsupport::RunLumeno;

class CompletionTest : public testsupport::IsolatedTest {};

// What the completion offers for the words typed, the last one being completed.
std::string Complete(const std::vector<std::string>& typed)
{
    // The first word is the binary's path, standing where bash puts the command name in
    // COMP_WORDS[0].
    std::string words = "'" + testsupport::BinDir() + "/lumeno'";
    for (const std::string& w : typed) words += " '" + w + "'";
    // COMP_CWORD points at the last word, so the final typed word is the one completed; an empty
    // last word such as in {"printer", ""} asks for every candidate.
    const std::string script = "source '" + testsupport::SourceDir() + "/data/completion/lumeno'\n"
                               "COMP_WORDS=(" + words + ")\nCOMP_CWORD=$((${#COMP_WORDS[@]} - 1))\n"
                               "_lumeno\necho \"${COMPREPLY[*]}\"\n";
    const auto r = testsupport::RunProcess({"/bin/bash", "-c", script});
    EXPECT_EQ(r.status, 0) << r.err;
    // echo prints COMPREPLY joined by spaces plus a trailing newline, which is the form the
    // expected strings take.
    return r.out;
}

TEST_F(CompletionTest, OffersCommandsOptionsAndPrinters)
{
    // Two printers so name completion must filter: "Of" matches only Office and "A" only Annex.
    ASSERT_EQ(RunLumeno({"printer", "add", "Office"}).status, 0);
    ASSERT_EQ(RunLumeno({"printer", "add", "Annex"}).status, 0);
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"pr"}, "printer preconfig print preferences properties\n"},
        {{"printer", ""}, "add list show delete data detect-options simulate\n"},
        {{"printer", "data", "s"}, "set\n"},
        {{"printer", "add", "--m"}, "--model\n"},
        {{"print", "--o"}, "--output\n"},
        {{"settings", "set", "-P", "Of"}, "Office\n"},
        {{"printer", "show", "A"}, "Annex\n"},
        {{"properties", "O"}, "Office\n"},
        {{"options", "--"}, "--help --printer --json\n"},
    };
    for (const auto& [typed, offered] : cases) EXPECT_EQ(Complete(typed), offered) << typed.back();
}

}  // namespace
