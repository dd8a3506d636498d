/*
 * Reads, creates and parses the printer's OEMPrinterID value. EnsurePrinterId stores a fresh
 * version-4 GUID string only when none can be read, and GetPrinterIdGuid ensures it, reads it back
 * and parses it.
 */
#include "ui/printerid.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "platform/spooler.h"
#include "platform/wstring.h"

namespace {

constexpr DWORD kIdChars = 64;

// A new random (version 4) GUID; false when no randomness can be read.
bool NewGuid(GUID* pGuid)
{
    const int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A short read counts as failure, so a partly filled GUID is never used.
    const bool bRead = read(fd, pGuid, sizeof *pGuid) == static_cast<ssize_t>(sizeof *pGuid);
    close(fd);
    if (!bRead) return false;
    // Sets the version and variant bits. Data3's top nibble becomes 4, so 0xA1B2 becomes 0x41B2;
    // the top two bits of Data4[0] become 10, so 0xFF becomes 0xBF.
    pGuid->Data3 = static_cast<uint16_t>((pGuid->Data3 & 0x0FFF) | 0x4000);
    pGuid->Data4[0] = static_cast<uint8_t>((pGuid->Data4[0] & 0x3F) | 0x80);
    return true;
}

}  // namespace

bool ReadPrinterId(HANDLE hPrinter, std::u16string* pId)
{
    // The array is zero-filled, and the read below is one WCHAR short of its size, so the text
    // always ends in a terminator.
    WCHAR szId[kIdChars] = {};
    DWORD dwType = 0, cbNeeded = 0;
    // An empty stored string counts as absent, so EnsurePrinterId replaces a blank value.
    if (GetPrinterDataW(hPrinter, u"OEMPrinterID", &dwType, reinterpret_cast<BYTE*>(szId), sizeof szId - sizeof(WCHAR),
                        &cbNeeded) != ERROR_SUCCESS || !szId[0])
        return false;
    *pId = szId;
    return true;
}

bool EnsurePrinterId(HANDLE hPrinter)
{
    std::u16string id;
    // An existing identifier is kept, never regenerated.
    if (ReadPrinterId(hPrinter, &id)) return true;
    GUID guid{};
    if (!NewGuid(&guid)) return false;
    char text[39];
    GuidToString(guid, text);
    const std::u16string wide = platform::Widen(text);
    // The byte count includes the terminating zero.
    return SetPrinterDataW(hPrinter, u"OEMPrinterID", REG_SZ, reinterpret_cast<const BYTE*>(wide.c_str()),
                           static_cast<DWORD>((wide.size() + 1) * sizeof(char16_t))) == ERROR_SUCCESS;
}

bool GetPrinterIdGuid(HANDLE hPrinter, GUID* pGuid)
{
    std::u16string id;
    // The value is read back, so the GUID comes from what is actually stored.
    if (!EnsurePrinterId(hPrinter) || !ReadPrinterId(hPrinter, &id)) return false;
    return GuidFromString(platform::Narrow(id).c_str(), pGuid);
}
