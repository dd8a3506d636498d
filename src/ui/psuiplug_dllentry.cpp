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

// DllMain, DllGetClassObject (the class above only) and DllCanUnloadNow.
LUMENO_COM_SERVER_EXPORTS(UiServer)
