// The host's tree page with a tree of its own, run as a sheet from scripts of user actions:
// typing into a text item up to its room, the owner refusing a text, F1 and the context menu's
// help and About.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tempdir.h"
#include "compropsheet.h"
#include "hostsheet.h"
#include "sheetscript.h"
#include "uiplugin.h"

namespace {

constexpr LONG kRoom = 5;

// A tree of a heading with a help topic, a list item with its own topic, a list item with none,
// and a text item with room for five characters; its callback keeps the reasons it heard and
// refuses the text "no", putting back the text it took last.
class Tree {
public:
    explicit Tree(const std::string& helpFile) : m_helpFile(helpFile.begin(), helpFile.end())
    {
        m_options = {{sizeof(OPTPARAM), 0, 0, m_on.data(), 0, 0}, {sizeof(OPTPARAM), 0, 0, m_off.data(), 0, 0}};
        m_textParam = {sizeof(OPTPARAM), 0, 0, m_text.data(), 0, kRoom};
        m_listType = {sizeof(OPTTYPE), TVOT_LISTBOX, 0, 2, 0, m_options.data(), 0};
        m_textType = {sizeof(OPTTYPE), TVOT_EDITBOX, 0, 1, 0, &m_textParam, 0};
        m_items = {
            Item(1, m_heading.data(), nullptr, 1100),
            Item(2, m_bins.data(), &m_listType, 1200),
            Item(2, m_speed.data(), &m_listType, 0),
            Item(2, m_name.data(), &m_textType, 0),
        };
        m_page = {sizeof(DLGPAGE), 0, nullptr, m_tab.data(), 0, DP_STD_TREEVIEWPAGE};
    }
    COMPROPSHEETUI Record()
    {
        COMPROPSHEETUI cpsui{};
        cpsui.cbSize = sizeof cpsui;
        cpsui.Flags = CPSUIF_UPDATE_PERMISSION | CPSUIF_ABOUT_CALLBACK;
        cpsui.UserData = reinterpret_cast<ULONG_PTR>(this);
        cpsui.pHelpFile = m_helpFile.data();
        cpsui.pfnCallBack = Callback;
        cpsui.pOptItem = m_items.data();
        cpsui.cOptItem = static_cast<WORD>(m_items.size());
        cpsui.pDlgPage = &m_page;
        cpsui.cDlgPage = 1;
        return cpsui;
    }
    std::u16string Text() const { return m_text.data(); }
    const std::vector<WORD>& Reasons() const { return m_reasons; }

private:
    static OPTITEM Item(BYTE level, LPWSTR pName, OPTTYPE* pType, DWORD help)
    {
        OPTITEM item{};
        item.cbSize = sizeof item;
        item.Level = level;
        item.pName = pName;
        item.pOptType = pType;
        item.HelpIndex = help;
        return item;
    }
    static LONG Callback(PCPSUICBPARAM pCb)
    {
        auto* pTree = reinterpret_cast<Tree*>(pCb->UserData);
        pTree->m_reasons.push_back(pCb->Reason);
        if (pCb->Reason != CPSUICB_REASON_SEL_CHANGED || pCb->pCurItem->pOptType != &pTree->m_textType) return 0;
        if (std::u16string(pTree->m_text.data()) != u"no") {
            pTree->m_stored = pTree->m_text.data();
            return CPSUICB_ACTION_OPTIF_CHANGED;
        }
        std::copy(pTree->m_stored.begin(), pTree->m_stored.end(), pTree->m_text.begin());
        pTree->m_text[pTree->m_stored.size()] = u'\0';
        return CPSUICB_ACTION_OPTIF_CHANGED;
    }

    std::u16string m_helpFile, m_tab = u"Tree", m_heading = u"Paper", m_bins = u"Bins", m_speed = u"Speed",
                               m_name = u"Name", m_on = u"On", m_off = u"Off", m_stored;
    std::vector<char16_t> m_text = std::vector<char16_t>(kRoom + 1, u'\0');
    std::vector<OPTPARAM> m_options;
    OPTPARAM m_textParam{};
    OPTTYPE m_listType{}, m_textType{};
    std::vector<OPTITEM> m_items;
    DLGPAGE m_page{};
    std::vector<WORD> m_reasons;
};

// The tree in a sheet of the host's common UI.
class TreeSheet final : public propsheet::HostSheet {
public:
    explicit TreeSheet(Tree& tree) : m_sheet(propsheet::HostResources())
    {
        const COMPROPSHEETUI cpsui = tree.Record();
        propsheet::ComPropSheet::Function(m_sheet.Handle(), CPSFUNC_ADD_PCOMPROPSHEETUIW, reinterpret_cast<LPARAM>(&cpsui), 0);
    }
    bool Run(propsheet::SheetOutcome* pOutcome, std::string* error) override
    {
        *pOutcome = propsheet::SheetOutcome::Unchanged;
        if (m_sheet.Run(u"Tree") >= 0) return true;
        *error = "the sheet cannot be shown";
        return false;
    }
    propsheet::ComPropSheet& Sheet() override { return m_sheet; }

private:
    propsheet::ComPropSheet m_sheet;
};

class TreePageTest : public testsupport::IsolatedTest {
protected:
    // Runs the tree's sheet from the script; what the script reported.
    std::string Run(Tree& tree, const std::string& text, std::string* pError = nullptr)
    {
        propsheet::SheetScript script;
        std::string error;
        EXPECT_TRUE(propsheet::ParseSheetScript(text, &script, &error)) << error;
        TreeSheet sheet(tree);
        char* buffer = nullptr;
        size_t size = 0;
        std::FILE* out = open_memstream(&buffer, &size);
        propsheet::SheetOutcome outcome;
        const bool bDone = propsheet::RunSheetScript(sheet, script, out, &outcome, &error);
        if (pError) *pError = bDone ? "" : error;
        else EXPECT_TRUE(bDone) << error;
        std::fclose(out);
        std::string report(buffer, size);
        std::free(buffer);
        return report;
    }
    // The help collection of the tree: one page per topic.
    std::string HelpFile()
    {
        const std::string dir = TempPath() + "/treehelp";
        std::filesystem::create_directories(dir);
        testsupport::WriteFile(dir + "/1100.html", "<p>Paper</p>");
        testsupport::WriteFile(dir + "/1200.html", "<p>Bins</p>");
        return dir + ".chm";
    }
};

// F1 and "What's This?" open the item's own topic, else the topic of the heading above it.
TEST_F(TreePageTest, HelpOpensTheItemsOrItsHeadingsTopic)
{
    const std::pair<const char*, const char*> cases[] = {
        {"item \"Bins\"\nhelp\n", "help: topic 1200 "},
        {"item \"Speed\"\nhelp\n", "help: topic 1100 "},
        {"item \"Bins\"\nmenu \"What's This?\"\n", "help: topic 1200 "},
        {"item \"Name\"\nmenu \"What's This?\"\n", "help: topic 1100 "},
    };
    for (const auto& [script, topic] : cases) {
        SCOPED_TRACE(script);
        Tree tree(HelpFile());
        const std::string report = Run(tree, script);
        EXPECT_NE(report.find(topic), std::string::npos) << report;
        EXPECT_EQ(report.find("help:"), report.rfind("help:")) << "one topic only: " << report;
    }
}

// A change in the tree makes the sheet's Apply available; without one it stays unavailable.
TEST_F(TreePageTest, ChangesMakeApplyAvailable)
{
    const std::pair<const char*, bool> cases[] = {
        {"item \"Bins\"\nchoose \"Off\"\nclick \"Apply\"\n", true},
        {"item \"Name\"\ntype \"ab\"\nclick \"Apply\"\n", true},
        {"item \"Bins\"\nclick \"Apply\"\n", false},
    };
    for (const auto& [script, available] : cases) {
        SCOPED_TRACE(script);
        Tree tree(HelpFile());
        std::string error;
        Run(tree, script, &error);
        EXPECT_EQ(error.empty(), available) << error;
        EXPECT_EQ(std::count(tree.Reasons().begin(), tree.Reasons().end(), CPSUICB_REASON_APPLYNOW), available ? 1 : 0);
    }
}

TEST_F(TreePageTest, AboutInTheContextMenuCallsTheOwner)
{
    Tree tree(HelpFile());
    Run(tree, "item \"Bins\"\nmenu \"About...\"\n");
    EXPECT_EQ(std::count(tree.Reasons().begin(), tree.Reasons().end(), CPSUICB_REASON_ABOUT), 1);
}

// Typing goes into the owner's text up to its room; a text the owner refuses is put back.
TEST_F(TreePageTest, TypingFillsTheTextUpToItsRoom)
{
    const std::pair<const char*, std::u16string> cases[] = {
        {"type \"abc\"\n", u"abc"},
        {"type \"abcdefgh\"\n", u"abcde"},
        {"type \"no\"\n", u"n"},
    };
    for (const auto& [typed, text] : cases) {
        SCOPED_TRACE(typed);
        Tree tree(HelpFile());
        Run(tree, std::string("item \"Name\"\n") + typed);
        EXPECT_EQ(tree.Text(), text);
        EXPECT_NE(std::count(tree.Reasons().begin(), tree.Reasons().end(), CPSUICB_REASON_SEL_CHANGED), 0);
    }
}

}  // namespace
