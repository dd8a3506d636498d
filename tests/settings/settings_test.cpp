// Printer data, pre-configuration, the settings reader and lengths.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/coremain.h"
#include "common/multiunitvalue.h"
#include "common/pdvalue.h"
#include "common/preconfig.h"
#include "common/printerdata.h"
#include "common/settingsreader.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "tempdir.h"

namespace {

// Each test gets an isolated environment, an initialised core and a printer named Test. That
// printer's driver data file is the PPD from the source data directory. TearDown closes the handle
// before CoreTerminate, the reverse of the SetUp order. Plain TEST cases in this file need no
// printer and skip all of this.
class SettingsTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first so the isolated state exists before CoreInitialize touches any
        // storage.
        IsolatedTest::SetUp();
        ASSERT_TRUE(CoreInitialize(nullptr));
        ppd_ = testsupport::SourceDir() + "/data/ppd/QN4100DN.PPD";
        // The info structs hold raw pointers into these strings, so the strings must stay alive
        // until AddPrinterWithDriverW returns. The empty string supplies an empty port name.
        std::u16string name = u"Test", driver = u"Lumeno 4100DN PS", data = platform::Widen(ppd_), empty;
        // Zero-initialised so every field not set below is null or zero.
        PRINTER_INFO_2W info{};
        info.pPrinterName = name.data();
        info.pDriverName = driver.data();
        info.pPortName = empty.data();
        info.Attributes = 0x10;
        DRIVER_INFO_3W drv{};
        drv.pName = driver.data();
        drv.pDataFile = data.data();
        h_ = AddPrinterWithDriverW(&info, &drv);
        ASSERT_NE(h_, nullptr);
    }
    void TearDown() override
    {
        ClosePrinter(h_);
        CoreTerminate();
        IsolatedTest::TearDown();
    }
    // This handle comes from adding the printer, and the tests write through it directly; a handle
    // from OpenPrinterW with no defaults cannot.
    HANDLE h_ = nullptr;
    // Kept so SpoolerDataAndLevels can compare the driver's reported data file with the installed
    // path.
    std::string ppd_;
};

TEST_F(SettingsTest, SpoolerDataAndLevels)
{
    DWORD v = 5;
    EXPECT_EQ(SetPrinterDataW(h_, u"Printer Bidi\\BidiLink", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_SUCCESS);
    DWORD type = 0, needed = 0, out = 0;
    // The 2-byte buffer cannot hold the 4-byte DWORD, so the call fails with ERROR_MORE_DATA and
    // reports 4 in needed.
    EXPECT_EQ(GetPrinterDataW(h_, u"Printer Bidi\\BidiLink", &type, reinterpret_cast<BYTE*>(&out), 2, &needed),
              ERROR_MORE_DATA);
    EXPECT_EQ(needed, 4u);
    EXPECT_EQ(GetPrinterDataW(h_, u"Printer Bidi\\BidiLink", &type, reinterpret_cast<BYTE*>(&out), 4, &needed),
              ERROR_SUCCESS);
    EXPECT_EQ(out, 5u);
    EXPECT_EQ(type, REG_DWORD);
    // Each level uses the two-call pattern: a first call with a null buffer only to learn needed,
    // then a call with a buffer of that size. The first call's result is ignored.
    for (DWORD level : {1u, 2u, 4u}) {
        GetPrinterW(h_, level, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        EXPECT_TRUE(GetPrinterW(h_, level, buf.data(), needed, &needed)) << level;
    }
    for (DWORD level : {1u, 2u, 3u}) {
        GetPrinterDriverW(h_, nullptr, level, nullptr, 0, &needed);
        std::vector<BYTE> buf(needed);
        ASSERT_TRUE(GetPrinterDriverW(h_, nullptr, level, buf.data(), needed, &needed)) << level;
        // Only level 2 is checked for content: its pDataFile must be the PPD path passed at
        // install time.
        if (level == 2) {
            EXPECT_EQ(platform::Narrow(reinterpret_cast<DRIVER_INFO_2W*>(buf.data())->pDataFile), ppd_);
        }
    }
    // GetFormW takes a non-const LPWSTR, hence the const_cast on the literal.
    GetFormW(h_, const_cast<LPWSTR>(u"A4"), 1, nullptr, 0, &needed);
    std::vector<BYTE> form(needed);
    ASSERT_TRUE(GetFormW(h_, const_cast<LPWSTR>(u"A4"), 1, form.data(), needed, &needed));
    // FORM_INFO_1 sizes are in thousandths of a millimetre, so 210000 is the 210 mm A4 width.
    EXPECT_EQ(reinterpret_cast<FORM_INFO_1W*>(form.data())->Size.cx, 210000);
    // A handle opened for use only cannot write.
    HANDLE user = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(u"Test"), &user, nullptr));
    EXPECT_EQ(SetPrinterDataW(user, u"X", REG_DWORD, reinterpret_cast<BYTE*>(&v), 4), ERROR_ACCESS_DENIED);
    // ... but the reader retries as administrator.
    PrinterDataReader reader(user);
    EXPECT_TRUE(reader.Write(u"X", REG_DWORD, &v, 4, PDS_PRINTER));
    ClosePrinter(user);
}

TEST_F(SettingsTest, PrinterDataDefaults)
{
    PrinterDataReader reader(h_);
    // With nothing stored, the reader reports 7 as the owner choice.
    EXPECT_EQ(reader.GetJobOwnerChoice(), 7);
    BYTE small[10];
    // Nothing is stored under this name, and the read into 10 bytes fails. GetJobOwnerName below
    // then returns the default through a 32-character buffer passed as sizeof name, 64 bytes.
    EXPECT_FALSE(reader.Read(u"OEMJobOwnerName", small, sizeof small, PDS_PRINTER));
    WCHAR name[32];
    EXPECT_TRUE(reader.GetJobOwnerName(name, sizeof name));
    EXPECT_EQ(std::u16string(name), u"UnknownUser");
    const std::u16string big = u"a long stored owner name";
    // The byte count includes the terminator: 24 characters plus 1, times 2 bytes, is 50.
    ASSERT_EQ(SetPrinterDataW(h_, u"OEMJobOwnerName", REG_SZ, reinterpret_cast<const BYTE*>(big.c_str()),
                              static_cast<DWORD>((big.size() + 1) * 2)), ERROR_SUCCESS);
    // The 50-byte stored name does not fit in 24 bytes. The default UnknownUser, 11 characters
    // plus terminator, would fill exactly 24, so this failure shows a too-large stored value is
    // not swapped for the default.
    EXPECT_FALSE(reader.Read(u"OEMJobOwnerName", name, 24, PDS_PRINTER));  // no fall-back to the default
    EXPECT_FALSE(reader.TestEnableFunction(1, 5));
    EXPECT_TRUE(reader.TestEnableFunction(2, 1));
    // An empty string written to OEMNetAddress at PDS_DEFAULT is refused, and the read at scope 4
    // then finds nothing.
    EXPECT_FALSE(reader.Write(u"OEMNetAddress", REG_SZ, u"", 2, PDS_DEFAULT));
    EXPECT_FALSE(reader.Read(u"OEMNetAddress", name, sizeof name, 4));
    // The capability word is set and then read back through TestCapability, and the job account
    // mode reports true.
    EXPECT_TRUE(reader.SetCapabilityWord(PDCAP_ENCODED_SECRETS));
    EXPECT_TRUE(reader.TestCapability(PDCAP_ENCODED_SECRETS));
    EXPECT_TRUE(reader.GetJobAccountMode());
}

TEST_F(SettingsTest, UserStoreFallsBackToPrinterDefault)
{
    const std::u16string id = u"{11111111-2222-3333-4444-555555555555}";
    // Stored as REG_SZ with its terminator: 38 characters plus 1, times 2, is 78 bytes. It is
    // written before the reader is created.
    ASSERT_EQ(SetPrinterDataW(h_, u"OEMPrinterID", REG_SZ, reinterpret_cast<const BYTE*>(id.c_str()),
                              static_cast<DWORD>((id.size() + 1) * 2)), ERROR_SUCCESS);
    PrinterDataReader reader(h_);
    DWORD v = 9, out = 0;
    // The value is written only as a printer default. A PDS_USER read with nothing in the user
    // store still returns 9.
    ASSERT_TRUE(reader.Write(u"OEMSNMPVersion", REG_DWORD, &v, 4, PDS_PRINTER_DEFAULT));
    EXPECT_TRUE(reader.Read(u"OEMSNMPVersion", &out, 4, PDS_USER));
    EXPECT_EQ(out, 9u);
    v = 3;
    // A value written at user scope reads back as 3 from the user store, and Delete then removes
    // it.
    ASSERT_TRUE(reader.Write(u"Printer Bidi\\SNMPVersion", REG_DWORD, &v, 4, PDS_USER));
    EXPECT_TRUE(reader.Read(u"Printer Bidi\\SNMPVersion", &out, 4, PDS_USER));
    EXPECT_EQ(out, 3u);
    EXPECT_TRUE(reader.Delete(u"Printer Bidi\\SNMPVersion"));
}

TEST_F(SettingsTest, ConcurrentEnableFunctionBitsAreAllKept)
{
    // Four processes each switch their own bit of one word on and off; none may undo another's.
    constexpr int kProcesses = 4;
    // Reset must happen before fork, so that no child inherits a connection opened by the parent.
    platform::Store::Reset();  // each process opens a connection of its own
    pid_t children[kProcesses];
    for (int i = 0; i < kProcesses; ++i) {
        children[i] = fork();
        ASSERT_GE(children[i], 0);
        // The parent continues to fork the next child; only a child runs the body below.
        if (children[i] != 0) continue;
        PrinterDataReader reader(h_);
        bool ok = true;
        for (int round = 0; round < 25; ++round) {
            // Each round clears and then sets bit i, so each child ends with its bit on. Writing
            // the call before && ok makes every call run even after an earlier failure.
            ok = reader.SetEnableFunctionBits(1, 1u << i, false) && ok;
            ok = reader.SetEnableFunctionBits(1, 1u << i, true) && ok;
        }
        // _exit skips atexit handlers, stdio flushing and destructors the child inherited from the
        // test process, so the child cannot tear down the parent's gtest state.
        _exit(ok ? 0 : 1);
    }
    for (pid_t child : children) {
        int status = 0;
        waitpid(child, &status, 0);
        // A child counts as passing only if it exited normally with status 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    PrinterDataReader reader(h_);
    DWORD adwEnable[4] = {};
    ASSERT_TRUE(reader.Read(u"OEMEnableFunction", adwEnable, sizeof adwEnable, PDS_PRINTER));
    // With four children the first word must be exactly (1 << 4) - 1 = 15. A lost
    // read-modify-write shows as a missing bit; a stray bit also fails the equality.
    EXPECT_EQ(adwEnable[0], (1u << kProcesses) - 1);
}

TEST(AccountInfo, FlagsAndUserId)
{
    // The list is UTF-16 key=value strings, each ending in a null, with an extra null to close the
    // list. Its length is passed in bytes as size times 2.
    const std::u16string list = std::u16string(u"Flags=3") + u'\0' + u"UserId=abc" + u'\0' + u'\0';
    JobAccountRecord r;
    ParseJobAccountInfo(reinterpret_cast<const BYTE*>(list.data()), static_cast<DWORD>(list.size() * 2), &r);
    EXPECT_EQ(r.dwFlags, 3u);
    EXPECT_EQ(std::u16string(r.szUserId), u"abc");
    EXPECT_EQ(r.szAccountId[0], 0);
    // Reusing r shows that a null, zero-length list resets dwFlags to 28 rather than keeping the
    // earlier 3.
    ParseJobAccountInfo(nullptr, 0, &r);
    EXPECT_EQ(r.dwFlags, 28u);
}

// The writer stores Flags with "%d", so a record with bit 31 holds a negative number.
TEST(AccountInfo, FlagsReadAsTheWriterWritesThem)
{
    // The values straddle the sign bit. Under %d, 0x80000000 prints as -2147483648 and 0xFFFFFFFF
    // as -1, and the parser must turn each back into the same DWORD. The text buffer of 16 bytes
    // holds the longest, 11 characters plus terminator.
    for (const DWORD flags : {0u, 2u, 0x7FFFFFFFu, 0x80000000u, 0x80000002u, 0xFFFFFFFFu}) {
        char text[16];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(flags));
        SCOPED_TRACE(text);
        std::u16string list = u"Flags=";
        // The digits and minus sign are ASCII, so widening one char at a time gives the matching
        // UTF-16 text.
        for (const char* c = text; *c; ++c) list += static_cast<char16_t>(*c);
        list += std::u16string(1, u'\0') + u"UserId=u1" + u'\0' + u'\0';
        JobAccountRecord r;
        ParseJobAccountInfo(reinterpret_cast<const BYTE*>(list.data()), static_cast<DWORD>(list.size() * 2), &r);
        EXPECT_EQ(r.dwFlags, flags);
        EXPECT_EQ(std::u16string(r.szUserId), u"u1");
    }
}

TEST(FeatureKeyword, Lookup)
{
    // Each record is keyword, null, option, null, then anything up to a newline. A lone null
    // closes the list, and sizeof data also counts the literal's own terminator.
    const char data[] = "QNHardDisk\0True\0extra\nQNDuplexOption\0False\0\n\0";
    char out[16];
    EXPECT_TRUE(FindFeatureKeywordOption(reinterpret_cast<const BYTE*>(data), sizeof data, "QNDuplexOption", out, sizeof out));
    EXPECT_STREQ(out, "False");
    // Matching is case-sensitive, so the lower-case keyword finds nothing.
    EXPECT_FALSE(FindFeatureKeywordOption(reinterpret_cast<const BYTE*>(data), sizeof data, "qnharddisk", out, sizeof out));
    // "True" needs 5 bytes with its terminator, so a 4-byte output buffer makes the lookup fail.
    EXPECT_FALSE(FindFeatureKeywordOption(reinterpret_cast<const BYTE*>(data), sizeof data, "QNHardDisk", out, 4));
}

// Loads the text as the pre-configuration of the given driver. Rules shows that a section named
// after the driver, with underscores for spaces, is used instead of [DEFAULT].
PreConfigList Parse(const std::string& text, const char* driver = "Lumeno 4100DN PS")
{
    PreConfigList list;
    list.LoadText(text.data(), text.size(), driver);
    return list;
}

// a shows the driver section's SECURE_PRINT macro setting two keywords, and [DEFAULT] ignored. b
// shows the first enforced line winning over a later enforced line and a default. c shows
// auto_color giving an enforced colour mode that is neither Black nor Color. d shows a lower-case
// [default] section accepted.
TEST(PreConfig, Rules)
{
    PreConfigList a = Parse("[Lumeno_4100DN_PS]\nSECURE_PRINT=on\n[DEFAULT]\nColorMode=gray\n");
    ASSERT_NE(a.Find("$JobType"), nullptr);
    EXPECT_STREQ(a.Find("$JobType")->szOption, "Secure");
    EXPECT_TRUE(a.Find("$JobType")->bEnforced);
    EXPECT_EQ(a.Find("$JobType")->dwDisplay, PCD_DIMMED);
    EXPECT_STREQ(a.Find("KTHardDisk")->szOption, "True");
    EXPECT_FALSE(a.Find("KTHardDisk")->bEnforced);
    EXPECT_EQ(a.Find("KTColorMode"), nullptr);  // only the driver's section is used
    PreConfigList b = Parse("[DEFAULT]\nDuplex.enforced=duplex_short\nDuplex.enforced=none_duplex\nDuplex.default=1\n");
    EXPECT_STREQ(b.Find("Duplex")->szOption, "DuplexTumble");
    EXPECT_TRUE(b.Find("Duplex")->bEnforced);
    PreConfigList c = Parse("[DEFAULT]\nColorMode=auto_color\n");
    EXPECT_TRUE(c.Find("KTColorMode")->bEnforced);
    EXPECT_STRNE(c.Find("KTColorMode")->szOption, "Black");
    EXPECT_STRNE(c.Find("KTColorMode")->szOption, "Color");
    // The 64-character value exceeds the 63-character limit, so $JobType gets no entry while the
    // BannerSheet line in the same section still applies.
    PreConfigList d = Parse("[default]\nBannerSheet.display=hide\n" + std::string("JobType=") + std::string(64, 'x') + "\n");
    EXPECT_EQ(d.Find("$BannerSheet")->dwDisplay, PCD_HIDE);
    EXPECT_EQ(d.Find("$JobType"), nullptr);
}

// What one pre-configuration section leaves in the entry of one setting keyword.
struct PreConfigCase {
    const char* what;
    std::string section;  // lines of [DEFAULT]
    const char* keyword;
    const char* option;  // null: the keyword has no entry
    bool enforced;
    // The PCD_ display state expected in the entry.
    DWORD display;
};

// Each section is wrapped in [DEFAULT] and parsed under the default driver name, which has no
// section of its own here, so the [DEFAULT] lines apply. A null option expects no entry; otherwise
// option, enforcement and display must all match. A failed ASSERT_NE returns from this function,
// skipping the remaining cases.
void CheckPreConfigCases(const std::vector<PreConfigCase>& cases)
{
    for (const PreConfigCase& c : cases) {
        SCOPED_TRACE(c.what);
        PreConfigList list = Parse("[DEFAULT]\n" + c.section);
        const PreConfigEntry* e = list.Find(c.keyword);
        if (!c.option) {
            EXPECT_EQ(e, nullptr);
            continue;
        }
        ASSERT_NE(e, nullptr);
        EXPECT_STREQ(e->szOption, c.option);
        // Compared against FALSE so that any nonzero bEnforced counts as enforced.
        EXPECT_EQ(e->bEnforced != FALSE, c.enforced);
        EXPECT_EQ(e->dwDisplay, c.display);
    }
}

TEST(PreConfig, DisplayStates)
{
    // A display-only line creates an entry with an empty option that is not enforced. The numbers
    // 0, 1 and 2 map to hide, dimmed and show.
    CheckPreConfigCases({
        {"show", "JobType.display=show\n", "$JobType", "", false, PCD_SHOW},
        {"hide", "JobType.display=hide\n", "$JobType", "", false, PCD_HIDE},
        {"dimout", "JobType.display=dimout\n", "$JobType", "", false, PCD_DIMMED},
        {"2 is show", "BannerSheet.display=2\n", "$BannerSheet", "", false, PCD_SHOW},
        {"0 is hide", "BannerSheet.display=0\n", "$BannerSheet", "", false, PCD_HIDE},
        {"1 is dimmed", "BannerSheet.display=1\n", "$BannerSheet", "", false, PCD_DIMMED},
        {"a later display wins", "Duplex.display=hide\nDuplex.display=show\n", "Duplex", "", false, PCD_SHOW},
        {"display beside a default", "Duplex.default=duplex_long\nDuplex.display=show\n", "Duplex", "DuplexNoTumble",
         false, PCD_SHOW},
        {"an enforced entry stays dimmed", "Duplex=duplex_long\nDuplex.display=show\n", "Duplex", "DuplexNoTumble", true,
         PCD_DIMMED},
    });
}

TEST(PreConfig, DefaultsAndEnforcedInOrder)
{
    // Among defaults the first one stays, and an enforced line replaces a default whatever their
    // order. Among enforced lines the first stays. A line with no attribute counts as enforced,
    // and an unknown attribute creates no entry.
    CheckPreConfigCases({
        {"the first default stays", "Duplex.default=duplex_long\nDuplex.default=duplex_short\n", "Duplex",
         "DuplexNoTumble", false, PCD_NONE},
        {"the first default stays, numbers", "JobType.default=2\nJobType.default=1\n", "$JobType", "Proof", false,
         PCD_NONE},
        {"enforced after a default replaces it", "Duplex.default=1\nDuplex.enforced=2\n", "Duplex", "DuplexTumble", true,
         PCD_DIMMED},
        {"a default after enforced changes nothing", "Duplex.enforced=2\nDuplex.default=1\n", "Duplex", "DuplexTumble",
         true, PCD_DIMMED},
        {"the first enforced stays", "ColorMode=color\nColorMode=gray\n", "KTColorMode", "Color", true, PCD_DIMMED},
        {"a line without attribute is enforced", "BannerSheet=start_page\n", "$BannerSheet", "PrintStartPage", true,
         PCD_DIMMED},
        {"an unknown attribute", "Duplex.sometimes=1\n", "Duplex", nullptr, false, PCD_NONE},
    });
}

TEST(PreConfig, ValueWordsMacrosAndLetterCase)
{
    // Value words and macros map to option names, and the Option_ keys set installable items as
    // defaults. Keys, attributes and words are matched in any letter case. A macro switched off
    // leaves its keyword without an entry.
    CheckPreConfigCases({
        {"normal_print", "JobType=normal_print\n", "$JobType", "Normal", true, PCD_DIMMED},
        {"secure_print", "JobType=secure_print\n", "$JobType", "Secure", true, PCD_DIMMED},
        {"sample_print", "JobType=sample_print\n", "$JobType", "Proof", true, PCD_DIMMED},
        {"box_print", "JobType=box_print\n", "$JobType", "Box", true, PCD_DIMMED},
        {"delay_print", "JobType=delay_print\n", "$JobType", "Delay", true, PCD_DIMMED},
        {"dfax_print", "JobType=dfax_print\n", "$JobType", "DFax", true, PCD_DIMMED},
        {"use_setting", "BannerSheet=use_setting\n", "$BannerSheet", "UsePrinterSetting", true, PCD_DIMMED},
        {"none", "BannerSheet=none\n", "$BannerSheet", "None", true, PCD_DIMMED},
        {"none_duplex", "Duplex=none_duplex\n", "Duplex", "None", true, PCD_DIMMED},
        {"gray", "ColorMode=gray\n", "KTColorMode", "Black", true, PCD_DIMMED},
        {"hard disk on", "Option_HardDisk.default=on\n", "KTHardDisk", "True", false, PCD_NONE},
        {"hard disk false", "Option_HardDisk.default=false\n", "KTHardDisk", "False", false, PCD_NONE},
        {"duplex option off", "Option_Duplex.default=off\n", "KTDuplexOption", "False", false, PCD_NONE},
        {"keys, attributes and words in any case", "jOBtYPE.DEFAULT=SECURE_PRINT\n", "$JobType", "Secure", false,
         PCD_NONE},
        {"display word in capitals", "JobType.DISPLAY=SHOW\n", "$JobType", "", false, PCD_SHOW},
        {"macro in lower case", "monocolor_print=On\n", "KTColorMode", "Black", true, PCD_DIMMED},
        {"macro off", "MONOCOLOR_PRINT=off\n", "KTColorMode", nullptr, false, PCD_NONE},
        {"banner macro", "BANNER_PRINT=1\n", "$BannerSheet", "PrintStartPage", true, PCD_DIMMED},
        {"long-edge duplex macro", "DUPLEX_PRINT_LONG=on\n", "Duplex", "DuplexNoTumble", true, PCD_DIMMED},
        {"long-edge duplex macro's option", "DUPLEX_PRINT_LONG=on\n", "KTDuplexOption", "True", false, PCD_NONE},
        {"short-edge duplex macro", "DUPLEX_PRINT_SHORT=true\n", "Duplex", "DuplexTumble", true, PCD_DIMMED},
    });
}

TEST(PreConfig, PartsOfAtMost63Characters)
{
    // The case table keeps c_str pointers into these strings, which outlive the call.
    const std::string k63(63, 'K'), k64(64, 'K'), v63(63, 'v'), v64(64, 'v');
    // 63 characters is the limit for both keys and values; at 64 the line is dropped and no entry
    // appears.
    CheckPreConfigCases({
        {"value of 63", "JobType.default=" + v63 + "\n", "$JobType", v63.c_str(), false, PCD_NONE},
        {"value of 64", "JobType.default=" + v64 + "\n", "$JobType", nullptr, false, PCD_NONE},
        {"key of 63", k63 + ".default=x\n", k63.c_str(), "x", false, PCD_NONE},
        {"key of 64", k64 + ".default=x\n", k64.c_str(), nullptr, false, PCD_NONE},
    });
}

TEST_F(SettingsTest, ReaderConversionsAndPreConfig)
{
    OEMPrivateDevmode dm;
    // The devmode starts from its initial values. wStartPrintTime is then set to 1234 so the
    // numeric field can be seen coming back as text.
    InitPrivateDevmode(&dm);
    dm.wStartPrintTime = 1234;
    PrinterDataReader data(h_);
    // This reader has no pre-configuration, so values come from the devmode and printer data only.
    SettingsReader plain(&dm, h_, nullptr, &data);
    char sz[256];
    EXPECT_TRUE(plain.GetText("$AutoFit", sz));
    EXPECT_STREQ(sz, "True");
    EXPECT_TRUE(plain.GetText("$StartPrintTime", sz));
    EXPECT_STREQ(sz, "1234");
    DWORD b = 0;
    EXPECT_TRUE(plain.GetBool("$JobType", &b));
    EXPECT_EQ(b, 1u);
    EXPECT_STREQ(plain.Prefix(), "QN");
    auto* pre = new PreConfigList;
    const std::string cfg = "[DEFAULT]\nJobType=secure_print\n";
    // Loaded under driver name x, which has no section here, so the [DEFAULT] line applies. The
    // enforced secure_print then overrides the devmode's $JobType when read through enforced.
    pre->LoadText(cfg.data(), cfg.size(), "x");
    SettingsReader enforced(&dm, h_, pre, &data);
    EXPECT_TRUE(enforced.GetText("$JobType", sz));
    EXPECT_STREQ(sz, "Secure");
    char big[80];
    std::memset(big, 'K', sizeof big);
    big[79] = 0;
    // The keyword is 79 K characters plus terminator, and reading it fails.
    EXPECT_FALSE(plain.ReadOption(big, sz, sizeof sz));
    // FeatureKeyword holds the QN keyword; the KT request is mapped.
    const char fk[] = "QNStaple\0None\0\n\0";
    // The stored length includes the literal's final null, which closes the record list.
    ASSERT_EQ(SetPrinterDataW(h_, u"FeatureKeyword", REG_BINARY, reinterpret_cast<const BYTE*>(fk), sizeof fk), ERROR_SUCCESS);
    EXPECT_TRUE(plain.ReadOption("KTStaple", sz, sizeof sz));
    EXPECT_STREQ(sz, "None");
}

TEST(Convert, Table)
{
    // A bool source is converted from this 4-byte value, and the result reads "True".
    const DWORD on = 0x1000000;
    char sz[16];
    EXPECT_TRUE(ConvertDmValue(DMT_BOOL, &on, 4, DMT_STRING, sz, sizeof sz));
    EXPECT_STREQ(sz, "True");
    const signed char c = -5;
    LONG l = 0;
    // The signed char -5 widens to a LONG of -5 and formats as "-5", so the sign is kept.
    EXPECT_TRUE(ConvertDmValue(DMT_CHAR, &c, 1, DMT_LONG, &l, 4));
    EXPECT_EQ(l, -5);
    EXPECT_TRUE(ConvertDmValue(DMT_CHAR, &c, 1, DMT_STRING, sz, sizeof sz));
    EXPECT_STREQ(sz, "-5");
    // A string source's size counts its terminator: "False" is 6 bytes.
    EXPECT_TRUE(ConvertDmValue(DMT_STRING, "False", 6, DMT_BOOL, &l, 4));
    EXPECT_EQ(l, 0);
    // Target type 11 and a DMT_BINARY source are both refused.
    EXPECT_FALSE(ConvertDmValue(DMT_STRING, "1", 2, 11, &l, 4));
    EXPECT_FALSE(ConvertDmValue(DMT_BINARY, "1", 2, DMT_LONG, &l, 4));
    // Four output bytes hold "abc" and the terminator, so the copy is cut short yet succeeds.
    EXPECT_TRUE(ConvertDmValue(DMT_STRING, "abcdef", 7, DMT_STRING, sz, 4));
    EXPECT_STREQ(sz, "abc");
}

TEST(MultiUnit, PrintAndParse)
{
    char sz[64];
    MultiUnitValue v(12500, MUV_MICROMETRE);
    // 12500 µm at 3 decimals in millimetres is 12.500; in micrometres at 2 decimals it is
    // 12500.00.
    v.Print(sz, sizeof sz, 3, MUV_MILLIMETRE);
    EXPECT_STREQ(sz, "12.500");
    v.Print(sz, sizeof sz, 2, MUV_MICROMETRE);
    EXPECT_STREQ(sz, "12500.00");
    MultiUnitValue w(999, MUV_MICROMETRE);
    // 999 µm is 0.999 mm. With rounding on, two decimals give 1.00; with SetRounding(false) the
    // digits are cut to 0.99.
    w.Print(sz, sizeof sz, 2, MUV_MILLIMETRE);
    EXPECT_STREQ(sz, "1.00");
    w.SetRounding(false);
    w.Print(sz, sizeof sz, 2, MUV_MILLIMETRE);
    EXPECT_STREQ(sz, "0.99");
    MultiUnitValue a4(210, MUV_MILLIMETRE);
    // 210 mm is 210 / 25.4 × 72 ≈ 595.28 points, printed with no decimals as 595.
    a4.Print(sz, sizeof sz, 0, MUV_POINT);
    EXPECT_STREQ(sz, "595");
    MultiUnitValue p;
    p.Parse(u"2.3", MUV_MILLIMETRE);
    // The expectation pins 2.3 mm at 2299 µm, not 2300, while 210.5 mm comes out exactly 210500.
    EXPECT_EQ(p.Micrometres(), 2299u);
    p.Parse(u"210.5", MUV_MILLIMETRE);
    EXPECT_EQ(p.Micrometres(), 210500u);
    // The third constructor argument sets the decimal separator, so "12,5" parses as 12.5 mm.
    MultiUnitValue comma(0, MUV_MICROMETRE, u',');
    comma.Parse(u"12,5", MUV_MILLIMETRE);
    EXPECT_EQ(comma.Micrometres(), 12500u);
}

TEST(ProductName, Scan)
{
    const std::string ppd = "*PPD-Adobe: \"4.3\"\n*Product: \"(Lumeno 4100N)\"\n";
    char name[65];
    DWORD cb = sizeof name;
    // The *Product value comes back without its quotes and parentheses. cb goes in as the buffer
    // size and comes out as the 12-character length without terminator.
    EXPECT_TRUE(ScanProductName(ppd.data(), ppd.size(), name, &cb));
    EXPECT_STREQ(name, "Lumeno 4100N");
    EXPECT_EQ(cb, 12u);
    cb = 12;
    // With cb at 12 there is no room for the terminator, so the scan fails and cb stays 12.
    EXPECT_FALSE(ScanProductName(ppd.data(), ppd.size(), name, &cb));
    EXPECT_EQ(cb, 12u);
    const std::string first = "*Product: \"(X)\"\n";
    cb = sizeof name;
    // Text that starts with *Product and has no *PPD-Adobe line before it is rejected.
    EXPECT_FALSE(ScanProductName(first.data(), first.size(), name, &cb));
    EXPECT_EQ(PaperSizeForCountry(1), 1);
    EXPECT_EQ(PaperSizeForCountry(593), 9);
    EXPECT_EQ(PaperSizeForCountry(49), 9);
}

}  // namespace
