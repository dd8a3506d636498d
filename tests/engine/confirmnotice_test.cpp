// The dependent settings whose notice asks OK or Cancel: OK keeps the change and its targets,
// Cancel puts every target back and leaves the change unmade. The shipped rules raise neither
// notice, so this program links a rule table of its own in their place: the engine reads its
// rules through GetDependentRules, and this file defines it.
#include <gtest/gtest.h>

#include <iterator>

#include "enginefixture.h"
#include "platform/resource.h"
#include "platform/wstring.h"
#include "ui/dependenttable.h"

namespace {

constexpr DWORD Noticed(WORD wNotice) { return (static_cast<DWORD>(wNotice) << 16) | CVT_TEXT; }

// Long-edge duplex brings recycled paper and two pages per sheet, each announced by a notice
// that asks; short-edge duplex the same with the other notice.
constexpr DependentTarget kLongEdgeTargets[] = {{"MediaType", "Recycled", 0, Noticed(IDS_DEPENDENT_CONFIRM_A)},
                                                {"%PagePerSheet", "2", 0, Noticed(DEPENDENT_NOTICE_NONE)}};
constexpr DependentTarget kShortEdgeTargets[] = {{"MediaType", "Recycled", 0, Noticed(IDS_DEPENDENT_CONFIRM_B)},
                                                 {"%PagePerSheet", "2", 0, Noticed(DEPENDENT_NOTICE_NONE)}};
constexpr DependentRule kRules[] = {
    {"Duplex", "DuplexNoTumble", CVT_TEXT, 0, 0, nullptr, std::size(kLongEdgeTargets), kLongEdgeTargets},
    {"Duplex", "DuplexTumble", CVT_TEXT, 0, 0, nullptr, std::size(kShortEdgeTargets), kShortEdgeTargets},
};

}  // namespace

const DependentRule* GetDependentRules(DWORD* pdwCount)
{
    *pdwCount = static_cast<DWORD>(std::size(kRules));
    return kRules;
}

namespace enginetest {
namespace {

class ConfirmNoticeTest : public EngineFixture {
protected:
    std::string ModelText(UINT id)
    {
        WCHAR sz[512] = {};
        LoadStringW(hModelLib_, id, sz, 512);
        return platform::Narrow(sz);
    }
};

struct ConfirmCase {
    const char* name;
    const char* duplex;  // the change
    UINT notice;         // the string the box shows
    int answer;
    bool bChanged;
};

TEST_F(ConfirmNoticeTest, CancelPutsTheTargetsBack)
{
    const ConfirmCase cases[] = {
        {"first notice, OK", "DuplexNoTumble", IDS_DEPENDENT_CONFIRM_A, IDOK, true},
        {"first notice, Cancel", "DuplexNoTumble", IDS_DEPENDENT_CONFIRM_A, IDCANCEL, false},
        {"second notice, OK", "DuplexTumble", IDS_DEPENDENT_CONFIRM_B, IDOK, true},
        {"second notice, Cancel", "DuplexTumble", IDS_DEPENDENT_CONFIRM_B, IDCANCEL, false},
    };
    for (const ConfirmCase& c : cases) {
        SCOPED_TRACE(c.name);
        Close();
        Open();
        Given({{"Duplex", "None"}, {"MediaType", "Plain"}, {"%PagePerSheet", "1"}});
        answers_ = {c.answer};
        EXPECT_EQ(E().SetOption("Duplex", c.duplex), c.bChanged);
        EXPECT_EQ(Value("Duplex"), c.bChanged ? c.duplex : "None");
        EXPECT_EQ(Value("MediaType"), c.bChanged ? "Recycled" : "Plain");
        EXPECT_EQ(Value("%PagePerSheet"), c.bChanged ? "2" : "1");
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, ModelText(c.notice));
        EXPECT_FALSE(boxes_[0].text.empty());
        EXPECT_EQ(boxes_[0].uType & 0xF, static_cast<UINT>(MB_OKCANCEL));
    }
}

}  // namespace
}  // namespace enginetest
