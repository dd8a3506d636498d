/*
 * Loads psuiplug.so from the driver directory and makes its OEM UI object through the module's
 * class factory, for one call. RunPrinterEvent passes it a printer event, and
 * DefaultPrivateDevmode asks it for the default private settings. Each function builds its own
 * LoadedUiPlugin, so the library is loaded before the call and freed after it.
 */
#include "uipluginevents.h"

#include "host/hostcore.h"
#include "cli.h"
#include "platform/module.h"
#include "platform/oemuiplugin.h"
#include "platform/wstring.h"

namespace lumeno {

namespace {

// psuiplug.so loaded and its OEM UI object made, for one call of the spooler.
class LoadedUiPlugin {
public:
    LoadedUiPlugin()
    {
        m_hModule = LoadLibraryW(platform::Widen(DriverDirectory() + "psuiplug.so").c_str());
        if (!m_hModule) throw Failure("cannot load psuiplug.so from " + DriverDirectory());
        auto getClass = GetProcAddressAs<PFN_DllGetClassObject>(m_hModule, "DllGetClassObject");
        IClassFactory* pFactory = nullptr;
        if (!getClass || FAILED(getClass(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&pFactory))))
            throw Failure("psuiplug serves no user-interface class");
        const HRESULT hr = pFactory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&m_pUi));
        // The factory is released as soon as CreateInstance returns, whether it succeeded or not.
        pFactory->Release();
        if (FAILED(hr)) throw Failure("cannot create the user-interface object of psuiplug");
    }
    ~LoadedUiPlugin()
    {
        // The object is released before FreeLibrary, because Release runs code inside the module.
        if (m_pUi) m_pUi->Release();
        FreeLibrary(m_hModule);
    }
    LoadedUiPlugin(const LoadedUiPlugin&) = delete;
    LoadedUiPlugin& operator=(const LoadedUiPlugin&) = delete;
    // Forwards calls to the UI object, so plugin->PrinterEvent calls the plug-in directly.
    IPrintOemUI2* operator->() const { return m_pUi; }
    HMODULE Module() const { return m_hModule; }

private:
    HMODULE m_hModule = nullptr;
    IPrintOemUI2* m_pUi = nullptr;
};

}  // namespace

void RunPrinterEvent(const std::string& printer, int event)
{
    LoadedUiPlugin plugin;
    // Kept in a variable so its buffer outlives the call, and data() gives the non-const pointer
    // the call takes.
    std::u16string wide = platform::Widen(printer);
    if (FAILED(plugin->PrinterEvent(wide.data(), event, 0, 0)))
        throw Failure("the UI plug-in could not " + std::string(event == PRINTER_EVENT_INITIALIZE ? "initialise" : "remove") +
                      " printer \"" + printer + "\" (its PPD names no product, or the store refused a value)");
}

void DefaultPrivateDevmode(HANDLE hPrinter, DEVMODEW* pPublic, OEMPrivateDevmode* pRecord)
{
    LoadedUiPlugin plugin;
    OEMDMPARAM param{};
    param.cbSize = sizeof param;
    param.hPrinter = hPrinter;
    param.hModule = plugin.Module();
    // The same public DEVMODE is both input and output, so the plug-in may adjust it in place. Its
    // private defaults go into pRecord, whose room is given as cbBufSize.
    param.pPublicDMIn = param.pPublicDMOut = pPublic;
    param.pOEMDMOut = pRecord;
    param.cbBufSize = OEM_PRIVATE_DEVMODE_SIZE;
    if (FAILED(plugin->DevMode(OEMDM_DEFAULT, &param))) throw Failure("the UI plug-in refused its default settings");
}

}  // namespace lumeno
