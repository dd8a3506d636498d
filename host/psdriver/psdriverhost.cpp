/*
 * The host's own DDI entries do nothing and report success. Host carries one job's output: Put
 * gathers text in out, Drain sends it through Emit, and Emit writes it through the plug-in's
 * WritePrinter when oem2 is held, else straight to the spooler. Inject drains first, so whatever
 * the plug-in writes lands after the pending text. writeFailed is never cleared, so once any write
 * fails, every later Emit reports failure.
 */
#include "psdriverhost.h"

#include <cstring>

#include "platform/spooler.h"
#include "platform/spooljob.h"

namespace psdriver {

namespace {

constexpr size_t kChunk = 256 * 1024;
constexpr size_t kDirectPiece = 32 * 1024;  // a piece this large is passed on without a copy

}  // namespace

BOOL HostStartDoc(SURFOBJ*, LPWSTR, DWORD) { return TRUE; }
BOOL HostEndDoc(SURFOBJ*, ULONG) { return TRUE; }
BOOL HostSendPage(SURFOBJ*) { return TRUE; }
ULONG HostEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID) { return 0; }

Host::~Host()
{
    // This comes before oem is released, because DisableDevice calls through oem.
    DisableDevice();
    if (oem2) oem2->Release();
    if (oem) oem->Release();
    if (hPlugin) FreeLibrary(hPlugin);
    if (ppd) ppdClose(ppd);
    if (hPrinter) ClosePrinter(hPrinter);
}

void Host::DisableDevice()
{
    if (devobj.pdevOEM) oem->DisablePDEV(&devobj);
    devobj.pdevOEM = nullptr;
    if (driverEnabled) oem->DisableDriver();
    driverEnabled = false;
}

bool Host::Emit(const void* data, DWORD cb)
{
    if (!cb) return true;
    // Counts injection brackets only while Inject runs, for a piece that starts with the 24-byte
    // begin marker.
    if (inCommand && cb >= 24 && std::memcmp(data, "%-OEMPluginInsertBegin\r\n", 24) == 0) ++result->fragments;
    DWORD written = 0;
    if (oem2) {
        // A short write counts as a failure too.
        if (FAILED(oem2->WritePrinter(&devobj, const_cast<void*>(data), cb, &written)) || written != cb) writeFailed = true;
    } else if (!::WritePrinter(hPrinter, const_cast<void*>(data), cb, &written)) {
        writeFailed = true;
    }
    return !writeFailed;
}

void Host::Put(std::string_view s)
{
    // A page's drawing goes on after what is pending, as it lies in the reader's buffer.
    if (s.size() >= kDirectPiece) {
        // Pending text goes first to keep the order. For example, a 40 KB piece is sent at once
        // after the drain, while a 1 KB piece waits in out until 256 KB have gathered.
        Drain();
        Emit(s.data(), static_cast<DWORD>(s.size()));
        return;
    }
    out += s;
    if (out.size() >= kChunk) Drain();
}

void Host::Drain()
{
    if (!out.empty()) Emit(out.data(), static_cast<DWORD>(out.size()));
    out.clear();
}

void Host::Inject(DWORD index)
{
    Drain();
    DWORD dwResult = 0;
    inCommand = true;
    // A failed command is only counted, and the job goes on.
    if (FAILED(oem->Command(&devobj, index, nullptr, 0, &dwResult))) ++failedCommands;
    inCommand = false;
}

}  // namespace psdriver
