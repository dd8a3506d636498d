// Every row of the keyword table against the record layout the plug-ins exchange: type, body
// offset, size, option list or flag bit, and where a value written by keyword lands in the bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devmodefixture.h"

using namespace devmodetest;

namespace {

constexpr DWORD kCustom = 0xFFFFFFFF;  // "$JobType" and "$ImageRotation": no offset of their own
constexpr DWORD kHeader = 12;          // record offset = body offset + 12
constexpr DWORD kFlagsBody = 20;

struct Row {
    std::string keyword;
    DWORD type;
    DWORD offset;                      // body offset, or kCustom
    DWORD size;                        // bytes the value takes
    std::vector<std::string> options;  // listed option names in index order
    DWORD mask;                        // DMT_BOOL
};

// The table as the record's layout defines it, in its order.
std::vector<Row> ExpectedTable()
{
    std::vector<Row> rows = {
        {"$JobType", 9, kCustom, 0, {"Normal", "Secure", "Proof", "Delay", "DFax", "Box", "Hi_Secure", "MailBox"}, 0},
        {"$ImageRotation", 9, kCustom, 0, {"None", "All", "PortOnly", "LandOnly"}, 0},
        {"$SpecifyDocName", 9, 26, 1, {"Auto", "Input"}, 0},
        {"$BannerSheet", 9, 164, 1, {"UsePrinterSetting", "PrintStartPage", "None"}, 0},
        {"$BindMarginLocation", 9, 168, 1,
         {"None", "TopSef", "LeftSef", "RightSef", "BottomSef", "TopLef", "LeftLef", "RightLef", "BottomLef"}, 0},
        {"$MixSizedOrientation", 9, 184, 1, {"Portrait", "Landscape"}, 0},
        {"$UseDocumentMonitor", 2, 20, 4, {}, 0x1},
        {"$StapleNotificationForDocMon", 2, 20, 4, {}, 0x2},
        {"$IntUserSize", 2, 20, 4, {}, 0x10},
        {"$DisableFrameNup", 2, 20, 4, {}, 0x200},
        {"$SaddleMargin", 2, 20, 4, {}, 0x400},
        {"$AutoFit", 2, 20, 4, {}, 0x1000000},
        {"$UnitMargin", 9, 286, 1, {"mm", "inch"}, 0},
        {"$MixSizedStapleDocument", 2, 20, 4, {}, 0x800},
        {"$MixSizedPunchDocument", 2, 20, 4, {}, 0x1000},
        {"$StartPrintTime", 4, 78, 2, {}, 0},
        {"$IntUserPtWidth", 5, 144, 4, {}, 0},
        {"$IntUserPtHeight", 5, 148, 4, {}, 0},
        {"$BindMarginFrontWidth", 5, 172, 4, {}, 0},
        {"$BindMarginBackWidth", 5, 176, 4, {}, 0},
        {"$SaddleMarginWidth", 5, 180, 4, {}, 0},
        {"$DocumentName", 10, 28, 50, {}, 0},
        {"$IntUserSizeName", 10, 80, 64, {}, 0},
        {"$LineCorrection", 2, 20, 4, {}, 0x20000},
        {"$NoSignatureFTP", 2, 20, 4, {}, 0x40000},
        {"$BookletSetting", 2, 20, 4, {}, 0x80000},
        {"$FirstMergeDone", 2, 20, 4, {}, 0x100000},
        {"$NupPrintSetting", 2, 20, 4, {}, 0x400000},
        {"$InitSetting", 2, 20, 4, {}, 0x800000},
        {"$GraphicsMode", 9, 188, 1, {"General", "Expert"}, 0},
        {"$ColorBalanceAdjustment", 2, 20, 4, {}, 0x2000},
        {"$ColorBalanceTarget", 9, 189, 1, {"Black", "Cyan", "Magenta", "Yellow"}, 0},
        {"$ColorDensity", 1, 190, 12, {}, 0},
    };
    // Twelve densities, one byte each from 190, colour by colour, levels Low, Middle, High.
    DWORD density = 190;
    for (const char* colour : {"Black", "Cyan", "Magenta", "Yellow"})
        for (const char* level : {"Low", "Middle", "High"})
            rows.push_back({std::string("$ColorDensity_") + colour + level, 6, density++, 1, {}, 0});
    const std::vector<Row> middle = {
        {"$FitToPage", 4, 202, 2, {}, 0},
        {"$FaxResolution", 9, 204, 1, {"200x200", "100x100", "400x400", "600x600"}, 0},
        {"$FaxReport", 9, 206, 1, {"OnError", "Always", "NoReport"}, 0},
        {"$SendHeader", 9, 208, 1, {"True", "False"}, 0},
        {"$MarginShift", 4, 210, 2, {}, 0},
        {"$BoxNumber", 9, 212, 4, {}, 0},
        {"$BoxPassword", 9, 216, 29, {}, 0},
    };
    rows.insert(rows.end(), middle.begin(), middle.end());
    for (DWORD n = 1; n <= 20; ++n) rows.push_back({"$SeparatorLocation" + std::to_string(n), 4, 244 + 2 * n, 2, {}, 0});
    return rows;
}

const BYTE* Bytes(const OEMPrivateDevmode& dm) { return reinterpret_cast<const BYTE*>(&dm); }

DWORD FlagsOf(const OEMPrivateDevmode& dm)
{
    const BYTE* b = Bytes(dm) + kHeader + kFlagsBody;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24;
}

std::string ReadName(const OEMPrivateDevmode& dm, const char* kw)
{
    char buf[256] = {};
    return GetDmKeyword(&dm, kw, nullptr, buf, sizeof buf) ? std::string(buf) : std::string("<fail>");
}

// Each listed option name is stored as its index, in the table's order.
void CheckOptions(const Row& row)
{
    for (size_t i = 0; i < row.options.size(); ++i) {
        OEMPrivateDevmode dm = Defaults();
        ASSERT_TRUE(SetDmKeyword(&dm, row.keyword.c_str(), row.options[i].c_str())) << row.options[i];
        EXPECT_EQ(ReadName(dm, row.keyword.c_str()), row.options[i]);
        if (row.offset != kCustom) {
            EXPECT_EQ(Bytes(dm)[kHeader + row.offset], i) << row.options[i];
        }
    }
}

// The flag bit is set and cleared and nothing else of the flag word moves.
void CheckFlag(const Row& row)
{
    OEMPrivateDevmode dm = Defaults();
    const DWORD before = FlagsOf(dm);
    const DWORD on = 1, off = 0;
    ASSERT_TRUE(SetDmKeyword(&dm, row.keyword.c_str(), &on));
    EXPECT_EQ(FlagsOf(dm), before | row.mask);
    ASSERT_TRUE(SetDmKeyword(&dm, row.keyword.c_str(), &off));
    EXPECT_EQ(FlagsOf(dm), before & ~row.mask);
}

// A value of distinct bytes written by keyword lands at the row's offset, little-endian, and
// nowhere else.
void CheckBytes(const Row& row)
{
    std::vector<BYTE> value(row.size);
    for (size_t i = 0; i < value.size(); ++i) value[i] = static_cast<BYTE>(0x41 + i);
    if (row.type == DMT_WSTRING || row.type == DMT_STRING) value.back() = 0;
    OEMPrivateDevmode dm = Defaults();
    const OEMPrivateDevmode before = dm;
    ASSERT_TRUE(SetDmKeyword(&dm, row.keyword.c_str(), value.data()));
    for (DWORD i = 0; i < sizeof dm; ++i) {
        const bool inside = i >= kHeader + row.offset && i < kHeader + row.offset + row.size;
        const BYTE expect = inside ? value[i - kHeader - row.offset] : Bytes(before)[i];
        ASSERT_EQ(Bytes(dm)[i], expect) << "record byte " << i;
    }
}

}  // namespace

TEST(DevmodeTable, EveryRowAsTheLayoutDefinesIt)
{
    const std::vector<Row> rows = ExpectedTable();
    ASSERT_EQ(rows.size(), DM_KEYWORD_COUNT);
    const DmKeywordEntry* table = GetDmKeywordTable();
    for (size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE(row.keyword);
        ASSERT_NE(table[i].pszKeyword, nullptr);
        EXPECT_EQ(table[i].pszKeyword, row.keyword) << "row " << i + 1;
        EXPECT_EQ(table[i].dwType, row.type);
        if (row.offset == kCustom) {
            EXPECT_NE(table[i].pfnReader, nullptr);
            EXPECT_NE(table[i].pfnWriter, nullptr);
        } else {
            EXPECT_EQ(table[i].dwOffset, row.offset);
            EXPECT_EQ(DmKeywordSize(&table[i]), row.size);
        }
        if (row.type == DMT_BOOL) {
            EXPECT_EQ(table[i].dwMask, row.mask);
            CheckFlag(row);
        } else if (!row.options.empty()) {
            CheckOptions(row);
        } else {
            CheckBytes(row);
        }
    }
    EXPECT_EQ(table[rows.size()].pszKeyword, nullptr);
}
