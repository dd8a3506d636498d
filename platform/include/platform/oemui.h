// The PostScript driver's core-UI interface as the UI plug-in sees it: IPrintOemDriverUI and
// IPrintCoreUI2 with the option, constraint and attribute services behind the property
// sheets. Written from the behaviour the plug-in relies on; identifiers carry the published
// values. Lists are multi-strings (each string terminated, the list ended by an empty one).
#pragma once

#include "platform/com.h"
#include "platform/devmode.h"
#include "platform/oemps.h"
#include "platform/types.h"

inline constexpr IID IID_IPrintOemDriverUI = {0x92B05D50, 0x78BC, 0x11D1, {0x94, 0x80, 0x00, 0xA0, 0xC9, 0x06, 0x40, 0xB8}};
inline constexpr IID IID_IPrintCoreUI2 = {0x085CCFCA, 0x3ADF, 0x4C9E, {0xB4, 0x91, 0xD8, 0x51, 0xA6, 0xED, 0xC9, 0x97}};

// The context the driver hands to every core-UI call (opaque to the plug-in).
struct OEMUIOBJ {
    DWORD cbSize;
    void* pOemUIProcs;
};
using POEMUIOBJ = OEMUIOBJ*;

// SetOptions: whether the driver settles the conflicts a change causes, and what it found.
constexpr DWORD SETOPTIONS_FLAG_RESOLVE_CONFLICT = 0x00000001;
constexpr DWORD SETOPTIONS_FLAG_KEEP_CONFLICT = 0x00000002;
constexpr DWORD SETOPTIONS_RESULT_NO_CONFLICT = 0;
constexpr DWORD SETOPTIONS_RESULT_CONFLICT_RESOLVED = 1;
constexpr DWORD SETOPTIONS_RESULT_CONFLICT_REMAINED = 2;

struct IPrintOemDriverUI : IUnknown {
    virtual HRESULT DrvGetDriverSetting(PVOID pci, LPCSTR Feature, PVOID pOutput, DWORD cbSize, PDWORD pcbNeeded,
                                        PDWORD pdwOptionsReturned) = 0;
    virtual HRESULT DrvUpgradeRegistrySetting(HANDLE hPrinter, LPCSTR pFeature, LPCSTR pOption) = 0;
    virtual HRESULT DrvUpdateUISetting(PVOID pci, PVOID pOptItem, DWORD dwPreviousSelection, DWORD dwMode) = 0;

protected:
    ~IPrintOemDriverUI() = default;
};

// Buffers too small give E_OUTOFMEMORY with *pcbNeeded set; an unknown feature or option
// E_INVALIDARG. An empty answer list is a single terminator (one byte).
struct IPrintCoreUI2 : IPrintOemDriverUI {
    // "feature\0option\0" pairs of the requested features (all when the request is null).
    virtual HRESULT GetOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pmszFeaturesRequested, DWORD cbIn,
                               LPSTR pmszFeatureOptionBuf, DWORD cbSize, DWORD* pcbNeeded) = 0;
    // Sets "feature\0option\0" pairs, all or none.
    virtual HRESULT SetOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pmszFeatureOptionBuf, DWORD cbIn,
                               DWORD* pdwResult) = 0;
    // The options of a feature that the current settings rule out.
    virtual HRESULT EnumConstrainedOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pszFeatureKeyword,
                                           LPSTR pmszConstrainedOptionList, DWORD cbSize, DWORD* pcbNeeded) = 0;
    // The "feature\0option\0" settings that rule an option out.
    virtual HRESULT WhyConstrained(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pszFeatureKeyword,
                                   LPCSTR pszOptionKeyword, LPSTR pmszReasonList, DWORD cbSize, DWORD* pcbNeeded) = 0;
    virtual HRESULT GetGlobalAttribute(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pszAttribute, DWORD* pdwDataType,
                                       BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded) = 0;
    virtual HRESULT GetFeatureAttribute(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pszFeatureKeyword,
                                        LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData, DWORD cbSize,
                                        DWORD* pcbNeeded) = 0;
    virtual HRESULT GetOptionAttribute(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pszFeatureKeyword,
                                       LPCSTR pszOptionKeyword, LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData,
                                       DWORD cbSize, DWORD* pcbNeeded) = 0;
    virtual HRESULT EnumFeatures(POEMUIOBJ poemuiobj, DWORD dwFlags, LPSTR pmszFeatureList, DWORD cbSize,
                                 DWORD* pcbNeeded) = 0;
    virtual HRESULT EnumOptions(POEMUIOBJ poemuiobj, DWORD dwFlags, LPCSTR pszFeatureKeyword, LPSTR pmszOptionList,
                                DWORD cbSize, DWORD* pcbNeeded) = 0;
    virtual HRESULT QuerySimulationSupport(HANDLE hPrinter, DWORD dwLevel, PBYTE pCaps, DWORD cbSize,
                                           DWORD* pcbNeeded) = 0;

protected:
    ~IPrintCoreUI2() = default;
};
