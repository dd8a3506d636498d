// The rendering plug-in's exports: DllMain, DllGetClassObject, DllCanUnloadNow.
#include "common/comserver.h"
#include "platform/oemps.h"
#include "renderer/pluginrenderingsystem.h"

volatile LONG g_cServerLocks = 0;
volatile LONG g_cLiveObjects = 0;

namespace {

// The rendering plug-in's COM server: PluginClassFactory making PluginRenderingSystem.
struct RenderServer {
    using Object = PluginRenderingSystem;
    static constexpr CLSID kClassId = CLSID_OEMRENDER;
    static constexpr const char* kFactoryName = "PluginClassFactory";
    static constexpr const char* kObjectName = "PluginRenderingSystem";
    static volatile LONG& Locks() { return g_cServerLocks; }
};

}  // namespace

// Sets the common core up at load and tears it down at unload.
LUMENO_EXPORT BOOL DllMain(HINSTANCE hInstance, DWORD dwReason, LPVOID) { return ServerDllMain(hInstance, dwReason); }

// Serves the rendering class only.
LUMENO_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv)
{
    return ServerGetClassObject<RenderServer>(rclsid, riid, ppv);
}

// The module may go once no lock is held.
LUMENO_EXPORT HRESULT DllCanUnloadNow() { return ServerCanUnloadNow<RenderServer>(); }
