// The driver's Device Settings tree when a plug-in changes one of its items and tells the
// driver (IPrintOemDriverUI::DrvUpdateUISetting): the printer's setting follows the item, and
// OK stores what the tree shows. The real plug-in and printer are used; the plug-in's part is
// played here, as its Configuration page will play it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "processrun.h"
#include "tempdir.h"
#include "platform/oemui.h"
#include "printersheet.h"
#include "sheetscript.h"

namespace {

constexpr char kHardDisk[] = "QNHardDisk";

class DeviceSettingsTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        testsupport::IsolatedTest::SetUp();
        const auto r = testsupport::RunLumeno({"printer", "add", "P", "--model", "Lumeno 4100DN"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::string error;
        sheet_ = propsheet::PrinterSheet::Open(
            "P", [this](const HostAreaRecords& chosen, std::string*) { return stored_ = chosen, true; }, &error);
        ASSERT_TRUE(sheet_) << error;
        ASSERT_EQ(sheet_->Session().CoreUI()->QueryInterface(IID_IPrintOemDriverUI, reinterpret_cast<void**>(&driver_)), S_OK);
    }
    void TearDown() override
    {
        if (driver_) driver_->Release();
        sheet_.reset();
        testsupport::IsolatedTest::TearDown();
    }
    // The tree's item of a PPD keyword; null when it has none.
    OPTITEM* ItemOf(const std::string& keyword)
    {
        propsheet::DeviceSettingsTree& tree = sheet_->Tree();
        for (DWORD i = 0; i < tree.Count(); ++i)
            if (keyword == reinterpret_cast<const char*>(tree.Items()[i].UserData)) return &tree.Items()[i];
        return nullptr;
    }
    // What the driver answers for the feature now.
    std::string DriverSetting(const char* pszFeature)
    {
        char sz[64] = {};
        DWORD cbNeeded = 0, dwOptions = 0;
        if (driver_->DrvGetDriverSetting(&uiObj_, pszFeature, sz, sizeof sz, &cbNeeded, &dwOptions) != S_OK) return "";
        return sz;
    }
    // Runs the sheet from the script; its outcome.
    propsheet::SheetOutcome Run(const std::string& text)
    {
        propsheet::SheetScript script;
        std::string error;
        EXPECT_TRUE(propsheet::ParseSheetScript(text, &script, &error)) << error;
        std::FILE* out = std::tmpfile();
        propsheet::SheetOutcome outcome = propsheet::SheetOutcome::Unchanged;
        EXPECT_TRUE(propsheet::RunSheetScript(*sheet_, script, out, &outcome, &error)) << error;
        std::fclose(out);
        return outcome;
    }

    std::unique_ptr<propsheet::PrinterSheet> sheet_;
    IPrintOemDriverUI* driver_ = nullptr;
    OEMUIOBJ uiObj_{sizeof(OEMUIOBJ), nullptr};
    HostAreaRecords stored_;
};

// Only an item of the driver's own tree, in its own sheet, with a selection among its choices is
// taken; anything else fails and the setting stays.
TEST_F(DeviceSettingsTest, OnlyADriverItemWithAChoiceOfItsFeatureIsTaken)
{
    OPTITEM* pDisk = ItemOf(kHardDisk);
    ASSERT_NE(pDisk, nullptr);
    OPTITEM foreign = *pDisk;  // the same keyword, but not the driver's item
    struct Case {
        const char* name;
        OPTITEM* pItem;
        LONG lSel;
        DWORD dwMode;
        HRESULT hr;
        const char* setting;  // the driver's answer afterwards
    };
    const Case cases[] = {
        {"past the choices", pDisk, 2, OEMCUIP_PRNPROP, E_FAIL, "False"},
        {"no selection", pDisk, -1, OEMCUIP_PRNPROP, E_FAIL, "False"},
        {"the document sheet's", pDisk, 1, OEMCUIP_DOCPROP, E_FAIL, "False"},
        {"not the driver's item", &foreign, 1, OEMCUIP_PRNPROP, E_FAIL, "False"},
        {"the heading", &sheet_->Tree().Items()[0], 0, OEMCUIP_PRNPROP, E_FAIL, "False"},
        {"no item", nullptr, 0, OEMCUIP_PRNPROP, E_FAIL, "False"},
        {"fitted", pDisk, 1, OEMCUIP_PRNPROP, S_OK, "True"},
        {"taken out again", pDisk, 0, OEMCUIP_PRNPROP, S_OK, "False"},
    };
    ASSERT_EQ(DriverSetting(kHardDisk), "False");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.pItem) c.pItem->Sel = c.lSel;
        EXPECT_EQ(driver_->DrvUpdateUISetting(&uiObj_, c.pItem, 0, c.dwMode), c.hr);
        EXPECT_EQ(DriverSetting(kHardDisk), c.setting);
        pDisk->Sel = std::string(c.setting) == "True" ? 1 : 0;
    }
}

// A change the driver was told of is marked for the tree to redraw, and OK stores it as the
// printer's own, together with what the person did not touch.
TEST_F(DeviceSettingsTest, TheAnnouncedChangeIsWhatOkStores)
{
    OPTITEM* pDisk = ItemOf(kHardDisk);
    ASSERT_NE(pDisk, nullptr);
    pDisk->Flags &= ~OPTIF_CHANGED;
    pDisk->Sel = 1;
    ASSERT_EQ(driver_->DrvUpdateUISetting(&uiObj_, pDisk, 0, OEMCUIP_PRNPROP), S_OK);
    EXPECT_NE(pDisk->Flags & OPTIF_CHANGED, 0u);
    ASSERT_EQ(Run("click \"OK\"\n"), propsheet::SheetOutcome::Saved);
    std::string storedDisk;
    for (const auto& [keyword, option] : stored_)
        if (keyword == kHardDisk) storedDisk = option;
    EXPECT_EQ(storedDisk, "True");
    EXPECT_EQ(DriverSetting(kHardDisk), "True");
}

}  // namespace
