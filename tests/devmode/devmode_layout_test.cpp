// Layout of the record, the public DEVMODE, the keyword table, GetPrivateDevmode and defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "devmodefixture.h"

using namespace devmodetest;

TEST(DevmodeLayout, RecordAndPublicSizes)
{
    // These fix the binary layout: a 328-byte private record after a 220-byte public DEVMODEW. The
    // separator field sits at record offset 258, which is body offset 246 plus the 12-byte header.
    EXPECT_EQ(sizeof(OEMPrivateDevmode), 328u);
    EXPECT_EQ(sizeof(DEVMODEW), 220u);
    EXPECT_EQ(GetPrivateDevmodeSize(), 328u);
    EXPECT_EQ(offsetof(OEMPrivateDevmode, wSeparatorLocation), 258u);
    EXPECT_EQ(offsetof(DEVMODEW, dmCollate), 100u);
}

TEST(DevmodeLayout, HeaderBytesAreDfbfAnd0140)
{
    // The header is 12 bytes: the size as a little-endian number (0x0148 = 328), then the four
    // signature bytes and the four version bytes, both readable as text.
    OEMPrivateDevmode dm = Defaults();
    const BYTE* b = reinterpret_cast<const BYTE*>(&dm);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 4), 4), "DFBF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b + 8), 4), "0140");
    EXPECT_EQ(b[0], 0x48);  // 328 little-endian
    EXPECT_EQ(b[1], 0x01);
}

TEST(DevmodeLayout, KeywordTableHas72RowsInOrder)
{
    // The walk stops at the first null keyword, and the set proves all 72 names are distinct. Rows
    // with a reader function have no offset of their own, so only the other rows must satisfy
    // offset + size <= OEM_PRIVATE_DEVMODE_BODY.
    const DmKeywordEntry* t = GetDmKeywordTable();
    int n = 0;
    std::set<std::string> names;
    for (; t[n].pszKeyword; ++n) {
        names.insert(t[n].pszKeyword);
        const DWORD size = DmKeywordSize(&t[n]);
        if (!t[n].pfnReader) {
            EXPECT_LE(t[n].dwOffset + size, OEM_PRIVATE_DEVMODE_BODY) << t[n].pszKeyword;
        }
    }
    EXPECT_EQ(n, 72);
    EXPECT_EQ(names.size(), 72u);
    // $ColorDensity_YellowHigh at 201 is 190 + 11, the last of the twelve density bytes.
    // $SeparatorLocation20 at 284 is 246 + 19 * 2. Row 72 is the null terminator.
    EXPECT_STREQ(t[0].pszKeyword, "$JobType");
    EXPECT_STREQ(t[1].pszKeyword, "$ImageRotation");
    EXPECT_STREQ(t[12].pszKeyword, "$UnitMargin");
    EXPECT_EQ(t[12].dwOffset, 286u);
    EXPECT_STREQ(t[32].pszKeyword, "$ColorDensity");
    EXPECT_EQ(t[32].dwType, static_cast<DWORD>(DMT_BINARY));
    EXPECT_EQ(DmKeywordSize(&t[32]), 12u);
    EXPECT_STREQ(t[44].pszKeyword, "$ColorDensity_YellowHigh");
    EXPECT_EQ(t[44].dwOffset, 201u);
    EXPECT_STREQ(t[50].pszKeyword, "$BoxNumber");
    EXPECT_STREQ(t[51].pszKeyword, "$BoxPassword");
    EXPECT_EQ(DmKeywordSize(&t[51]), 29u);
    EXPECT_STREQ(t[52].pszKeyword, "$SeparatorLocation1");
    EXPECT_EQ(t[52].dwOffset, 246u);
    EXPECT_STREQ(t[71].pszKeyword, "$SeparatorLocation20");
    EXPECT_EQ(t[71].dwOffset, 284u);
    EXPECT_EQ(t[72].pszKeyword, nullptr);
    EXPECT_EQ(DmTypeNaturalSize(DMT_LONG), 4u);
    EXPECT_EQ(DmTypeNaturalSize(DMT_SHORT), 2u);
    EXPECT_EQ(DmTypeNaturalSize(DMT_CHAR), 1u);
}

TEST(DevmodeLayout, KeywordOffsetsMatchTheFields)
{
    // The table stores body offsets, so each must equal the field's record offset minus 12.
    // $UseDocumentMonitor maps to dwFlags because it is a bit in that word.
    struct Row {
        const char* kw;
        size_t recordOffset;
    } rows[] = {
        {"$SpecifyDocName", offsetof(OEMPrivateDevmode, bSpecifyDocName)},
        {"$DocumentName", offsetof(OEMPrivateDevmode, szDocumentName)},
        {"$StartPrintTime", offsetof(OEMPrivateDevmode, wStartPrintTime)},
        {"$IntUserSizeName", offsetof(OEMPrivateDevmode, szIntUserSizeName)},
        {"$IntUserPtWidth", offsetof(OEMPrivateDevmode, dwIntUserPtWidth)},
        {"$IntUserPtHeight", offsetof(OEMPrivateDevmode, dwIntUserPtHeight)},
        {"$BannerSheet", offsetof(OEMPrivateDevmode, bBannerSheet)},
        {"$BindMarginLocation", offsetof(OEMPrivateDevmode, bBindMarginLocation)},
        {"$BindMarginFrontWidth", offsetof(OEMPrivateDevmode, dwBindMarginFrontWidth)},
        {"$BindMarginBackWidth", offsetof(OEMPrivateDevmode, dwBindMarginBackWidth)},
        {"$SaddleMarginWidth", offsetof(OEMPrivateDevmode, dwSaddleMarginWidth)},
        {"$MixSizedOrientation", offsetof(OEMPrivateDevmode, bMixSizedOrientation)},
        {"$GraphicsMode", offsetof(OEMPrivateDevmode, bGraphicsMode)},
        {"$ColorBalanceTarget", offsetof(OEMPrivateDevmode, bColorBalanceTarget)},
        {"$ColorDensity", offsetof(OEMPrivateDevmode, cColorDensity)},
        {"$FitToPage", offsetof(OEMPrivateDevmode, wFitToPage)},
        {"$FaxResolution", offsetof(OEMPrivateDevmode, bFaxResolution)},
        {"$FaxReport", offsetof(OEMPrivateDevmode, bFaxReport)},
        {"$SendHeader", offsetof(OEMPrivateDevmode, bSendHeader)},
        {"$MarginShift", offsetof(OEMPrivateDevmode, wMarginShift)},
        {"$BoxNumber", offsetof(OEMPrivateDevmode, szBoxNumber)},
        {"$BoxPassword", offsetof(OEMPrivateDevmode, szBoxPassword)},
        {"$SeparatorLocation1", offsetof(OEMPrivateDevmode, wSeparatorLocation)},
        {"$UnitMargin", offsetof(OEMPrivateDevmode, bUnitMargin)},
        {"$UseDocumentMonitor", offsetof(OEMPrivateDevmode, dwFlags)},
    };
    for (const auto& r : rows) {
        const DmKeywordEntry* e = FindDmKeyword(r.kw);
        ASSERT_NE(e, nullptr) << r.kw;
        EXPECT_EQ(e->dwOffset + 12, r.recordOffset) << r.kw;
    }
}

TEST(DevmodeLayout, DriverExtraOf327HasNoRecordAnd328StartsRightAfterThePublicPart)
{
    // The buffer has room for the 220-byte public part plus 400 extra bytes. With dmDriverExtra
    // exactly 328, the record starts right after the public part. Values of 327 and 0xFFFF, and a
    // null pointer, all return null.
    alignas(8) BYTE buffer[220 + 400] = {};
    auto* pub = reinterpret_cast<DEVMODEW*>(buffer);
    pub->dmSize = 220;
    pub->dmDriverExtra = 328;
    InitPrivateDevmode(reinterpret_cast<OEMPrivateDevmode*>(buffer + 220));
    EXPECT_EQ(reinterpret_cast<BYTE*>(GetPrivateDevmode(pub)), buffer + 220);
    pub->dmDriverExtra = 327;
    EXPECT_EQ(GetPrivateDevmode(pub), nullptr);
    pub->dmDriverExtra = 0xFFFF;
    EXPECT_EQ(GetPrivateDevmode(pub), nullptr);
    EXPECT_EQ(GetPrivateDevmode(static_cast<DEVMODEW*>(nullptr)), nullptr);
}

TEST(DevmodeLayout, RecordIsTheLast328BytesOfTheDriverExtraArea)
{
    // With 400 extra bytes the record is the last 328, starting at 220 + 400 - 328 = 220 + 72. The
    // const overload must find the same record.
    alignas(8) BYTE buffer[220 + 400] = {};
    auto* pub = reinterpret_cast<DEVMODEW*>(buffer);
    pub->dmSize = 220;
    pub->dmDriverExtra = 400;
    auto* rec = reinterpret_cast<OEMPrivateDevmode*>(buffer + 220 + 72);
    InitPrivateDevmode(rec);
    EXPECT_EQ(GetPrivateDevmode(pub), rec);
    const DEVMODEW* cpub = pub;
    EXPECT_EQ(GetPrivateDevmode(cpub), rec);
    // Each header check re-initialises the record first, so only one field is wrong at a time: the
    // version, then the signature, then the size.
    rec->dwVersion = 0x30343030;  // "0040"
    EXPECT_EQ(GetPrivateDevmode(pub), nullptr);
    InitPrivateDevmode(rec);
    rec->dwSignature = 0;
    EXPECT_EQ(GetPrivateDevmode(pub), nullptr);
    InitPrivateDevmode(rec);
    rec->dwSize = 327;
    EXPECT_EQ(GetPrivateDevmode(pub), nullptr);
}

// A record its callers could not read in place (misaligned) is no record.
TEST(DevmodeLayout, AMisalignedRecordIsNone)
{
    // Extras 329 to 332 put the record at buffer + 221 to buffer + 224. Only 224 is a multiple of
    // 8 from the 8-aligned buffer start, and the test expects only 332 to be found. memcpy is used
    // because a misaligned record cannot be initialised in place.
    alignas(8) BYTE buffer[220 + 400] = {};
    auto* pub = reinterpret_cast<DEVMODEW*>(buffer);
    pub->dmSize = 220;
    OEMPrivateDevmode record;
    InitPrivateDevmode(&record);
    for (WORD extra = 329; extra <= 332; ++extra) {
        pub->dmDriverExtra = extra;
        std::memcpy(buffer + 220 + extra - 328, &record, sizeof record);
        EXPECT_EQ(GetPrivateDevmode(pub) != nullptr, extra == 332) << extra;
    }
}

TEST(DevmodeLayout, Defaults)
{
    // A null pointer is refused. The 0xAB fill makes any byte that Init leaves alone show up in
    // the memcmp below.
    EXPECT_FALSE(InitPrivateDevmode(nullptr));
    OEMPrivateDevmode dm;
    std::memset(&dm, 0xAB, sizeof dm);
    ASSERT_TRUE(InitPrivateDevmode(&dm));
    EXPECT_TRUE(IsValidPrivateDevmode(&dm));
    EXPECT_EQ(dm.dwFlags, DMF_USEDOCUMENTMONITOR | DMF_AUTOFIT | DMF_DISABLEFRAMENUP);
    EXPECT_EQ(dm.wMarginShift, 127);
    EXPECT_EQ(dm.wOwnerStringCode, 0);
    // Every other byte is zero.
    OEMPrivateDevmode expect;
    std::memset(&expect, 0, sizeof expect);
    expect.dwSize = 328;
    expect.dwSignature = OEM_DEVMODE_SIGNATURE;
    expect.dwVersion = OEM_DEVMODE_VERSION;
    // 0x01000201 is the sum of the UseDocumentMonitor (0x1), DisableFrameNup (0x200) and AutoFit
    // (0x1000000) bits set above.
    expect.dwFlags = 0x01000201;
    expect.wMarginShift = 127;
    EXPECT_EQ(std::memcmp(&dm, &expect, sizeof dm), 0);

    // Each default is index 0 of its option list, which matches the zeroed option bytes.
    struct {
        const char* kw;
        const char* value;
    } names[] = {{"$JobType", "Normal"},           {"$SpecifyDocName", "Auto"},   {"$BannerSheet", "UsePrinterSetting"},
                 {"$BindMarginLocation", "None"},  {"$MixSizedOrientation", "Portrait"}, {"$UnitMargin", "mm"},
                 {"$GraphicsMode", "General"},     {"$ColorBalanceTarget", "Black"}, {"$FaxResolution", "200x200"},
                 {"$FaxReport", "OnError"},        {"$SendHeader", "True"},        {"$ImageRotation", "None"}};
    for (const auto& n : names) {
        char buf[256] = {};
        DWORD type = 0;
        ASSERT_TRUE(GetDmKeyword(&dm, n.kw, &type, buf, sizeof buf)) << n.kw;
        EXPECT_EQ(type, static_cast<DWORD>(DMT_STRING));
        EXPECT_STREQ(buf, n.value) << n.kw;
    }
}
