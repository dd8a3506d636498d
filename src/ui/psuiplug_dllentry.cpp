// The UI plug-in's exports: DllMain, DllGetClassObject, DllCanUnloadNow.
#include "common/coremain.h"
#include "common/debug.h"
#include "platform/oemuiplugin.h"
#include "ui/uiclassfactory.h"
#include "ui/uimodule.h"

volatile LONG g_cUiServerLocks = 0;

// Sets the common core up at load and tears it down at unload.
LUMENO_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID)
{
    switch (dwReason) {
    case DLL_PROCESS_ATTACH: return CoreInitialize(hInstance);
    case DLL_PROCESS_DETACH: CoreTerminate(); return TRUE;
    default: return TRUE;
    }
}

// Serves the OEM UI class only: a new factory is asked for riid and released.
LUMENO_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (!(rclsid == CLSID_OEMUI)) {
        KTPS_LOG(DBG_ERROR, "unsupported class id.\n");
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    auto* pFactory = new UiClassFactory;
    if (!pFactory) {
        KTPS_LOG(DBG_ERROR, "cannot create the UiClassFactory.\n");
        return E_OUTOFMEMORY;
    }
    const HRESULT hr = pFactory->QueryInterface(riid, ppv);
    pFactory->Release();
    return hr;
}

// The module may go once no lock is held; live objects do not count.
LUMENO_EXPORT HRESULT DllCanUnloadNow() { return g_cUiServerLocks == 0 ? S_OK : S_FALSE; }
