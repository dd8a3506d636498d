// The feature and option engine of one document property sheet: which items exist, their
// values in the three stores (the host's options, the private DEVMODE, the public DEVMODE),
// their states, hidden and constrained options, the dependent settings a change implies with
// their notices, defaults and their cascade, and the commit when the sheet is applied. Pages
// and the Advanced tree bind to item keywords and never touch the stores themselves.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/coremain.h"
#include "common/devmode.h"
#include "common/preconfig.h"
#include "common/printerdata.h"
#include "ui/advancedtree.h"
#include "ui/coreuiadapter.h"
#include "ui/itemstate.h"
#include "ui/ruleview.h"

// Stored item state bits.
constexpr DWORD ITEM_DISABLED = 0x1;
constexpr DWORD ITEM_HIDDEN = 0x2;
constexpr DWORD ITEM_FIXED = 0x10000000;

constexpr int RESTORE_DEPTH_MAX = 5;

// What the engine is created with; everything is lent for the engine's life.
struct FeatureEngineSetup {
    IPrintCoreUI2* pCoreUI = nullptr;
    POEMUIOBJ pOemUIObj = nullptr;
    HANDLE hPrinter = nullptr;
    DEVMODEW* pPublic = nullptr;             // the sheet's public DEVMODE
    OEMPrivateDevmode* pPrivate = nullptr;   // the sheet's private record
    HMODULE hResources = nullptr;            // the model library: strings and model functions
    HWND hOwner = nullptr;                   // the window that owns the message boxes
};

class FeatureEngine final : public IRuleView {
public:
    // Builds the feature list; pPreConfig (may be null) is owned by the engine.
    FeatureEngine(const FeatureEngineSetup& setup, PreConfigList* pPreConfig);
    ~FeatureEngine();
    FeatureEngine(const FeatureEngine&) = delete;
    FeatureEngine& operator=(const FeatureEngine&) = delete;

    // ---- the engine's operations ----
    bool GetOption(LPCSTR pszKeyword, std::string* pValue);
    bool GetIntOption(LPCSTR pszKeyword, LONG* plValue);
    // The full change: constraints, conflict explanation, dependent settings, notices.
    bool SetOption(LPCSTR pszKeyword, LPCSTR pszOption);
    bool SetIntOption(LPCSTR pszKeyword, LONG lValue);
    ItemState GetItemState(LPCSTR pszKeyword);
    bool EnumHideOptionsAll(LPCSTR pszKeyword, std::vector<std::string>* pList);
    bool EnumConstrainedOptionsAll(LPCSTR pszKeyword, std::vector<std::string>* pList);
    // Writes the list double-NUL-terminated (E_OUTOFMEMORY with the size needed when short).
    HRESULT EnumConstrainedOptionsAll(LPCSTR pszKeyword, LPSTR pmszBuffer, DWORD cbBuffer, DWORD* pcbNeeded);
    bool restoreDefaults(const std::vector<std::string>& keywords, int nDepth = 0);
    // An operation on the tree item's extended check box (the collated copies of "#Copies").
    bool SetItemFlag(LPCSTR pszKeyword, ItemFlagOperation op) { return Tree().SetItemFlag(pszKeyword, op); }
    bool Commit();
    // The sheet-opening checks and the pre-configuration display states, once (the tree is
    // built first).
    void RunOpeningChecks();
    bool IsPreConfigured(LPCSTR pszKeyword) const;
    bool getMixSizeCondition();
    // Refreshes the stored state of every item.
    void RefreshAll();

    const std::vector<std::string>& Features() const { return m_features; }
    // The Advanced tree, built on first use and marked by every refresh after that.
    AdvancedTree& Tree();
    DWORD StoredState(LPCSTR pszKeyword) const;
    // Skips the constraint test of SetOption while set.
    void SetIgnoreConstraints(bool b) { m_bIgnoreConstraints = b; }
    CoreUIAdapter& Adapter() { return m_adapter; }
    // The item's display name and one option's (the PPD's texts, else the keywords).
    std::string DisplayName(LPCSTR pszKeyword);
    std::string OptionDisplayName(LPCSTR pszKeyword, LPCSTR pszOption);

    // ---- IRuleView ----
    bool HasFeature(LPCSTR pszKeyword) override;
    bool GetOptionText(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue) override;
    bool GetOptionInt(LPCSTR pszKeyword, LONG* plValue) override;
    bool GetDefaultOption(LPCSTR pszKeyword, LPSTR pszValue, DWORD cbValue) override;
    bool EnumOptions(LPCSTR pszKeyword, std::vector<std::string>* pOptions) override;
    bool TestCapability(DWORD dwMask) override;
    bool TestEnableFunction(DWORD dwMask, int nSlot) override;
    bool ReadPrinterDword(LPCWSTR pszName, DWORD* pdwValue) override;
    bool ReadInstallableOption(LPCSTR pszKeyword, LPSTR pszOption, DWORD cbOption) override;
    bool CallModelFunction(DWORD dwFunction, void* pIn, void* pOut) override;
    bool CanCreateAccountTool() override;
    bool HostWhyConstrained(LPCSTR pszKeyword, LPCSTR pszOption, std::vector<ConstraintReason>* pReasons) override;
    bool MemoryTestPasses() override;

    // The default of an item as text (see GetDefaultOption).
    bool DefaultOption(LPCSTR pszKeyword, std::string* pValue);

private:
    void BuildFeatureList();
    bool OwnItemAvailable(DWORD index);
    bool IsColorDevice();
    // The host feature an item is asked under ("$UIStaple" -> "KTStaple"), or null.
    const char* HostFeatureOf(LPCSTR pszKeyword) const;
    bool ReadValue(const std::string& keyword, std::string* pValue);
    bool ReadStoredValue(const std::string& keyword, std::string* pValue);
    bool WriteValue(const std::string& keyword, const std::string& value);
    bool IsConstrained(LPCSTR pszKeyword, LPCSTR pszOption);
    bool OwnAndHostConstrained(LPCSTR pszKeyword, std::vector<std::string>* pList);
    // Runs look with "PageSize" set to the size "$FitToPage" stands for, when it is set.
    void WithFittedPageSize(const std::function<void()>& look);
    void ExplainConflict(LPCSTR pszKeyword, LPCSTR pszOption);
    bool ApplyDependents(LPCSTR pszKeyword, LPCSTR pszOption);
    std::string LoadText(UINT id);
    int Show(const std::string& text, UINT uType);
    bool Fixed(const std::string& keyword) const;
    // Values read while a scope is open are kept until the next write (every write of the
    // engine clears them); pages and the host never write behind the engine's back meanwhile.
    struct CacheScope {
        explicit CacheScope(FeatureEngine* p) : pEngine(p) { ++p->m_nCacheScopes; }
        ~CacheScope()
        {
            if (--pEngine->m_nCacheScopes != 0) return;
            pEngine->m_valueCache.clear();
            pEngine->m_bCapabilityCached = false;
        }
        FeatureEngine* pEngine;
    };

    CoreUIAdapter m_adapter;
    FeatureEngineSetup m_setup;
    std::unique_ptr<PreConfigList> m_pPreConfig;
    PrinterDataReader m_data;
    std::vector<std::string> m_features;
    std::set<std::string> m_featureSet;
    std::map<std::string, DWORD> m_state;
    // Settings of the sheet that have no field in either DEVMODE.
    std::map<std::string, std::string> m_sheetValues;
    std::map<std::string, std::vector<std::string>> m_optionCache;
    AdvancedTree m_tree;
    std::map<std::string, std::pair<bool, std::string>> m_valueCache;  // keyword -> readable, value
    int m_nCacheScopes = 0;
    DWORD m_dwCapability = 0;  // the model's capability word, kept while a cache scope is open
    bool m_bCapabilityCached = false;
    OupmFunctionProc m_pfnModel = nullptr;
    int m_nColor = -1;
    bool m_bIgnoreConstraints = false;
    bool m_bQuiet = false;
    bool m_bOpened = false;
};
