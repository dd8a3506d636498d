/*
 * Sets up and tears down the module state in g_Core. CoreInitialize records the instance and
 * creates the module lock, then makes a private heap whose maximum is read from the driver key. It
 * also stores the module's directory and file name and reads a debug level. Any failure there runs
 * CoreTerminate and reports FALSE. CoreTerminate frees the model library and then, under the
 * module lock, destroys the private heap before deleting the lock.
 */
#include "common/coremain.h"

#include <clocale>

CoreModuleState g_Core;

namespace {

// The initial heap size is 0x10000 bytes, that is, 64 KiB.
constexpr SIZE_T kInitialHeapSize = 0x10000;

// A value of the driver key; anything but a readable REG_DWORD reads as 0.
DWORD ReadDriverDword(LPCWSTR pszName)
{
    WCHAR szKey[MAX_PATH + 1] = {};
    // The path of the driver key comes from a string resource of this module.
    if (LoadStringW(g_Core.hInstance, IDS_DRIVER_REGISTRY_KEY, szKey, MAX_PATH + 1) <= 0) return 0;
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, szKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return 0;
    DWORD dwType = 0, dwValue = 0, dwSize = sizeof(dwValue);
    const LSTATUS status =
        RegQueryValueExW(hKey, pszName, nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &dwSize);
    RegCloseKey(hKey);
    // A missing key or value, a wrong type or a wrong size all give 0.
    return (status == ERROR_SUCCESS && dwType == REG_DWORD && dwSize == sizeof(dwValue)) ? dwValue : 0;
}

// Keeps the module's own directory, where its resources and the model library lie; false when the
// path is too long.
bool StoreModulePath()
{
    WCHAR szPath[MAX_PATH + 1] = {};
    const DWORD dwLength = GetModuleFileNameW(g_Core.hInstance, szPath, MAX_PATH + 1);
    // A return of MAX_PATH + 1 means the path was cut, so it is refused.
    if (dwLength == 0 || dwLength > MAX_PATH) return false;
    int nSplit = static_cast<int>(dwLength);
    while (nSplit > 0 && szPath[nSplit - 1] != u'/' && szPath[nSplit - 1] != u'\\') --nSplit;
    // A path with no separator, or one ending in a separator, is refused.
    if (nSplit == 0 || nSplit == static_cast<int>(dwLength)) return false;
    lstrcpynW(g_Core.szModuleFile, szPath + nSplit, MAX_PATH + 1);
    // With "C:\d\x.dll", nSplit is 5, so the directory keeps its trailing separator as "C:\d\" and
    // the file is "x.dll".
    lstrcpynW(g_Core.szModuleDir, szPath, nSplit + 1);
    return true;
}

}  // namespace

BOOL CoreInitialize(HINSTANCE hInstance)
{
    g_Core.hInstance = hInstance;
    InitializeCriticalSection(&g_Core.csModule);
    // A MaxHeapSize of 0, including a missing value, gives HeapCreate a maximum of 0, which makes
    // the heap growable.
    g_Core.hHeap = HeapCreate(0, kInitialHeapSize, ReadDriverDword(u"MaxHeapSize"));
    const bool bPathOk = StoreModulePath();
    if (!g_Core.hHeap || !bPathOk) {
        CoreTerminate();
        return FALSE;
    }
    setlocale(LC_CTYPE, "");
    const DWORD dwLevel = ReadDriverDword(u"DebugLevel");
    // Levels outside 1 to 5 turn debug output off as 0.
    g_Core.dwDebugLevel = (dwLevel >= 1 && dwLevel <= 5) ? dwLevel : 0;
    return TRUE;
}

void ReleaseModelLibrary()
{
    if (g_Core.hModelLib) FreeLibrary(g_Core.hModelLib);
    g_Core.hModelLib = nullptr;
    g_Core.pfnOupmFunction = nullptr;
}

void CoreTerminate()
{
    ReleaseModelLibrary();
    if (g_Core.csModule.lock) {
        EnterCriticalSection(&g_Core.csModule);
        // The process heap is never destroyed, only the private one.
        if (g_Core.hHeap && g_Core.hHeap != GetProcessHeap()) HeapDestroy(g_Core.hHeap);
        g_Core.hHeap = nullptr;
        LeaveCriticalSection(&g_Core.csModule);
        DeleteCriticalSection(&g_Core.csModule);
    }
    g_Core.dwDebugLevel = 0;
}
