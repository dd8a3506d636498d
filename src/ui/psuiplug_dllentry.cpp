// The UI plug-in's exports: DllMain, DllGetClassObject, DllCanUnloadNow.
#include "common/comserver.h"
#include "platform/oemuiplugin.h"
#include "ui/oemuiobject.h"
#include "ui/uimodule.h"

volatile LONG g_cUiServerLocks = 0;

namespace {

// The UI plug-in's COM server: UiClassFactory making the OEM UI object.
struct UiServer {
    using Object = OemUiObject;
    static constexpr CLSID kClassId = CLSID_OEMUI;
    static constexpr const char* kFactoryName = "UiClassFactory";
    static constexpr const char* kObjectName = "OEM UI object";
    static volatile LONG& Locks() { return g_cUiServerLocks; }
};

}  // namespace

// Sets the common core up at load and tears it down at unload.
LUMENO_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) { return ServerDllMain(hInstance, dwReason); }

// Serves the OEM UI class only.
LUMENO_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ServerGetClassObject<UiServer>(rclsid, riid, ppv);
}

// The module may go once no lock is held; live objects do not count.
LUMENO_EXPORT HRESULT DllCanUnloadNow() { return ServerCanUnloadNow<UiServer>(); }
