// The picture rules of the Paper / Output page and its template choice, as tables.
#include <gtest/gtest.h>

#include "ui/paperoutputids.h"
#include "ui/paperoutputpictures.h"
#include "ui/paperoutputtemplate.h"

namespace {

// The table fixes the template for each combination: without PDCAP_NEWER_PAGE the result is
// IDD_PAPEROUTPUT whatever the finisher flag or PDCAP_SAVED_SETTINGS. With it, a true finisher
// flag picks a FINISHER template and a false one a NARROW template, and PDCAP_SAVED_SETTINGS
// switches either to its SAVED form.
TEST(PaperOutputTemplate, ByCapabilityAndFinisher)
{
    struct Case {
        DWORD dwCapability;
        bool bStapleAndPunch;
        WORD wTemplate;
    };
    const Case cases[] = {
        {0, true, IDD_PAPEROUTPUT},
        {PDCAP_SAVED_SETTINGS, false, IDD_PAPEROUTPUT},
        {PDCAP_NEWER_PAGE, true, IDD_PAPEROUTPUT_FINISHER},
        {PDCAP_NEWER_PAGE, false, IDD_PAPEROUTPUT_NARROW},
        {PDCAP_NEWER_PAGE | PDCAP_SAVED_SETTINGS, true, IDD_PAPEROUTPUT_SAVED_FINISHER},
        {PDCAP_NEWER_PAGE | PDCAP_SAVED_SETTINGS, false, IDD_PAPEROUTPUT_SAVED_NARROW},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChoosePaperOutputTemplate(c.dwCapability, c.bStapleAndPunch), c.wTemplate) << std::hex << c.dwCapability;
}

TEST(PaperOutputPictures, NumberOfHoles)
{
    struct Case {
        PunchHoleFacts facts;
        int nHoles;
    };
    // The arguments follow PunchHoleFacts' own field order, so each row reads as two flags and
    // then the three strings.
    auto facts = [](bool two, bool has, const char* setting, const char* punching, const char* output) {
        return PunchHoleFacts{two, has, setting, punching, output};
    };
    // Traced from the rows: a true first flag gives 2 even with "4Holes". With the second flag
    // true, a numbered setting usually gives its number, but "2Holes" gives 2 beside
    // Finisher3Holes. With "Auto", a punching list naming 3 gives 3. With the second flag false,
    // only the finisher type decides, and a TypeD finisher gives 2. With nothing known, the result
    // is 2.
    const Case cases[] = {
        {facts(true, true, "4Holes", "", ""), 2},
        {facts(false, true, "4Holes", "", ""), 4},
        {facts(false, true, "3Holes", "", ""), 3},
        {facts(false, true, "2Holes", "", "Finisher3Holes"), 2},
        {facts(false, true, "Auto", "2_3_Holes", ""), 3},
        {facts(false, true, "Auto", "3_Holes", ""), 3},
        {facts(false, true, "Auto", "2_4_Holes", "Finisher3Holes"), 2},
        {facts(false, true, "Auto", "", "FinisherTypeD2and3Holes"), 3},
        {facts(false, true, "Auto", "", "Finisher4Holes"), 2},
        {facts(false, false, "", "", "FinisherTypeD2and3Holes"), 2},
        {facts(false, false, "", "", "FinisherTypeC3Holes"), 3},
        {facts(false, false, "", "", "FinisherTypeC4Holes"), 4},
        {facts(false, true, "", "", "Finisher4Holes"), 2},
        {facts(false, false, "", "", ""), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberOfHoles(c.facts), c.nHoles) << c.facts.holesSetting << "/" << c.facts.punchingSettings << "/"
                                                    << c.facts.outputOptions;
}

TEST(PaperOutputPictures, ChoicesAndTheirPictures)
{
    // Each call maps a choice, and for some a hole count or a flag, to a picture id. A choice
    // without a picture gives 0, as "Sideways", "Elsewhere" and "Booklet" with a true flag show.
    EXPECT_EQ(PunchPicture("LeftPort", 3), 12125u);
    EXPECT_EQ(PunchPicture("None", 4), 12116u);
    EXPECT_EQ(PunchPicture("MixPunch", 2), 12129u);
    EXPECT_EQ(PunchPicture("Sideways", 2), 0u);
    EXPECT_EQ(StaplePicture("SaddleStaple"), 12151u);
    EXPECT_EQ(StaplePicture("Elsewhere"), 0u);
    EXPECT_EQ(FoldPicture("BiFold"), 12107u);
    EXPECT_EQ(DuplexPicture("DuplexTumble", false), 12105u);
    EXPECT_EQ(DuplexPicture("Booklet", true), 0u);
    EXPECT_EQ(ColorModePicture("Color"), 12164u);
    EXPECT_EQ(ColorModePicture("Black"), 12165u);
    EXPECT_EQ(JobTypePicture("Secure", false), 12167u);
    EXPECT_EQ(JobTypePicture("Secure", true), 12178u);
    // The flag changes the picture of "Secure", yet "Hi_Secure" with a true flag shares the
    // picture of "Secure" with a false one.
    EXPECT_EQ(JobTypePicture("Hi_Secure", true), 12167u);
    EXPECT_EQ(JobTypePicture("MailBox", false), 12179u);
}

}  // namespace
