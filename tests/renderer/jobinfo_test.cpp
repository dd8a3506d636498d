// Importing a job-information block from the UI plug-in: a block whose framing is broken is
// refused as a whole, a bad item alone is refused by itself, and nothing is ever written past
// an item.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "renderer/documentinfo.h"

namespace {

// Writes v in little-endian order: 0x01020304 becomes the bytes 04 03 02 01.
void Put32(std::string& s, DWORD v)
{
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One record of a block. The statedLength sentinel 0xFFFFFFFF stands for the data's own size, so
// that exact value cannot be stated on purpose.
struct Record {
    DWORD item, kind;
    std::string data;
    DWORD statedLength = 0xFFFFFFFF;  // default: the data's own length
};

// A block; statedCount / statedSize default to the true values when given as ~0.
std::string Block(const std::vector<Record>& records, DWORD statedCount = ~0u, DWORD statedSize = ~0u,
                  DWORD signature = JOBINFO_SIGNATURE, DWORD version = JOBINFO_VERSION)
{
    // Each record is a 12-byte header (item, kind, length) followed by its data. kAlice is
    // therefore 12 + 6 = 18 bytes.
    std::string body;
    for (const Record& r : records) {
        Put32(body, r.item);
        Put32(body, r.kind);
        Put32(body, r.statedLength == 0xFFFFFFFF ? static_cast<DWORD>(r.data.size()) : r.statedLength);
        body += r.data;
    }
    // The header is 16 bytes: signature, version, count and size. The stated size covers only the
    // body, not these 16 bytes.
    std::string block;
    Put32(block, signature);
    Put32(block, version);
    Put32(block, statedCount == ~0u ? static_cast<DWORD>(records.size()) : statedCount);
    Put32(block, statedSize == ~0u ? static_cast<DWORD>(body.size()) : statedSize);
    return block + body;
}

// This variant of Import ignores which items were refused and returns only the overall result
// code.
DWORD Import(DocumentInfo& info, const std::string& block)
{
    return info.Import(reinterpret_cast<const BYTE*>(block.data()), static_cast<DWORD>(block.size()));
}

// The data keeps its terminator, so the record carries 6 bytes.
const Record kAlice{DII_SECUREUSER, DIK_TEXT, std::string("alice\0", 6)};

TEST(JobInfoImport, RefusesBrokenFramingWhole)
{
    // Worked cases: 12 zero bytes fall short of the 16-byte header. A one-record block is 34
    // bytes, short of a stated size of 1000. Two kAlice records make a 36-byte body, but a stated
    // size of 26 (18 + 8) leaves only 8 bytes of the second 12-byte record header.
    struct Case {
        const char* what;
        std::string block;
        DWORD expect;
    } cases[] = {
        {"shorter than its header", std::string(12, '\0'), JII_TOO_SHORT},
        {"stated size past the block", Block({kAlice}, ~0u, 1000), JII_TOO_SHORT},
        {"wrong signature", Block({kAlice}, ~0u, ~0u, 0x12345678), JII_SIGNATURE},
        {"wrong version", Block({kAlice}, ~0u, ~0u, JOBINFO_SIGNATURE, 2), JII_VERSION},
        {"record length past the stated size", Block({{DII_SECUREUSER, DIK_TEXT, "abc", 100}}), JII_RECORD_OVERRUN},
        {"record header cut by the stated size", Block({kAlice, kAlice}, ~0u, 12 + 6 + 8), JII_RECORD_OVERRUN},
        {"fewer records than the count", Block({kAlice}, 2), JII_RECORD_OVERRUN},
        {"item index 32", Block({kAlice, {32, DIK_TEXT, "x"}}), JII_BAD_INDEX},
        {"item index far out", Block({{0xFFFFFFFF, DIK_TEXT, "x"}}), JII_BAD_INDEX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentInfo info;
        ASSERT_TRUE(info.IsValid());
        // A fresh object holding "keep" shows after each refusal that nothing was taken, even a
        // sound kAlice record.
        ASSERT_TRUE(info.SetText(DII_SECUREUSER, "keep"));
        EXPECT_EQ(Import(info, c.block), c.expect);
        // Nothing of a refused block is taken, not even its sound records.
        ASSERT_NE(info.GetText(DII_SECUREUSER), nullptr);
        EXPECT_STREQ(info.GetText(DII_SECUREUSER), "keep");
    }
}

TEST(JobInfoImport, WellFramedBlockRefusesOnlyItsBadItem)
{
    // A two-byte value, given below to a dword item that needs four.
    const std::string word2("\x01\x00", 2);
    struct Case {
        const char* what;
        Record bad;
    } cases[] = {
        {"kind not the item's", {DII_MACHINENAME, DIK_DWORD, "abcd"}},
        {"text over the item's maximum", {DII_MACHINENAME, DIK_TEXT, std::string(100, 'm')}},
        {"wide item not UTF-8", {DII_MACHINENAME, DIK_TEXT, "\xC3\x28"}},
        {"word item of four bytes", {DII_NUP, DIK_WORD, "abcd"}},
        {"dword item of two bytes", {DII_JOBID, DIK_DWORD, word2}},
        {"8-bit text over its maximum", {DII_SECUREPIN, DIK_TEXT, std::string(65, 'p')}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocumentInfo info;
        ASSERT_TRUE(info.IsValid());
        // The machine name checked at the end is whatever Start left there, because no case
        // imports a sound machine name.
        info.Start();
        ASSERT_TRUE(info.SetText(DII_SECUREPIN, "0000"));
        const std::string user = "carol";
        const std::string block =
            Block({{DII_USERNAME, DIK_TEXT, user}, c.bad, {DII_OWNERPASSWORD, DIK_TEXT, "secret"}});
        // Refused items come back as a bit mask, with bit n set for item index n, so each case
        // expects exactly one bit.
        DWORD refused = 0;
        EXPECT_EQ(info.Import(reinterpret_cast<const BYTE*>(block.data()), static_cast<DWORD>(block.size()), &refused),
                  static_cast<DWORD>(JII_OK));
        // The block as a whole still imports as JII_OK, while the refused mask names the bad item
        // alone.
        EXPECT_EQ(refused, 1u << c.bad.item);
        // The items around the bad one are taken; the bad one keeps what it held.
        ASSERT_NE(info.GetTextW(DII_USERNAME), nullptr);
        EXPECT_EQ(std::u16string(info.GetTextW(DII_USERNAME)), u"carol");
        ASSERT_NE(info.GetText(DII_OWNERPASSWORD), nullptr);
        EXPECT_STREQ(info.GetText(DII_OWNERPASSWORD), "secret");
        EXPECT_EQ(std::u16string(info.GetTextW(DII_MACHINENAME)), u"UnknownHost");
        EXPECT_STREQ(info.GetText(DII_SECUREPIN), "0000");
    }
}

TEST(JobInfoImport, TakesSoundBlocksWithinTheItems)
{
    DocumentInfo info;
    ASSERT_TRUE(info.IsValid());
    // Text filling the whole item without a terminator is cut to stay terminated inside it.
    const std::string full(DocumentInfo::ItemMax(DII_SECUREPIN), '7');
    const std::string wide = "h\xC3\xA9te";  // wide items travel as UTF-8
    // The word value 2 in little-endian order.
    const std::string nup("\x02\x00", 2);
    ASSERT_EQ(Import(info, Block({kAlice, {DII_SECUREPIN, DIK_TEXT, full}, {DII_MACHINENAME, DIK_TEXT, wide},
                                  {DII_NUP, DIK_WORD, nup}})),
              static_cast<DWORD>(JII_OK));
    EXPECT_STREQ(info.GetText(DII_SECUREUSER), "alice");
    EXPECT_EQ(std::string(info.GetText(DII_SECUREPIN)), full.substr(0, full.size() - 1));
    const LPCWSTR machine = info.GetTextW(DII_MACHINENAME);
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(std::u16string(machine), u"h\u00E9te");
    WORD w = 0;
    EXPECT_TRUE(info.GetWord(DII_NUP, &w));
    EXPECT_EQ(w, 2);

    // What Export writes, Import takes back unchanged.
    DWORD cb = 0;
    // Export allocates the buffer it returns, so it is freed with MemFree once the copy has
    // imported it.
    BYTE* exported = info.Export(&cb);
    ASSERT_NE(exported, nullptr);
    DocumentInfo copy;
    // A second object imports the exported bytes, which checks that an export round-trips through
    // Import.
    EXPECT_EQ(copy.Import(exported, cb), static_cast<DWORD>(JII_OK));
    MemFree(exported);
    EXPECT_STREQ(copy.GetText(DII_SECUREUSER), "alice");
    EXPECT_EQ(std::u16string(copy.GetTextW(DII_MACHINENAME)), u"h\u00E9te");
}

}  // namespace
