#include "ui/printerinit.h"

#include <cwctype>
#include <vector>

#include "common/coremain.h"
#include "common/capability.h"
#include "common/debug.h"
#include "common/modelbinding.h"
#include "common/settingsreader.h"
#include "platform/com.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "platform/wstring.h"
#include "ui/printerid.h"
#include "ui/uimodule.h"

namespace {

constexpr const char* kLogSource = "src/ui/oumplugi";
constexpr DWORD kLogLevel = 4;
constexpr DWORD kProtocolNetwork = 16;
constexpr DWORD kProductNameSize = 65;

}  // namespace

// The model of the printer's PPD product; 0 when there is no product or the model library
// does not know it (with its log line).
WORD ReadPrinterModel(HANDLE hPrinter, bool* pbHasProduct)
{
    char szProduct[kProductNameSize] = {};
    DWORD cbProduct = sizeof szProduct;
    *pbHasProduct = GetPpdProductName(hPrinter, szProduct, &cbProduct);
    if (!*pbHasProduct) return 0;
    WORD wModel = 0;
    if (!CallModelFunction(KTPS_PRNFUNC_GETPRINTERTYPE, 0, szProduct, &wModel))
        DebugOut(kLogLevel, kLogSource, __LINE__, "", "Not support KTPS_PRNFUNC_GETPRINTERTYPE. szProductName=[%s]",
                 szProduct);
    return wModel;
}

namespace {

// Writes one printer-data value; true on success.
bool Store(HANDLE hPrinter, LPCWSTR pszName, DWORD dwType, const void* pData, DWORD cbData)
{
    return SetPrinterDataW(hPrinter, pszName, dwType, static_cast<const BYTE*>(pData), cbData) == ERROR_SUCCESS;
}

// Writes a text value.
bool StoreText(HANDLE hPrinter, LPCWSTR pszName, const std::u16string& text)
{
    return Store(hPrinter, pszName, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(char16_t)));
}

// Writes a DWORD value.
bool StoreDword(HANDLE hPrinter, LPCWSTR pszName, DWORD dwValue)
{
    return Store(hPrinter, pszName, REG_DWORD, &dwValue, sizeof dwValue);
}

// One of the plug-in's own strings.
std::u16string OwnString(UINT id)
{
    WCHAR sz[MAX_PATH] = {};
    LoadStringW(g_Core.hInstance, id, sz, MAX_PATH);
    return sz;
}

// The JCL support type: function 102, else 1.
DWORD JclSupportType(WORD wModel)
{
    WORD w = 0;
    if (CallModelFunction(OUPF_FUNCID_GETSUPPORTTYPE_JCL, wModel, nullptr, &w)) return w;
    DebugOut(kLogLevel, kLogSource, __LINE__, "", "Not support OUPF_FUNCID_GETSUPPORTTYPE_JCL. wPrnType=[%d]", wModel);
    return 1;
}

// The tray-code support type: function 103, else whether function 101 answers non-zero;
// false when neither is supported.
bool BrantelSupportType(WORD wModel, DWORD* pdwType)
{
    WORD w = 0;
    if (CallModelFunction(OUPF_FUNCID_GETSUPPORTTYPE_BRANTEL, wModel, nullptr, &w)) {
        *pdwType = w;
        return true;
    }
    DebugOut(kLogLevel, kLogSource, __LINE__, "", "Not support OUPF_FUNCID_GETSUPPORTTYPE_BRANTEL. wPrnType=[%d]",
             wModel);
    DWORD dwZr = 0;
    if (!CallModelFunction(OUPF_FUNCID_ISSUPPORTZRFUNC, wModel, nullptr, &dwZr)) {
        DebugOut(kLogLevel, kLogSource, __LINE__, "", "Not support OUPF_FUNCID_ISSUPPORTZRFUNC. wPrnType=[%d]", wModel);
        return false;
    }
    *pdwType = dwZr ? 1 : 0;
    return true;
}

// The secure-print support type: function 105, else 0.
DWORD SecurePrintSupportType(WORD wModel)
{
    WORD w = 0;
    if (CallModelFunction(OUPF_FUNCID_GETSUPPORTTYPE_SECUREPRINT, wModel, nullptr, &w)) return w;
    DebugOut(kLogLevel, kLogSource, __LINE__, "", "Not support OUPF_FUNCID_GETSUPPORTTYPE_SECUREPRINT. wPrnType=[%d]",
             wModel);
    return 0;
}

// Stores the capability mask and the support types; false when a store (or the tray-code
// type) fails.
bool StoreCapabilities(HANDLE hPrinter, WORD wModel, DWORD* pdwMask)
{
    DWORD dwMask = 0;
    if (!CallModelFunction(OUPF_FUNCID_GETCAPABILITY, wModel, nullptr, &dwMask)) dwMask = 0;
    *pdwMask = dwMask;
    const DWORD adwCapability[4] = {dwMask, 0, 0, 0};
    if (!Store(hPrinter, u"OEMSupportCapability", REG_BINARY, adwCapability, sizeof adwCapability)) return false;
    const BYTE bTool = (dwMask & PDCAP_OWNER_TOOL) ? 1 : 0;
    if (!Store(hPrinter, u"SupportJobOwnerTool", REG_BINARY, &bTool, 1)) return false;
    if (!StoreDword(hPrinter, u"OEMSupportJCL", JclSupportType(wModel))) return false;
    DWORD dwBrantel = 0;
    if (!BrantelSupportType(wModel, &dwBrantel)) return false;
    if (!StoreDword(hPrinter, u"OEMSupportBrantel", dwBrantel)) return false;
    return StoreDword(hPrinter, u"OEMSupportSecurePrint", SecurePrintSupportType(wModel));
}

// The printer's port name (level 2); empty when it cannot be read.
std::u16string PortOf(HANDLE hPrinter)
{
    DWORD cb = 0;
    GetPrinterW(hPrinter, 2, nullptr, 0, &cb);
    if (!cb) return u"";
    std::vector<BYTE> buf(cb);
    if (!GetPrinterW(hPrinter, 2, buf.data(), cb, &cb)) return u"";
    const LPWSTR pPort = reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPortName;
    return pPort ? std::u16string(pPort) : u"";
}

// The first-install steps: the per-user path, the empty network values and the protocol.
bool RunFirstInstallSteps(HANDLE hPrinter, DWORD dwMask)
{
    std::u16string id;
    if (!ReadPrinterId(hPrinter, &id)) return false;
    const std::u16string path = OwnString(IDS_DRIVER_REGISTRY_KEY) + u"PrinterDriverData\\" + id;
    if (!StoreText(hPrinter, u"UserEntrySubPath", path)) return false;
    if (!StoreText(hPrinter, u"OEMCommunityName", u"") || !StoreText(hPrinter, u"OEMNetAddress", u"")) return false;
    if (!(dwMask & PDCAP_PROTOCOL_CHECK)) return true;
    return UpdateProtocol(hPrinter, PortOf(hPrinter));
}

// The steps of one initialisation, inside the caller's transaction.
bool InitializeSteps(HANDLE hPrinter, bool bFirstInstall)
{
    if (!StoreText(hPrinter, u"SPLUserModePrinterDriver", OwnString(IDS_UI_MODULE_NAME))) return false;
    bool bHasProduct = false;
    const WORD wModel = ReadPrinterModel(hPrinter, &bHasProduct);
    if (!bHasProduct) return false;
    if (!EnsurePrinterId(hPrinter)) return false;
    DWORD dwMask = 0;
    if (!StoreCapabilities(hPrinter, wModel, &dwMask)) return false;
    return !bFirstInstall || RunFirstInstallSteps(hPrinter, dwMask);
}

// Upper case with a ":" at the end.
std::u16string NormalisedPort(const std::u16string& port)
{
    std::u16string p = port;
    for (char16_t& c : p) c = static_cast<char16_t>(std::towupper(c));
    if (p.empty() || p.back() != u':') p += u':';
    return p;
}

// Whether p has only digits from "from" up to a final ":" (and at least one digit).
bool DigitsThenColon(const std::u16string& p, size_t from)
{
    size_t i = from;
    while (i < p.size() && p[i] >= u'0' && p[i] <= u'9') ++i;
    return i > from && i + 1 == p.size() && p[i] == u':';
}

// "USB" and exactly three digits, then "," or the end (the ":" added by normalising).
bool IsUsbPort(const std::u16string& p)
{
    if (p.rfind(u"USB", 0) != 0 || p.size() < 6) return false;
    for (size_t i = 3; i < 6; ++i)
        if (p[i] < u'0' || p[i] > u'9') return false;
    return p[6] == u',' || (p[6] == u':' && p.size() == 7);
}

}  // namespace

bool IsNetworkPort(const std::u16string& port)
{
    const std::u16string p = NormalisedPort(port);
    if (p.rfind(u"FILE:", 0) == 0 || p.rfind(u"KTUSB", 0) == 0 || p.rfind(u"\\\\", 0) == 0) return false;
    if ((p.rfind(u"COM", 0) == 0 || p.rfind(u"LPT", 0) == 0) && DigitsThenColon(p, 3)) return false;
    return !IsUsbPort(p);
}

bool UpdateProtocol(HANDLE hPrinter, const std::u16string& port)
{
    WCHAR szLast[MAX_PATH] = {};
    DWORD dwType = 0, cbNeeded = 0;
    const bool bHasLast = GetPrinterDataW(hPrinter, u"OEMLastCheckedPort", &dwType, reinterpret_cast<BYTE*>(szLast),
                                          sizeof szLast - sizeof(WCHAR), &cbNeeded) == ERROR_SUCCESS;
    if (bHasLast && NormalisedPort(szLast) == NormalisedPort(port)) return true;
    if (!StoreText(hPrinter, u"OEMLastCheckedPort", port)) return false;
    return StoreDword(hPrinter, u"Protocol", IsNetworkPort(port) ? kProtocolNetwork : 0);
}

bool InitializePrinter(HANDLE hPrinter, bool bFirstInstall)
{
    return platform::StoreTransaction([&] { return InitializeSteps(hPrinter, bFirstInstall); });
}
