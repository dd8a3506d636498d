// The driver host's state for one job: the printer, its PPD and print core, the rendering
// plug-in, the job's DEVMODE and the driver's pending output.
#pragma once

#include <cups/ppd.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/devmode.h"
#include "platform/oemps.h"
#include "platform/win32.h"
#include "ppdcore.h"
#include "psdriver.h"

namespace psdriver {

constexpr DWORD kHostExtraSignature = 0x4C4D4E48;  // "HNML"
constexpr DWORD kHostExtraSize = 2048;

// The host's own block in the DEVMODE's driver-extra area: its options and the chosen PPD
// options as "key=value" lines.
struct HostExtra {
    DWORD dwSignature;
    DWORD dwSize;
    char szOptions[kHostExtraSize - 8];
};
static_assert(sizeof(HostExtra) == kHostExtraSize);

// The driver's own DDI entries, standing in where the plug-in hooks none.
BOOL HostStartDoc(SURFOBJ*, LPWSTR, DWORD);
BOOL HostEndDoc(SURFOBJ*, ULONG);
BOOL HostSendPage(SURFOBJ*);
ULONG HostEscape(SURFOBJ*, ULONG, ULONG, PVOID, ULONG, PVOID);

// One job's driver host; it releases what it took when it goes.
struct Host {
    PrintResult* result = nullptr;
    HANDLE hPrinter = nullptr;
    ppd_file_t* ppd = nullptr;
    std::unique_ptr<PpdCore> core;
    HMODULE hPlugin = nullptr;
    IPrintOemPS* oem = nullptr;
    IPrintOemPS2* oem2 = nullptr;
    std::vector<BYTE> devmode;
    DEVOBJ devobj{};
    SURFOBJ surf{};
    PFN_DrvStartDoc startDoc = nullptr;
    PFN_DrvEndDoc endDoc = nullptr;
    PFN_DrvSendPage sendPage = nullptr;
    PFN_DrvEscape escape = nullptr;
    std::string out;  // the driver's pending output
    bool driverEnabled = false;  // EnableDriver succeeded; the PDEV is enabled when devobj.pdevOEM is set
    bool inCommand = false;
    bool writeFailed = false;
    int failedCommands = 0;  // injection points the plug-in answered with a failure
    bool setupPaperMarked = false;  // the PPD's paper marks are the setup's, as the last page left them
    std::function<void(int, unsigned long long)> progress;

    // Disables the device, releases the plug-in, the PPD and the printer, whichever were taken.
    ~Host();
    // Disables the plug-in's PDEV and driver, when enabled; once.
    void DisableDevice();

    DEVMODEW* Public() { return reinterpret_cast<DEVMODEW*>(devmode.data()); }
    HostExtra* Extra() { return reinterpret_cast<HostExtra*>(devmode.data() + DEVMODE_PUBLIC_SIZE); }
    OEMPrivateDevmode* Private() { return reinterpret_cast<OEMPrivateDevmode*>(devmode.data() + DEVMODE_PUBLIC_SIZE + kHostExtraSize); }

    // Bytes of the driver's stream: through the plug-in's WritePrinter when it asked for it.
    bool Emit(const void* data, DWORD cb);
    // Driver text, gathered into chunks; a large piece goes on without a copy.
    void Put(std::string_view s);
    // Sends what is pending.
    void Drain();
    // Lets the plug-in write at an injection point, after what is pending.
    void Inject(DWORD index);
};

}  // namespace psdriver
