// The machinery every page and dialog of the plug-in shares: the dialog procedure that finds
// the page object, the message record, the routing of messages to the page's methods, the
// bound controls (at most 30), set-active, apply, "Defaults", OK/Cancel/Help and context help.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/dialog.h"
#include "ui/controlbinding.h"
#include "ui/pagemenuids.h"
#include "ui/uicontext.h"

// The page's private messages: one refresh of every binding, and a tied picture's click.
constexpr UINT WM_PAGE_REFRESH = WM_APP + 1;
constexpr UINT WM_PAGE_ACTIVATE_CONTROL = WM_APP + 2;

constexpr size_t PAGE_BINDINGS_MAX = 30;

// Control ids the page base handles itself.
constexpr WORD IDC_PAGE_DEFAULTS = 10002;
constexpr WORD IDC_DIALOG_OK = 10000;
constexpr WORD IDC_DIALOG_CANCEL = 10001;
constexpr WORD IDC_PAGE_HELP = 10003;

// One message as the page's methods see it.
struct PageMessage {
    UINT uMsg;
    WPARAM wParam;
    LPARAM lParam;
    class PageBase* pPage;
    HWND hWnd;
    LRESULT lResult;
};

class PageBase {
public:
    PageBase(DocumentUIContext* pContext, DWORD dwHelpContext);
    virtual ~PageBase();
    PageBase(const PageBase&) = delete;
    PageBase& operator=(const PageBase&) = delete;

    // The dialog procedure of a property-sheet page: the page's lParam carries the object.
    static INT_PTR PageProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    // The dialog procedure of a modal dialog: the creation parameter is the object.
    static INT_PTR DialogProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

    HWND Window() const { return m_hWnd; }
    FeatureEngine& Engine() const { return *m_pContext->pEngine; }
    HMODULE Resources() const { return m_pContext->hModelLib; }
    DocumentUIContext* Context() const { return m_pContext; }
    // Posts one refresh; further requests wait until it has run.
    void RequestRefresh();
    // The binding of a control id, or null.
    ControlBinding* FindBinding(WORD wControlId) const;
    // Whether the sheet lets this binding change its setting.
    bool MayChange(const ControlBinding& binding) const { return m_pContext->bPermission || AlwaysEnabled(binding); }
    // Opens the help topic of a context number; no context, no help.
    bool ShowHelp(DWORD dwContext) const;

protected:
    // The page's binding list, in creation order.
    virtual std::vector<std::unique_ptr<ControlBinding>> CreateBindings() = 0;
    // Dialogs (not property-sheet pages) send OK, Cancel and Help to their own methods.
    virtual bool IsDialog() const { return false; }
    // Whether a binding stays usable without permission to change settings.
    virtual bool AlwaysEnabled(const ControlBinding& /*binding*/) const { return false; }
    // The keywords "Defaults" restores; a page may change the list.
    virtual void AdjustDefaults(std::vector<std::string>* /*pKeywords*/) {}

    virtual bool OnInitDialog(PageMessage& msg);
    virtual bool OnSetActive(PageMessage& msg);
    virtual bool OnKillActive(PageMessage& msg);
    virtual bool OnApply(PageMessage& msg);
    virtual bool OnReset(PageMessage& msg);
    virtual bool OnPageHelp(PageMessage& msg);
    virtual bool OnRefresh(PageMessage& msg);
    virtual bool OnDestroy(PageMessage& msg);
    virtual bool OnTimer(PageMessage& msg);
    virtual bool OnCommand(PageMessage& msg);
    virtual bool OnOk(PageMessage& msg);
    virtual bool OnCancel(PageMessage& msg);
    virtual bool OnHelpButton(PageMessage& msg);

    // Every binding shows the engine again.
    void RefreshBindings();
    // Every binding validates; false at the first refusal.
    bool ValidateBindings();
    // The answer of a notification (DWLP_MSGRESULT).
    void SetResult(LONG_PTR lResult) const;

    DocumentUIContext* m_pContext;
    DWORD m_dwHelpContext;
    HWND m_hWnd = nullptr;
    std::vector<std::unique_ptr<ControlBinding>> m_bindings;

private:
    static INT_PTR Dispatch(PageBase* pPage, HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
    bool Route(PageMessage& msg);
    bool RouteNotify(PageMessage& msg);
    bool OnDrawItem(PageMessage& msg);
    bool OnDateTimeChange(PageMessage& msg);
    bool OnActivateControl(PageMessage& msg);
    bool OnHelpRequest(PageMessage& msg);
    bool OnContextMenu(PageMessage& msg);
    void CreateAndBind();
    void GreyWithoutPermission();
    void RestorePageDefaults(HWND hButton);
    DWORD HelpContextOf(HWND hControl) const;

    bool m_bRefreshPosted = false;
};
