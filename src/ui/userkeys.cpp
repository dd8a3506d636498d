/*
 * Deletes printers' keys under the current user's driver root. RemoveUserKey deletes the tree
 * named by one printer's id. RemoveOrphanedUserKeys lists the root's sub-keys, collects the ids of
 * all local printers it can open, and deletes each sub-key whose name is not among them and whose
 * default value carries bit 0x40. The root path is the driver key string from the module's
 * resources followed by "PrinterDriverData".
 */
#include "ui/userkeys.h"

#include <set>
#include <string>
#include <vector>

#include "common/coremain.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "ui/printerid.h"

namespace {

// The mark of a key that the plug-in may remove once its printer is gone.
constexpr DWORD kRemovableKey = 0x40;
// A longer sub-key name makes RegEnumKeyExW fail, which ends SubKeys' listing at that key.
constexpr DWORD kKeyNameChars = 260;

// HKCU path of the printers' keys: the driver key + "PrinterDriverData".
std::u16string UserKeysRoot()
{
    WCHAR szKey[MAX_PATH] = {};
    // The resource string is joined directly to "PrinterDriverData", so any separator must already
    // be part of it.
    LoadStringW(g_Core.hInstance, IDS_DRIVER_REGISTRY_KEY, szKey, MAX_PATH);
    return std::u16string(szKey) + u"PrinterDriverData";
}

// The identifiers of every installed printer.
std::set<std::u16string> InstalledPrinterIds()
{
    std::set<std::u16string> ids;
    DWORD cb = 0, count = 0;
    // The first call, with no buffer, only asks for the size; when cb stays 0 the set is returned
    // empty.
    EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &cb, &count);
    if (!cb) return ids;
    std::vector<BYTE> buf(cb);
    if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buf.data(), cb, &cb, &count)) return ids;
    const auto* pInfo = reinterpret_cast<const PRINTER_INFO_4W*>(buf.data());
    for (DWORD i = 0; i < count; ++i) {
        HANDLE hPrinter = nullptr;
        // A printer that cannot be opened, or has no id, adds nothing, so its key counts as not
        // installed.
        if (!OpenPrinterW(pInfo[i].pPrinterName, &hPrinter, nullptr)) continue;
        std::u16string id;
        if (ReadPrinterId(hPrinter, &id)) ids.insert(id);
        ClosePrinter(hPrinter);
    }
    return ids;
}

// The names of the sub-keys of an open key.
std::vector<std::u16string> SubKeys(HKEY hKey)
{
    std::vector<std::u16string> names;
    for (DWORD i = 0;; ++i) {
        WCHAR szName[kKeyNameChars] = {};
        // Reset each round, because RegEnumKeyExW overwrites cch with the length of the name it
        // returned.
        DWORD cch = kKeyNameChars;
        if (RegEnumKeyExW(hKey, i, szName, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        names.emplace_back(szName);
    }
    return names;
}

// Whether a printer key's default value carries the removable mark.
bool MarkedRemovable(HKEY hRoot, const std::u16string& name)
{
    HKEY hKey = nullptr;
    if (RegOpenKeyExW(hRoot, name.c_str(), 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
    DWORD dwValue = 0, dwType = 0, cb = sizeof dwValue;
    // Only a REG_DWORD default value counts; a missing value or any other type means not
    // removable.
    const bool bRead = RegQueryValueExW(hKey, u"", nullptr, &dwType, reinterpret_cast<BYTE*>(&dwValue), &cb) ==
                       ERROR_SUCCESS && dwType == REG_DWORD;
    RegCloseKey(hKey);
    return bRead && (dwValue & kRemovableKey);
}

}  // namespace

bool RemoveUserKey(HANDLE hPrinter)
{
    std::u16string id;
    // A printer without an id has no key, so there is nothing to remove.
    if (!ReadPrinterId(hPrinter, &id)) return true;
    const std::u16string path = UserKeysRoot() + u"\\" + id;
    const LSTATUS status = RegDeleteTreeW(HKEY_CURRENT_USER, path.c_str());
    // ERROR_FILE_NOT_FOUND counts as success, because no key is left either way.
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

void RemoveOrphanedUserKeys()
{
    HKEY hRoot = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, UserKeysRoot().c_str(), 0, KEY_ALL_ACCESS, &hRoot) != ERROR_SUCCESS) return;
    // All names are listed before any deletion, so removing trees inside the loop does not shift
    // the enumeration indexes.
    const std::set<std::u16string> installed = InstalledPrinterIds();
    for (const std::u16string& name : SubKeys(hRoot))
        if (!installed.count(name) && MarkedRemovable(hRoot, name)) RegDeleteTreeW(hRoot, name.c_str());
    RegCloseKey(hRoot);
}
