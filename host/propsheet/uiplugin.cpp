/*
 * Loads the UI plug-in module from the driver directory, creates its IPrintOemUI2 object through
 * the exported class factory and hands it the session's core-UI interface, stopping at the first
 * failing step with a message. Also finds the module that holds this code, from the address of one
 * of its own functions.
 */
#include "uiplugin.h"

#include "host/hostcore.h"
#include "platform/module.h"
#include "platform/wstring.h"

namespace propsheet {

bool LoadUiPlugin(psdriver::UiSession& session, HMODULE* phPlugin, IPrintOemUI2** ppOemUI, std::string* error)
{
    *phPlugin = LoadLibraryW(platform::Widen(DriverDirectory() + "psuiplug.so").c_str());
    if (!*phPlugin) return *error = "cannot load psuiplug.so from " + DriverDirectory(), false;
    auto getClass = GetProcAddressAs<PFN_DllGetClassObject>(*phPlugin, "DllGetClassObject");
    IClassFactory* pFactory = nullptr;
    if (!getClass || FAILED(getClass(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&pFactory))))
        return *error = "psuiplug serves no user-interface class", false;
    const HRESULT hr = pFactory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(ppOemUI));
    // The factory is released whether or not creation succeeded; only the object and the module
    // stay with the caller.
    pFactory->Release();
    if (FAILED(hr)) return *error = "cannot create the user-interface object", false;
    if (FAILED((*ppOemUI)->PublishDriverInterface(session.CoreUI())))
        return *error = "the plug-in refused the driver's core-UI interface", false;
    return true;
}

HINSTANCE HostResources() { return GetModuleHandleFromAddress(reinterpret_cast<const void*>(&HostResources)); }

}  // namespace propsheet
