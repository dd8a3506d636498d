// A module that carries the resources of the window-system benchmark.
#include "platform/win32.h"

LUMENO_EXPORT BOOL DllMain(HINSTANCE, DWORD, LPVOID) { return TRUE; }
