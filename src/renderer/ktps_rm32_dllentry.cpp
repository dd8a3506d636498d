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

// DllMain, DllGetClassObject (the class above only) and DllCanUnloadNow.
LUMENO_COM_SERVER_EXPORTS(RenderServer)
