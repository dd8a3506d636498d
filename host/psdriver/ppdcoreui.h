// The core-UI interface the UI plug-in is given: IPrintCoreUI2 over the printer's PPD and the
// driver's pseudo-features, sharing one option store with the rendering side's print core.
#pragma once

#include "platform/oemui.h"
#include "platform/propsheetui.h"
#include "ppdconstraints.h"
#include "ppdcore.h"

namespace psdriver {

class PpdCoreUI final : public IPrintCoreUI2 {
public:
    explicit PpdCoreUI(PpdCore* core) : m_core(core), m_constraints(core->ppd()) {}
    virtual ~PpdCoreUI() = default;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override { return --m_cRef; }  // owned by the host

    // The current option of a PPD or "%" feature; the OEMGDS_ constants ask for the driver's
    // private DEVMODE, which this driver does not keep (E_NOTIMPL).
    HRESULT DrvGetDriverSetting(PVOID pci, LPCSTR pszFeature, PVOID pOutput, DWORD cbSize, PDWORD pcbNeeded,
                                PDWORD pdwOptionsReturned) override;
    // Stores an installable option of the PPD as the printer's own (its FeatureKeyword).
    HRESULT DrvUpgradeRegistrySetting(HANDLE hPrinter, LPCSTR pszFeature, LPCSTR pszOption) override;
    // A plug-in changed one of the driver's own tree items (pOptItem, in the sheet of dwMode):
    // the setting it stands for follows the item's new selection.
    HRESULT DrvUpdateUISetting(PVOID pci, PVOID pOptItem, DWORD dwPreviousSelection, DWORD dwMode) override;
    // The driver's own tree items of a sheet (OEMCUIP_PRNPROP: the Device Settings tree), each
    // with its PPD keyword as its UserData and the feature's choices as its options in PPD order.
    void SetDriverItems(DWORD dwMode, OPTITEM* pItems, DWORD cItems);

    HRESULT GetOptions(POEMUIOBJ, DWORD, LPCSTR pmszFeaturesRequested, DWORD cbIn, LPSTR pmszFeatureOptionBuf,
                       DWORD cbSize, DWORD* pcbNeeded) override;
    HRESULT SetOptions(POEMUIOBJ, DWORD dwFlags, LPCSTR pmszFeatureOptionBuf, DWORD cbIn, DWORD* pdwResult) override;
    HRESULT EnumConstrainedOptions(POEMUIOBJ, DWORD, LPCSTR pszFeatureKeyword, LPSTR pmszConstrainedOptionList,
                                   DWORD cbSize, DWORD* pcbNeeded) override;
    HRESULT WhyConstrained(POEMUIOBJ, DWORD, LPCSTR pszFeatureKeyword, LPCSTR pszOptionKeyword,
                           LPSTR pmszReasonList, DWORD cbSize, DWORD* pcbNeeded) override;
    HRESULT GetGlobalAttribute(POEMUIOBJ, DWORD, LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData,
                               DWORD cbSize, DWORD* pcbNeeded) override;
    HRESULT GetFeatureAttribute(POEMUIOBJ, DWORD, LPCSTR pszFeatureKeyword, LPCSTR pszAttribute, DWORD* pdwDataType,
                                BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded) override;
    HRESULT GetOptionAttribute(POEMUIOBJ, DWORD, LPCSTR pszFeatureKeyword, LPCSTR pszOptionKeyword,
                               LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData, DWORD cbSize,
                               DWORD* pcbNeeded) override;
    HRESULT EnumFeatures(POEMUIOBJ, DWORD, LPSTR pmszFeatureList, DWORD cbSize, DWORD* pcbNeeded) override;
    HRESULT EnumOptions(POEMUIOBJ, DWORD, LPCSTR pszFeatureKeyword, LPSTR pmszOptionList, DWORD cbSize,
                        DWORD* pcbNeeded) override;
    HRESULT QuerySimulationSupport(HANDLE, DWORD, PBYTE, DWORD, DWORD*) override { return E_NOTIMPL; }

private:
    // The options the driver offers for a feature ("%" features and the PPD's, with the
    // form-to-tray source); false for an unknown feature.
    bool Options(const std::string& feature, std::vector<std::string>* options) const;
    // Whether the driver takes the option for the feature: one of its list, or a custom size
    // the PPD takes.
    bool Accepts(const std::string& feature, const std::string& option) const;

    PpdCore* m_core;
    PpdConstraints m_constraints;
    DWORD m_dwItemsMode = 0;
    OPTITEM* m_pDriverItems = nullptr;
    DWORD m_cDriverItems = 0;
    ULONG m_cRef = 1;
};

}  // namespace psdriver
