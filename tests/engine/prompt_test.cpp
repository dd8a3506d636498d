// Message boxes through the prompt service: the handler's answer when it is one of the box's
// buttons, else the box's default; with nobody to ask, the default and a line saying so.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/prompt.h"

namespace {

TEST(Prompt, DefaultButtonOfEveryKindOfBox)
{
    struct Case {
        UINT uType;
        int answer;
    } cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_OK | MB_DEFBUTTON2, IDOK},  // a default beyond the buttons falls back to the first
    };
    for (const Case& c : cases) EXPECT_EQ(platform::DefaultAnswer(c.uType), c.answer) << c.uType;
}

TEST(Prompt, HandlerAnswersWithOneOfTheButtons)
{
    std::u16string seen;
    platform::SetPromptHandler([&](const platform::PromptRequest& r) {
        seen = r.text + u"|" + r.caption;
        return r.uType == MB_OKCANCEL ? IDCANCEL : IDNO;  // IDNO is no button of an OK box
    });
    EXPECT_EQ(MessageBoxW(nullptr, u"Settings change", u"Lumeno", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(seen, u"Settings change|Lumeno");
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(seen, u"|");
    platform::SetPromptHandler(nullptr);
}

TEST(Prompt, NobodyToAskTakesTheDefaultAndSaysSo)
{
    ASSERT_NE(std::freopen("/dev/null", "r", stdin), nullptr);
    testing::internal::CaptureStderr();
    const int answer = MessageBoxW(nullptr, u"Your settings will be changed.", u"Lumeno", MB_OKCANCEL | MB_DEFBUTTON2);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_NE(err.find("Lumeno: Your settings will be changed."), std::string::npos) << err;
    EXPECT_NE(err.find("(no one to answer: Cancel)"), std::string::npos) << err;
}

}  // namespace
