// A page of the plug-in on the real engine and window system: the page's dialog made from its
// template inside a window that plays the property sheet (it sends the PSN_ notifications and
// takes the set-result call), used through the input API as a person would.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "enginefixture.h"
#include "platform/ui/help.h"
#include "platform/ui/input.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/snapshot.h"
#include "ui/pagebase.h"

namespace pagetest {

class PageFixture : public enginetest::EngineFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the page from the template of the given module, shows it and makes it active.
    void OpenPage(std::unique_ptr<PageBase> page, HINSTANCE hModule, WORD wTemplate);
    // The Paper / Output page with the template its printer gets.
    void OpenPaperOutput();
    WORD ChosenTemplate();
    void ClosePage();

    // Runs what the UI thread's queue holds (posted refreshes and clicks) until it is empty.
    static void Pump();
    // Sends the sheet's notification and answers the page's DWLP_MSGRESULT.
    LONG_PTR Notify(UINT uCode, LPARAM lParam = 0);

    HWND Item(int id) const { return GetDlgItem(hPage_, id); }
    platform::ui::ActionResult Choose(int id, int index);
    platform::ui::ActionResult Click(int id);
    platform::ui::ActionResult Type(int id, const std::u16string& text);
    // The combo or list box's items, or the position of one item's text (-1 when absent).
    std::vector<std::string> Items(int id) const;
    int IndexOf(int id, const std::string& text) const;
    std::string Text(int id) const;
    // What the snapshot says a window shows.
    platform::ui::WindowNode Node(int id) const;
    // The model library's bitmap of an id, as the pages load it.
    HANDLE Bitmap(DWORD id) const;
    std::string DisplayName(const char* keyword, const char* option);
    // Runs work on a thread of its own, as a front end would, while this (the UI) thread keeps
    // its queue running, so the work may open menus and dialogs with loops of their own.
    static void RunWhilePumping(const std::function<void()>& work);
    // Writes the help collection's page of a context, so the help service can show it.
    void HelpPage(DWORD context);
    // Writes a value of the printer's data from another process, as the status monitor would.
    void SetPrinterData(const std::string& name, const std::string& type, const std::string& data);

    DocumentUIContext ctx_{};
    std::unique_ptr<PageBase> page_;
    HWND hHost_ = nullptr;
    HWND hPage_ = nullptr;
    PROPSHEETPAGEW sheetPage_{};
    std::vector<LPARAM> results_;  // the results the page set through the sheet
    platform::ui::RecordingHelp help_;

private:
    static LONG_PTR ComPropSheet(HANDLE hSheet, UINT uFunction, LPARAM lParam1, LPARAM lParam2);
    platform::ui::HelpService* savedHelp_ = nullptr;
};

}  // namespace pagetest
