// The PostScript driver's side of one property sheet: the printer, its PPD with the current
// settings, the print core and the core-UI interface over them (one option store), and the
// sheet's DEVMODE (public part with the plug-in's private record behind it).
#pragma once

#include <cups/ppd.h>

#include <memory>
#include <string>
#include <vector>

#include "common/devmode.h"
#include "ppdcore.h"
#include "ppdcoreui.h"

namespace psdriver {

class UiSession {
public:
    // Opens an installed printer with the PPD's and the driver's defaults and a default
    // DEVMODE; null with *error on failure.
    static std::unique_ptr<UiSession> Open(const std::string& printer, std::string* error);
    ~UiSession();
    UiSession(const UiSession&) = delete;
    UiSession& operator=(const UiSession&) = delete;

    HANDLE Printer() const { return m_hPrinter; }
    ppd_file_t* Ppd() const { return m_ppd; }
    PpdCore& Core() { return *m_core; }
    IPrintCoreUI2* CoreUI() { return m_coreUI.get(); }
    // The same interface as the driver itself sees it (to hand it the driver's tree items).
    PpdCoreUI& DriverUI() { return *m_coreUI; }
    DEVMODEW* Public() { return reinterpret_cast<DEVMODEW*>(m_devmode.data()); }
    OEMPrivateDevmode* Private() { return GetPrivateDevmode(Public()); }

private:
    UiSession() = default;

    HANDLE m_hPrinter = nullptr;
    ppd_file_t* m_ppd = nullptr;
    std::unique_ptr<PpdCore> m_core;
    std::unique_ptr<PpdCoreUI> m_coreUI;
    std::vector<BYTE> m_devmode;
};

}  // namespace psdriver
