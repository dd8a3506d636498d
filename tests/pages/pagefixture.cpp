/*
 * Runs one page of the plug-in inside a test: SetUp points a file-level pointer at the running
 * fixture and installs the recording help service, and OpenPage creates the page's dialog under a
 * popup host that stands for the property sheet. The static ComPropSheet callback reaches the
 * fixture only through that pointer. Each input helper acts through the input API and then pumps
 * the queue, and each reader takes a fresh snapshot, so tests see the state after the page's
 * posted work. TearDown undoes SetUp in reverse order.
 */
#include "pagefixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "processrun.h"

#include "common/printerdata.h"
#include "platform/spooler.h"
#include "platform/ui/controls.h"
#include "platform/ui/gdi.h"
#include "platform/ui/propsheet.h"
#include "platform/wstring.h"
#include "ui/featureengine.h"
#include "ui/paperoutputpage.h"
#include "ui/paperoutputtemplate.h"

namespace pagetest {

namespace {
// The fixture of the running test, for ComPropSheet, which has no other way to find it; null
// outside SetUp to TearDown, when results are dropped.
PageFixture* g_current = nullptr;
}  // namespace

void PageFixture::SetUp()
{
    EngineFixture::SetUp();
    ctx_.bPermission = TRUE;
    g_current = this;
    // The previous service is kept so TearDown can put it back.
    savedHelp_ = platform::ui::SetHelpService(&help_);
}

void PageFixture::TearDown()
{
    // The page is closed first, so messages sent while it is destroyed still find this fixture's
    // help service and results.
    ClosePage();
    platform::ui::SetHelpService(savedHelp_);
    g_current = nullptr;
    EngineFixture::TearDown();
}

// Plays the driver's property-sheet function: only the result is of interest.
LONG_PTR PageFixture::ComPropSheet(HANDLE, UINT uFunction, LPARAM, LPARAM lParam2)
{
    // Only CPSFUNC_SET_RESULT is recorded, with its result in lParam2; every function, recorded or
    // not, answers 1.
    if (uFunction == CPSFUNC_SET_RESULT && g_current) g_current->results_.push_back(lParam2);
    return 1;
}

void PageFixture::OpenPage(std::unique_ptr<PageBase> page, HINSTANCE hModule, WORD wTemplate)
{
    ctx_.hModelLib = hModelLib_;
    ctx_.pEngine = engine_.get();
    ctx_.hPrinter = session_->Printer();
    ctx_.pfnComPropSheet = &PageFixture::ComPropSheet;
    // The help file sits under TempPath next to the directory HelpPage writes topics into;
    // lstrcpynW cuts it to UI_HELP_PATH_CHARS characters, terminator included.
    const std::u16string help = platform::Widen(TempPath() + "/help/psuiplug.chm");
    lstrcpynW(ctx_.szHelpFile, help.c_str(), UI_HELP_PATH_CHARS);
    page_ = std::move(page);
    hHost_ = CreateWindowExW(0, WC_STATIC, u"Sheet", WS_POPUP | WS_VISIBLE, 0, 0, 700, 460, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hHost_, nullptr);
    sheetPage_.dwSize = sizeof sheetPage_;
    // PageProc receives the address of sheetPage_ and finds the page through its lParam, so both
    // members must outlive the dialog; ClosePage destroys the window before freeing the page.
    sheetPage_.lParam = reinterpret_cast<LPARAM>(page_.get());
    hPage_ = CreateDialogParamW(hModule, MAKEINTRESOURCEW(wTemplate), hHost_, &PageBase::PageProc,
                                reinterpret_cast<LPARAM>(&sheetPage_));
    ASSERT_NE(hPage_, nullptr) << "template " << wTemplate;
    ShowWindow(hPage_, SW_SHOW);
    Notify(PSN_SETACTIVE);
    Pump();
}

WORD PageFixture::ChosenTemplate()
{
    // Only the first DWORD of the stored capability value is used; the array starts zeroed.
    DWORD adwCapability[4] = {};
    PrinterDataReader data(session_->Printer());
    data.Read(u"OEMSupportCapability", adwCapability, sizeof adwCapability);
    return ChoosePaperOutputTemplate(adwCapability[0], engine_->HasFeature("KTStaple") && engine_->HasFeature("KTPunch"));
}

void PageFixture::OpenPaperOutput()
{
    OpenPage(std::make_unique<PaperOutputPage>(&ctx_), hModelLib_, ChosenTemplate());
}

void PageFixture::ClosePage()
{
    // Destroying the host takes the child page with it and the pump runs what destruction posts; a
    // page the test already closed leaves a null host, so the call from TearDown skips
    // DestroyWindow.
    if (hHost_) DestroyWindow(hHost_);
    Pump();
    hHost_ = hPage_ = nullptr;
    page_.reset();
}

void PageFixture::Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

LONG_PTR PageFixture::Notify(UINT uCode, LPARAM lParam)
{
    // The header names the host as sender with id 0; the page's answer is read from
    // DWLP_MSGRESULT, as a sheet reads it, so the SendMessage return is ignored.
    PSHNOTIFY notify{{hHost_, 0, uCode}, lParam};
    SendMessageW(hPage_, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notify));
    return GetWindowLongPtrW(hPage_, DWLP_MSGRESULT);
}

platform::ui::ActionResult PageFixture::Choose(int id, int index)
{
    platform::ui::UserAction action{platform::ui::ActionKind::ChooseItem, Item(id), index};
    const auto result = platform::ui::Perform(action);
    Pump();
    return result;
}

platform::ui::ActionResult PageFixture::Click(int id)
{
    const auto result = platform::ui::Perform({platform::ui::ActionKind::Click, Item(id)});
    Pump();
    return result;
}

platform::ui::ActionResult PageFixture::Type(int id, const std::u16string& text)
{
    platform::ui::UserAction action{platform::ui::ActionKind::TypeText, Item(id)};
    action.text = text;
    const auto result = platform::ui::Perform(action);
    Pump();
    return result;
}

std::vector<std::string> PageFixture::Items(int id) const
{
    std::vector<std::string> items;
    for (const std::u16string& item : Node(id).items) items.push_back(platform::Narrow(item));
    return items;
}

int PageFixture::IndexOf(int id, const std::string& text) const
{
    const std::vector<std::string> items = Items(id);
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    // The first match wins among duplicate texts; -1 when none matches.
    return -1;
}

std::string PageFixture::Text(int id) const { return platform::Narrow(Node(id).text); }

platform::ui::WindowNode PageFixture::Node(int id) const
{
    const platform::ui::Snapshot snapshot = platform::ui::TakeSnapshot();
    const platform::ui::WindowNode* node = platform::ui::FindNode(snapshot, Item(id));
    return node ? *node : platform::ui::WindowNode{};
}

HANDLE PageFixture::Bitmap(DWORD id) const
{
    // LR_SHARED hands back one handle per resource, so it compares equal to the handle a page
    // loaded the same way.
    return LoadImageW(hModelLib_, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_SHARED);
}

std::string PageFixture::DisplayName(const char* keyword, const char* option)
{
    return engine_->OptionDisplayName(keyword, option);
}

void PageFixture::RunWhilePumping(const std::function<void()>& work)
{
    // The loop polls every millisecond until the worker sets bDone, then joins and pumps once
    // more; a failed assertion inside work only returns from it, so bDone is still set.
    std::atomic<bool> bDone{false};
    std::thread worker([&] {
        work();
        bDone = true;
    });
    while (!bDone) {
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    Pump();
}

void PageFixture::HelpPage(DWORD context)
{
    const std::string dir = TempPath() + "/help/psuiplug";
    std::filesystem::create_directories(dir);
    // For context 1300 the file is TempPath()/help/psuiplug/1300.html.
    testsupport::WriteFile(dir + "/" + std::to_string(context) + ".html", "<p>topic</p>");
}

void PageFixture::SetPrinterData(const std::string& name, const std::string& type, const std::string& data)
{
    const std::string printer = platform::Narrow(session_->Public()->dmDeviceName);
    // A nonzero exit status fails the test with the tool's error output.
    const auto r = testsupport::RunLumeno({"printer", "data", "set", printer, name, type, data});
    ASSERT_EQ(r.status, 0) << r.err;
}

}  // namespace pagetest
