// The pages of the printing-preferences sheet by the model's capabilities and the PPD.
#include <gtest/gtest.h>

#include <vector>

#include "ui/propertysheets.h"

namespace {

using Pages = std::vector<std::pair<DWORD, WORD>>;

Pages PagesOf(const DocumentPageFacts& facts)
{
    Pages pages;
    for (const SheetPage& p : DocumentPageSet(facts)) pages.emplace_back(p.dwPageId, p.wTemplate);
    return pages;
}

TEST(DocumentPageSet, ByCapabilityColourAndFinisher)
{
    struct Case {
        DocumentPageFacts facts;
        Pages expected;
    };
    const Case cases[] = {
        // An older model: the plain Paper / Output page; no colour, no fax.
        {{0, false, true, true}, {{1000, 10900}, {1200, 11300}}},
        {{0, true, true, true}, {{1000, 10900}, {1100, 12223}, {1200, 11300}}},
        {{0x04000000, true, false, false}, {{1000, 10900}, {1100, 12223}, {1200, 11300}, {11700, 12500}}},
        // The newer page: with stapling and punching, else the variant without them.
        {{0x00200000, true, true, true}, {{1000, 10937}, {1100, 12223}, {1200, 11300}}},
        {{0x00200000, true, true, false}, {{1000, 10938}, {1100, 12223}, {1200, 11300}}},
        {{0x08200000, true, true, true}, {{1000, 10944}, {1100, 12223}, {1200, 11300}}},
        {{0x08200000, false, false, true}, {{1000, 10945}, {1200, 11300}}},
    };
    for (const Case& c : cases) EXPECT_EQ(PagesOf(c.facts), c.expected) << std::hex << c.facts.dwCapability;
}

}  // namespace
