// The feature engine's way to the host driver's core-UI interface. The plug-in's tables name
// maker features with "KT"; an installed PPD may use other letters (the first two of its
// file name). The adapter rewrites "KT..." to the PPD's prefix on the way in, and the PPD's
// prefix back to "KT" in every keyword list that comes out.
#pragma once

#include <string>
#include <vector>

#include "common/kwprefix.h"
#include "platform/oemui.h"

class CoreUIAdapter {
public:
    // pCoreUI is lent for the adapter's life; the prefix is read from the printer's driver
    // record (no mapping when it cannot be had).
    CoreUIAdapter(IPrintCoreUI2* pCoreUI, POEMUIOBJ pOemUIObj, HANDLE hPrinter);

    const char* Prefix() const { return m_szPrefix; }
    bool Mapping() const { return m_bMapping; }

    // Same contracts as IPrintCoreUI2; keywords in and out in the plug-in's "KT" form.
    HRESULT GetOptions(DWORD dwFlags, LPCSTR pmszFeaturesRequested, DWORD cbIn, LPSTR pmszFeatureOptionBuf,
                       DWORD cbSize, DWORD* pcbNeeded);
    HRESULT SetOptions(DWORD dwFlags, LPCSTR pmszFeatureOptionBuf, DWORD cbIn, DWORD* pdwResult);
    HRESULT EnumConstrainedOptions(DWORD dwFlags, LPCSTR pszFeature, LPSTR pmszList, DWORD cbSize, DWORD* pcbNeeded);
    HRESULT WhyConstrained(DWORD dwFlags, LPCSTR pszFeature, LPCSTR pszOption, LPSTR pmszReasonList, DWORD cbSize,
                           DWORD* pcbNeeded);
    HRESULT GetGlobalAttribute(DWORD dwFlags, LPCSTR pszAttribute, DWORD* pdwDataType, BYTE* pbData, DWORD cbSize,
                               DWORD* pcbNeeded);
    HRESULT GetFeatureAttribute(DWORD dwFlags, LPCSTR pszFeature, LPCSTR pszAttribute, DWORD* pdwDataType,
                                BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded);
    HRESULT GetOptionAttribute(DWORD dwFlags, LPCSTR pszFeature, LPCSTR pszOption, LPCSTR pszAttribute,
                               DWORD* pdwDataType, BYTE* pbData, DWORD cbSize, DWORD* pcbNeeded);
    HRESULT EnumFeatures(DWORD dwFlags, LPSTR pmszFeatureList, DWORD cbSize, DWORD* pcbNeeded);
    HRESULT EnumOptions(DWORD dwFlags, LPCSTR pszFeature, LPSTR pmszOptionList, DWORD cbSize, DWORD* pcbNeeded);

    // Convenience forms the engine uses: lists as vectors, one option as text.
    bool ListOptions(LPCSTR pszFeature, std::vector<std::string>* pOptions);
    bool ListConstrained(LPCSTR pszFeature, std::vector<std::string>* pOptions);
    bool ListReasons(LPCSTR pszFeature, LPCSTR pszOption, std::vector<std::pair<std::string, std::string>>* pReasons);
    bool ListFeatures(std::vector<std::string>* pFeatures);
    bool ReadOption(LPCSTR pszFeature, std::string* pOption);
    bool WriteOption(LPCSTR pszFeature, LPCSTR pszOption);
    bool ReadTextAttribute(LPCSTR pszFeature, LPCSTR pszAttribute, std::string* pValue);

private:
    std::string In(LPCSTR pszKeyword) const;
    // Rewrites the keywords of a returned list in place (same length either way); with
    // bPairs only every other string (the features of feature/option pairs).
    void OutList(LPSTR pmsz, DWORD cb, bool bPairs) const;
    std::string InList(LPCSTR pmsz, DWORD cb, bool bPairs) const;

    IPrintCoreUI2* m_pCoreUI;
    POEMUIOBJ m_pOemUIObj;
    char m_szPrefix[KW_PREFIX_SIZE] = {};
    bool m_bMapping = false;
};
