// The UI plug-in as the PostScript driver loads it for a sheet: the module from the driver
// directory, its class factory, the IPrintOemUI2 object and the driver's core-UI interface.
#pragma once

#include <string>

#include "platform/oemuiplugin.h"
#include "host/psdriver/uisession.h"

namespace propsheet {

// Loads psuiplug and creates its UI object for the session; false with *error when a step
// fails. Whatever was set (*ppOemUI, *phPlugin) is the caller's to release and free.
bool LoadUiPlugin(psdriver::UiSession& session, HMODULE* phPlugin, IPrintOemUI2** ppOemUI, std::string* error);

// The module of the host's own templates and strings (the program that links this library).
HINSTANCE HostResources();

}  // namespace propsheet
