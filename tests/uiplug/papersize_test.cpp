// The paper size a DEVMODE takes from the user's locale at its first merge.
#include <gtest/gtest.h>

#include "platform/devmode.h"
#include "platform/wstring.h"
#include "ui/printerinit.h"
#include "ui/uidevmode.h"

namespace {

// Each case is a locale paper value, a country value and the expected start size. A non-zero paper
// value decides on its own: paper 1 with country 49 gives Letter, though country 49 alone gives
// A4. With paper 0 the country decides, and country 0 falls back to A4.
TEST(FirstMergePaperSize, TheLocalePaperSizeElseTheCountry)
{
    struct Case {
        int paper;
        int country;
        short expected;
    };
    const Case cases[] = {
        {1, 49, DMPAPER_LETTER}, {5, 49, DMPAPER_LEGAL}, {9, 1, DMPAPER_A4},
        {8, 1, DMPAPER_A4},  // A3 is no start size: A4
        {0, 1, DMPAPER_LETTER}, {0, 2, DMPAPER_LETTER}, {0, 3, DMPAPER_A4}, {0, 49, DMPAPER_A4},
        {0, 50, DMPAPER_LETTER}, {0, 55, DMPAPER_A4}, {0, 59, DMPAPER_LETTER}, {0, 499, DMPAPER_A4},
        {0, 592, DMPAPER_LETTER}, {0, 593, DMPAPER_A4}, {0, 594, DMPAPER_LETTER}, {0, 600, DMPAPER_A4},
        {0, 0, DMPAPER_A4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstMergePaperSize({c.paper, c.country}), c.expected) << c.paper << "/" << c.country;
}

TEST(NetworkPort, UsbCountsOnlyWithThreeDigits)
{
    struct Case {
        const char16_t* port;
        bool network;
    };
    const Case cases[] = {
        {u"USB001", false}, {u"usb001", false}, {u"USB001,2", false}, {u"USB01", true}, {u"USB0011", true},
        {u"\\\\server\\queue", false}, {u"KTUSB_1", false}, {u"FILE:", false}, {u"file", false},
        {u"COM1:", false}, {u"LPT12", false}, {u"LPT:", true}, {u"COMX:", true}, {u"IP_10.0.0.5", true},
    };
    // "USB" with exactly three digits is local in either case, and a suffix after a comma does not
    // change that. With two or four digits the port counts as network. UNC paths, FILE, COMn and
    // LPTn are local, but "LPT:" and "COMX:" are not.
    for (const Case& c : cases) EXPECT_EQ(IsNetworkPort(c.port), c.network) << platform::Narrow(c.port);
}

}  // namespace
