// Module-wide state of the UI plug-in's COM server.
#pragma once

#include "platform/win32.h"

// The server lock count: LockServer changes it, DllCanUnloadNow reads it.
extern volatile LONG g_cUiServerLocks;

// The plug-in's own string resources.
// String 2 (IDS_MODEL_LIBRARY_NAME) names the model library and, with ".chm", the help file.
constexpr UINT IDS_UI_MODULE_NAME = 5;  // the module name the spooler loads for the UI
