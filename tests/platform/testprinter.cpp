#include "testprinter.h"

#include "platform/wstring.h"

namespace testsupport {

// The driver record every test printer shares; only its name is required.
HANDLE AddTestPrinter(const std::string& name, const std::string& port)
{
    std::u16string wname = platform::Widen(name), wport = platform::Widen(port), driver = u"Lumeno 4100DN PS";
    std::u16string comment = u"second floor", location = u"room 12";
    PRINTER_INFO_2W info{};
    info.pPrinterName = wname.data();
    info.pPortName = wport.data();
    info.pDriverName = driver.data();
    info.pComment = comment.data();
    info.pLocation = location.data();
    DRIVER_INFO_3W drv{};
    drv.pName = driver.data();
    return AddPrinterWithDriverW(&info, &drv);
}

// Null stands for "no text" in spooler structures.
std::string Text(LPCWSTR text) { return platform::Narrow(text); }

}  // namespace testsupport
