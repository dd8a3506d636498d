// The driver's core-UI interface over the shipped PPDs: features and options, the "%"
// pseudo-features, UIConstraints (installable options included), all-or-nothing SetOptions
// and the buffer rules of every list answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "processrun.h"
#include "tempdir.h"
#include "platform/spooler.h"
#include "ppdcustomsize.h"
#include "uisession.h"

namespace {

using testsupport::RunLumeno;

// Reads a list of NUL-terminated strings and stops at the first empty string or at the end of the
// buffer. For example, "A\0BC\0\0" gives {"A", "BC"}: i moves 0 → 2 → 5, and buf[5] is the
// terminator. Because answers start zeroed, an answer that lists nothing comes back as an empty
// vector.
std::vector<std::string> Split(const std::vector<char>& buf)
{
    std::vector<std::string> out;
    for (size_t i = 0; i < buf.size() && buf[i];) {
        out.emplace_back(&buf[i]);
        i += out.back().size() + 1;
    }
    return out;
}

// Builds the input that SetOptions and GetOptions take. Each item is followed by a NUL and the
// list ends with one more NUL, so {"PageSize", "A3"} becomes "PageSize\0A3\0\0", 13 bytes.
// std::string keeps the embedded NULs, so size() is the byte count that is passed on.
std::string MultiSz(const std::vector<std::string>& items)
{
    std::string s;
    for (const auto& i : items) s += i + '\0';
    return s + '\0';
}

// Every helper goes through ui_, which only Open sets, so each test calls Open before anything
// else. ui_ is taken from session_, so session_ stays alive for the whole test.
class CoreUITest : public testsupport::IsolatedTest {
protected:
    void Open(const std::string& model)
    {
        // Registers the printer through the command-line tool under the model's own name, so the
        // same string names both the printer and its model when the session opens.
        ASSERT_EQ(RunLumeno({"printer", "add", model, "--model", model}).status, 0);
        std::string error;
        session_ = psdriver::UiSession::Open(model, &error);
        ASSERT_TRUE(session_) << error;
        ui_ = session_->CoreUI();
    }
    // A fixed 4096-byte answer is enough for these PPDs. When nothing is constrained, Split finds
    // the single terminator and returns an empty list.
    std::vector<std::string> Constrained(const char* feature)
    {
        std::vector<char> buf(4096);
        DWORD cb = 0;
        EXPECT_EQ(ui_->EnumConstrainedOptions(nullptr, 0, feature, buf.data(), 4096, &cb), S_OK) << feature;
        return Split(buf);
    }
    // The reason comes back as flattened feature/option pairs, for example {"QNOutputOptions",
    // "None"}. An option that is not ruled out gives an empty list.
    std::vector<std::string> Why(const char* feature, const char* option)
    {
        std::vector<char> buf(4096);
        DWORD cb = 0;
        EXPECT_EQ(ui_->WhyConstrained(nullptr, 0, feature, option, buf.data(), 4096, &cb), S_OK);
        return Split(buf);
    }
    std::vector<std::string> Options(const char* feature)
    {
        std::vector<char> buf(4096);
        DWORD cb = 0;
        EXPECT_EQ(ui_->EnumOptions(nullptr, 0, feature, buf.data(), 4096, &cb), S_OK) << feature;
        return Split(buf);
    }
    // pairs alternate feature and option. By default a ruled-out setting is kept and reported in
    // *result, not resolved.
    HRESULT Set(const std::vector<std::string>& pairs, DWORD* result, DWORD flags = SETOPTIONS_FLAG_KEEP_CONFLICT)
    {
        const std::string in = MultiSz(pairs);
        return ui_->SetOptions(nullptr, flags, in.data(), static_cast<DWORD>(in.size()), result);
    }
    // The answer repeats the feature and then gives its option, so the option is the second item.
    // Any other shape yields "".
    std::string Get(const char* feature)
    {
        const std::string in = MultiSz({feature});
        std::vector<char> buf(256);
        DWORD cb = 0;
        EXPECT_EQ(ui_->GetOptions(nullptr, 0, in.data(), static_cast<DWORD>(in.size()), buf.data(), 256, &cb), S_OK);
        const auto items = Split(buf);
        return items.size() == 2 ? items[1] : "";
    }

    std::unique_ptr<psdriver::UiSession> session_;
    IPrintCoreUI2* ui_ = nullptr;
};

TEST_F(CoreUITest, FeaturesListPseudoFeaturesFirstThenThePpd)
{
    Open("Lumeno 4100DN");
    std::vector<char> buf(8192);
    DWORD cb = 0;
    // Pseudo-features come before the PPD's features, which is why %Orientation is expected first.
    ASSERT_EQ(ui_->EnumFeatures(nullptr, 0, buf.data(), 8192, &cb), S_OK);
    const auto features = Split(buf);
    ASSERT_FALSE(features.empty());
    EXPECT_EQ(features.front(), "%Orientation");
    for (const char* f : {"%PagePerSheet", "%PSErrorHandler", "%MetafileSpooling", "PageSize", "QNStaple",
                          "QNDuplexOption", "QNIntCoverSheet", "QNMediaColor", "Collate"})
        EXPECT_NE(std::find(features.begin(), features.end(), f), features.end()) << f;
    // The "%" pseudo-feature's options are the driver's own list, and Booklet comes after the
    // numeric choices.
    EXPECT_EQ(Options("%PagePerSheet"), (std::vector<std::string>{"1", "2", "4", "6", "9", "16", "Booklet"}));
    const auto slots = Options("InputSlot");
    ASSERT_FALSE(slots.empty());
    EXPECT_EQ(slots.front(), "*UseFormTrayTable");
}

// GetFeatureAttribute answers text attributes as ASCII into the caller's buffer. OpenGroupType
// separates installable options ("InstallableOptions") from job features ("").
TEST_F(CoreUITest, FeatureAttributesTellInstallableOptionsAndDefaults)
{
    Open("Lumeno 4100DN");
    char text[64];
    DWORD type = 0, cb = 0;
    struct Case {
        const char* feature;
        const char* attribute;
        const char* value;
    } cases[] = {
        {"QNHardDisk", "OpenGroupType", "InstallableOptions"},
        {"QNStaple", "OpenGroupType", ""},
        {"QNStaple", "DefaultOption", "None"},
        {"QNSigDrawOutline", "OpenUIType", "Boolean"},
        {"%PageOrder", "DefaultOption", "FrontToBack"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(ui_->GetFeatureAttribute(nullptr, 0, c.feature, c.attribute, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof text, &cb),
                  S_OK)
            << c.feature << " " << c.attribute;
        EXPECT_EQ(type, kADT_ASCII);
        EXPECT_STREQ(text, c.value) << c.feature << " " << c.attribute;
    }
    // An unknown feature is refused before the empty buffer matters.
    EXPECT_EQ(ui_->GetFeatureAttribute(nullptr, 0, "NoSuchFeature", "DisplayName", &type, nullptr, 0, &cb), E_INVALIDARG);
}

TEST_F(CoreUITest, ConstraintsFollowTheCurrentSettingsBothWays)
{
    Open("Lumeno 4100DN");
    // No finisher: every staple position is ruled out, and the finisher is the reason.
    auto staples = Constrained("QNStaple");
    EXPECT_EQ(std::find(staples.begin(), staples.end(), "None"), staples.end());
    EXPECT_NE(std::find(staples.begin(), staples.end(), "LeftDoublePort"), staples.end());
    EXPECT_EQ(Why("QNStaple", "LeftDoublePort"), (std::vector<std::string>{"QNOutputOptions", "None"}));
    EXPECT_TRUE(Why("QNStaple", "None").empty());

    // 99 is not a SETOPTIONS_RESULT value, so the check below shows that SetOptions wrote the
    // result.
    DWORD result = 99;
    ASSERT_EQ(Set({"QNOutputOptions", "Finisher2Holes"}, &result), S_OK);
    EXPECT_EQ(result, SETOPTIONS_RESULT_NO_CONFLICT);
    EXPECT_TRUE(Constrained("QNStaple").empty());
    // A setting that is ruled out is kept when asked to, and reported as a remaining conflict.
    ASSERT_EQ(Set({"MediaType", "Transparency", "Duplex", "DuplexNoTumble"}, &result), S_OK);
    EXPECT_EQ(result, SETOPTIONS_RESULT_CONFLICT_REMAINED);
    EXPECT_EQ(Get("Duplex"), "DuplexNoTumble");
    EXPECT_EQ(Why("Duplex", "DuplexNoTumble"), (std::vector<std::string>{"MediaType", "Transparency"}));
}

TEST_F(CoreUITest, InstallableOptionsConstrainLikeAnyOtherFeature)
{
    // This model's PPD leaves the duplex unit uninstalled, so its installable option rules out
    // both duplex options until it is set to True.
    Open("Lumeno 4100N");
    EXPECT_EQ(Constrained("Duplex"), (std::vector<std::string>{"DuplexNoTumble", "DuplexTumble"}));
    EXPECT_EQ(Why("Duplex", "DuplexTumble"), (std::vector<std::string>{"QNDuplexOption", "False"}));
    DWORD result = 0;
    ASSERT_EQ(Set({"QNDuplexOption", "True"}, &result), S_OK);
    EXPECT_TRUE(Constrained("Duplex").empty());
}

// Each refused case includes PageSize A3, and PageSize is still A4 afterwards, which shows that no
// part of a refused list is applied.
TEST_F(CoreUITest, SetOptionsIsAllOrNothing)
{
    Open("Lumeno 4100DN");
    DWORD result = 0;
    struct Case {
        std::vector<std::string> pairs;
        DWORD flags;
        HRESULT hr;
    } cases[] = {
        {{"PageSize", "A3", "Duplex", "Sideways"}, SETOPTIONS_FLAG_KEEP_CONFLICT, E_INVALIDARG},
        {{"PageSize", "A3", "NoSuchFeature", "X"}, SETOPTIONS_FLAG_KEEP_CONFLICT, E_INVALIDARG},
        {{"PageSize", "A3", "%PagePerSheet", "3"}, SETOPTIONS_FLAG_KEEP_CONFLICT, E_INVALIDARG},
        {{"PageSize", "A3", "Duplex"}, SETOPTIONS_FLAG_KEEP_CONFLICT, E_INVALIDARG},
        {{"PageSize", "A3"}, SETOPTIONS_FLAG_RESOLVE_CONFLICT, E_NOTIMPL},
        {{"PageSize", "A3"}, 0, E_INVALIDARG},
    };
    // The cases cover an unknown option, an unknown feature, a "%" option not in its list, a
    // feature with no option, the resolve flag (not implemented) and no flag at all.
    for (const Case& c : cases) {
        EXPECT_EQ(Set(c.pairs, &result, c.flags), c.hr) << c.pairs.size();
        EXPECT_EQ(Get("PageSize"), "A4");
    }
    // An unterminated list is refused, not read past its end.
    const char unterminated[] = {'P', 'a', 'g', 'e', 'S', 'i', 'z', 'e', '\0', 'A', '3'};
    EXPECT_EQ(ui_->SetOptions(nullptr, SETOPTIONS_FLAG_KEEP_CONFLICT, unterminated, sizeof unterminated, &result),
              E_INVALIDARG);
    // A single call can mix pseudo-features and PPD features.
    ASSERT_EQ(Set({"PageSize", "A3", "%PagePerSheet", "Booklet", "InputSlot", "*UseFormTrayTable"}, &result), S_OK);
    EXPECT_EQ(Get("PageSize"), "A3");
    EXPECT_EQ(Get("%PagePerSheet"), "Booklet");
    EXPECT_EQ(Get("InputSlot"), "*UseFormTrayTable");
    // The rendering side's print core sees the same store.
    EXPECT_EQ(session_->Core().Option("InputSlot"), "*UseFormTrayTable");
    ASSERT_EQ(Set({"InputSlot", "Tray2"}, &result), S_OK);
    EXPECT_EQ(session_->Core().Option("InputSlot"), "Tray2");
}

// The custom size's text is five fields: width and height in points, two offsets, and the feed
// direction. The default 595 × 842 is the A4 paper the sheet starts with.
TEST_F(CoreUITest, CustomPageSizeIsAnOptionOfPageSizeSizedWithinThePpdRanges)
{
    Open("Lumeno 4100DN");
    const auto sizes = Options("PageSize");
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(sizes.back(), "CustomPageSize");  // after the named sizes, whose places stay
    EXPECT_EQ(std::count(sizes.begin(), sizes.end(), "Custom"), 0);
    // The size is a text of its own, not a list.
    std::vector<char> buf(256);
    DWORD cb = 0;
    EXPECT_EQ(ui_->EnumOptions(nullptr, 0, "%CustomPageSize", buf.data(), 256, &cb), E_INVALIDARG);
    EXPECT_EQ(Get("%CustomPageSize"), "595 842 0 0 ShortEdge");

    // The PPD takes widths 283..842 and heights 420..1224 points, offsets 0, feed 0 only.
    DWORD result = 0;
    struct Case {
        const char* text;
        HRESULT hr;
    } cases[] = {
        {"400 600 0 0 ShortEdge", S_OK},
        {"283 1224 0 0 ShortEdge", S_OK},
        {"282 600 0 0 ShortEdge", E_INVALIDARG},   // too narrow
        {"400 1225 0 0 ShortEdge", E_INVALIDARG},  // too long
        {"400 600 5 0 ShortEdge", E_INVALIDARG},   // an offset the printer cannot shift
        {"400 600 0 0 LongEdge", E_INVALIDARG},    // a feed direction the printer lacks
        {"400 600 0 0", E_INVALIDARG},
        {"400 600 0 0 ShortEdge 7", E_INVALIDARG},
        {"400.5 600 0 0 ShortEdge", E_INVALIDARG},
        {"", E_INVALIDARG},
    };
    for (const Case& c : cases) {
        // The value is read before each attempt, so a refused text must leave it exactly as it
        // was.
        const std::string before = Get("%CustomPageSize");
        ASSERT_EQ(Set({"%CustomPageSize", c.text}, &result), c.hr) << c.text;
        EXPECT_EQ(Get("%CustomPageSize"), c.hr == S_OK ? c.text : before) << c.text;
    }

    // Chosen, the custom size answers its paper dimension in micrometres, as a named size does.
    ASSERT_EQ(Set({"%CustomPageSize", "400 600 0 0 ShortEdge", "PageSize", "CustomPageSize"}, &result), S_OK);
    EXPECT_EQ(Get("PageSize"), "CustomPageSize");
    EXPECT_EQ(session_->Core().Option("PageSize"), "CustomPageSize");
    LONG size[2] = {};
    DWORD dwType = 0;
    ASSERT_EQ(ui_->GetOptionAttribute(nullptr, 0, "PageSize", "CustomPageSize", "PaperDimension", &dwType,
                                      reinterpret_cast<BYTE*>(size), sizeof size, &cb),
              S_OK);
    // Points convert to micrometres at 25400/72, rounded to the nearest unit. For example, 400 ×
    // 352.78 = 141111.1, which gives 141111, and 600 × 352.78 = 211666.7, which gives 211667.
    EXPECT_EQ(size[0], 141111);  // 400 points
    EXPECT_EQ(size[1], 211667);  // 600 points

    // The ranges as the attribute gives them: {stack order, minimum, maximum}, lengths in micrometres.
    psdriver::CustomSizeParam params[psdriver::kCustomSizeParams] = {};
    ASSERT_EQ(ui_->GetFeatureAttribute(nullptr, 0, "PageSize", "ParamCustomPageSize", &dwType,
                                       reinterpret_cast<BYTE*>(params), sizeof params, &cb),
              S_OK);
    EXPECT_EQ(dwType, static_cast<DWORD>(kADT_CUSTOMSIZEPARAMS));
    // The rows are width, height, the two offsets and the feed direction. They come from the PPD's
    // point ranges: 283 pt → 99836, 842 pt → 297039, 420 pt → 148167 and 1224 pt → 431800. The
    // last three ranges are 0..0 because only zero is accepted.
    const LONG want[psdriver::kCustomSizeParams][3] = {
        {1, 99836, 297039}, {2, 148167, 431800}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}};
    for (int i = 0; i < psdriver::kCustomSizeParams; ++i) {
        EXPECT_EQ(params[i].dwOrder, want[i][0]) << i;
        EXPECT_EQ(params[i].lMinVal, want[i][1]) << i;
        EXPECT_EQ(params[i].lMaxVal, want[i][2]) << i;
    }
    // Only PageSize carries the custom-size parameters.
    EXPECT_EQ(ui_->GetFeatureAttribute(nullptr, 0, "Duplex", "ParamCustomPageSize", &dwType,
                                       reinterpret_cast<BYTE*>(params), sizeof params, &cb),
              E_INVALIDARG);
}

TEST_F(CoreUITest, ListAnswersReportTheSizeTheyNeed)
{
    Open("Lumeno 4100DN");
    DWORD cb = 0;
    char small[4];
    EXPECT_EQ(ui_->EnumOptions(nullptr, 0, "Duplex", small, sizeof small, &cb), E_OUTOFMEMORY);
    // The size needed counts the final terminator: 5 + 15 + 13 = 33 bytes of strings, plus 1,
    // gives 34.
    EXPECT_EQ(cb, std::string("None\0DuplexNoTumble\0DuplexTumble\0", 33).size() + 1);
    EXPECT_EQ(ui_->EnumOptions(nullptr, 0, "Duplex", nullptr, 0, &cb), E_OUTOFMEMORY);
    // Nothing constrained: a single terminator.
    char one[1] = {'x'};
    // An empty answer still needs one byte, the terminator, and fits exactly in a one-byte buffer.
    EXPECT_EQ(ui_->EnumConstrainedOptions(nullptr, 0, "PageSize", one, sizeof one, &cb), S_OK);
    EXPECT_EQ(cb, 1u);
    EXPECT_EQ(one[0], '\0');
    // Unknown names are refused as invalid arguments, not answered with an empty list.
    EXPECT_EQ(ui_->EnumConstrainedOptions(nullptr, 0, "NoSuchFeature", one, sizeof one, &cb), E_INVALIDARG);
    EXPECT_EQ(ui_->WhyConstrained(nullptr, 0, "Duplex", "Sideways", one, sizeof one, &cb), E_INVALIDARG);
}

TEST_F(CoreUITest, DriverSettingIsTheCurrentOptionOfAFeature)
{
    Open("Lumeno 4100DN");
    DWORD set = 0;
    ASSERT_EQ(Set({"Duplex", "DuplexTumble", "%PagePerSheet", "4"}, &set), S_OK);
    struct Case {
        const char* feature;
        HRESULT hr;
        const char* option;
    };
    const Case cases[] = {
        {"Duplex", S_OK, "DuplexTumble"},
        {"%PagePerSheet", S_OK, "4"},
        {"QNDuplexOption", S_OK, "True"},
        {"NoSuchFeature", E_FAIL, ""},
    };
    for (const Case& c : cases) {
        char buf[64] = {};
        // count starts at 9, so each check shows the call wrote it: 1 when an option is given, 0
        // when it is not.
        DWORD needed = 0, count = 9;
        EXPECT_EQ(ui_->DrvGetDriverSetting(nullptr, c.feature, buf, sizeof buf, &needed, &count), c.hr) << c.feature;
        EXPECT_STREQ(buf, c.option) << c.feature;
        EXPECT_EQ(count, c.hr == S_OK ? 1u : 0u) << c.feature;
        if (c.hr == S_OK) {
            // The size needed includes the terminating NUL.
            EXPECT_EQ(needed, std::strlen(c.option) + 1) << c.feature;
        }
    }
    char small[4] = {};
    DWORD needed = 0, count = 9;
    // A buffer that is too small fails with E_FAIL, reports the full size needed (sizeof
    // "DuplexTumble" is 13) and sets count to 0.
    EXPECT_EQ(ui_->DrvGetDriverSetting(nullptr, "Duplex", small, sizeof small, &needed, &count), E_FAIL);
    EXPECT_EQ(needed, sizeof "DuplexTumble");
    EXPECT_EQ(count, 0u);
    // A setting constant asks for a private DEVMODE this driver does not keep.
    EXPECT_EQ(ui_->DrvGetDriverSetting(nullptr, reinterpret_cast<LPCSTR>(ULONG_PTR{1}), small, sizeof small, &needed, &count),
              E_NOTIMPL);
}

TEST_F(CoreUITest, UpgradeRegistrySettingStoresOnlyAnInstallableOption)
{
    Open("Lumeno 4100DN");
    std::u16string name = u"Lumeno 4100DN";
    // DrvUpgradeRegistrySetting is given this printer handle, opened with full access. The call
    // with a null handle below fails.
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &access));
    struct Case {
        const char* feature;
        const char* option;
        HRESULT hr;
    };
    const Case cases[] = {
        {"QNDuplexOption", "False", S_OK},
        {"QNDuplexOption", "Maybe", E_FAIL},    // no such choice
        {"Duplex", "DuplexNoTumble", E_FAIL},   // a job's setting, not the printer's
        {"NoSuchFeature", "True", E_FAIL},
    };
    // Only an installable option with one of its own choices is stored. Job features, unknown
    // choices and unknown features fail.
    for (const Case& c : cases) EXPECT_EQ(ui_->DrvUpgradeRegistrySetting(h, c.feature, c.option), c.hr) << c.feature << " " << c.option;
    EXPECT_EQ(ui_->DrvUpgradeRegistrySetting(nullptr, "QNDuplexOption", "True"), E_FAIL);
    ClosePrinter(h);
    EXPECT_EQ(Get("QNDuplexOption"), "False");
    // What was stored is the printer's: the next sheet sees the unit gone.
    std::string error;
    auto next = psdriver::UiSession::Open("Lumeno 4100DN", &error);
    ASSERT_TRUE(next) << error;
    EXPECT_EQ(next->Core().Option("QNDuplexOption"), "False");
}

}  // namespace
