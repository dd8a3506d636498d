// The UI plug-in as the driver meets it: psuiplug.so loaded from the driver directory, its class
// factory, the OEM UI object's answers, and the printer events on a printer of the test's store.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cstring>
#include <string>

#include "processrun.h"
#include "tempdir.h"
#include "platform/errors.h"
#include "platform/module.h"
#include "platform/oemuiplugin.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/wstring.h"

namespace {

// A class id other than CLSID_OEMUI, used only to show that the factory refuses it.
constexpr CLSID kOtherClass = {0x6D6ABF26, 0x9F38, 0x11D1, {0x88, 0x2A, 0x00, 0xC0, 0x4F, 0xB9, 0x61, 0xEC}};

// Loads psuiplug.so from the driver directory and resolves both exports once per test. object_
// holds the reference made by Create. TearDown releases it before the module is freed, so tests
// never release it themselves.
class PluginTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        testsupport::IsolatedTest::SetUp();
        module_ = LoadLibraryW(platform::Widen(testsupport::DriverDir() + "psuiplug.so").c_str());
        ASSERT_NE(module_, nullptr);
        getClass_ = GetProcAddressAs<PFN_DllGetClassObject>(module_, "DllGetClassObject");
        canUnload_ = GetProcAddressAs<HRESULT (*)()>(module_, "DllCanUnloadNow");
        ASSERT_NE(getClass_, nullptr);
        ASSERT_NE(canUnload_, nullptr);
    }
    void TearDown() override
    {
        if (object_) object_->Release();
        if (module_) FreeLibrary(module_);
        testsupport::IsolatedTest::TearDown();
    }
    // The OEM UI object asked for the given interface.
    IPrintOemUI* Create(REFIID riid)
    {
        IClassFactory* factory = nullptr;
        EXPECT_EQ(getClass_(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        // Returns null when no factory is had, so the caller's ASSERT_NE stops the test.
        if (!factory) return nullptr;
        EXPECT_EQ(factory->CreateInstance(nullptr, riid, reinterpret_cast<void**>(&object_)), S_OK);
        // The factory is released at once; the created object keeps its own reference.
        factory->Release();
        return object_;
    }
    // Adds a printer through lumeno and opens it.
    HANDLE AddPrinter(const std::string& name, const std::string& port)
    {
        const auto r = testsupport::RunLumeno({"printer", "add", name, "--model", "Lumeno 4100DN", "--port", port});
        EXPECT_EQ(r.status, 0) << r.err;
        std::u16string wide = platform::Widen(name);
        HANDLE h = nullptr;
        EXPECT_TRUE(OpenPrinterW(wide.data(), &h, nullptr));
        return h;
    }
    DWORD Dword(HANDLE h, const char16_t* name)
    {
        // The return code is ignored and value starts as 0xFFFFFFFF. A missing value therefore
        // reads as 0xFFFFFFFF, which the tests treat as absent.
        DWORD value = 0xFFFFFFFF, type = 0, needed = 0;
        GetPrinterDataW(h, name, &type, reinterpret_cast<BYTE*>(&value), sizeof value, &needed);
        return value;
    }

    HMODULE module_ = nullptr;
    PFN_DllGetClassObject getClass_ = nullptr;
    HRESULT (*canUnload_)() = nullptr;
    IPrintOemUI* object_ = nullptr;
};

TEST_F(PluginTest, ClassFactoryServesOnlyTheUiClass)
{
    // Non-null beforehand, so the check below shows that the refused call itself clears the out
    // pointer.
    void* p = reinterpret_cast<void*>(1);
    EXPECT_EQ(getClass_(kOtherClass, IID_IClassFactory, &p), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(p, nullptr);
    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClass_(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // Any outer object is refused; the factory itself stands in for one.
    void* object = nullptr;
    EXPECT_EQ(factory->CreateInstance(factory, IID_IPrintOemUI, &object), CLASS_E_NOAGGREGATION);
    // The factory hands out OEM UI interfaces, not IClassFactory. The out pointer stays null.
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // A locked server stays loaded; objects alive do not count.
    EXPECT_EQ(canUnload_(), S_OK);
    // One lock turns the answer to S_FALSE; unlocking brings it back to S_OK.
    factory->LockServer(TRUE);
    EXPECT_EQ(canUnload_(), S_FALSE);
    factory->LockServer(FALSE);
    EXPECT_EQ(canUnload_(), S_OK);
    factory->Release();
}

TEST_F(PluginTest, GetInfoAnswersOneDwordPerMode)
{
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    struct Case {
        DWORD mode;
        DWORD size;
        bool buffer;
        HRESULT hr;
        DWORD needed;
        DWORD error;
        DWORD value;
    };
    // Each row gives a mode, the buffer size, whether a buffer is passed, the result, the reported
    // size, the last error and the value. Every valid mode needs 4 bytes, so a 3-byte or missing
    // buffer fails but still reports 4. Mode 4 is unknown and reports 0 with
    // ERROR_INVALID_PARAMETER.
    const Case cases[] = {
        {OEMGI_GETSIGNATURE, 4, true, S_OK, 4, 0, 0x46424644},
        {OEMGI_GETINTERFACEVERSION, 4, true, S_OK, 4, 0, 0x00010000},
        {OEMGI_GETVERSION, 4, true, S_OK, 4, 0, 0x30343030},
        {OEMGI_GETINTERFACEVERSION, 3, true, E_FAIL, 4, ERROR_INSUFFICIENT_BUFFER, 0},
        {OEMGI_GETSIGNATURE, 4, false, E_FAIL, 4, ERROR_INSUFFICIENT_BUFFER, 0},
        {4, 4, true, E_FAIL, 0, ERROR_INVALID_PARAMETER, 0},
    };
    for (const Case& c : cases) {
        // needed starts at 99, so every row proves the call wrote it, failures included.
        DWORD buffer = 0, needed = 99;
        SetLastError(0);
        EXPECT_EQ(ui->GetInfo(c.mode, c.buffer ? &buffer : nullptr, c.size, &needed), c.hr) << c.mode << "/" << c.size;
        EXPECT_EQ(needed, c.needed) << c.mode << "/" << c.size;
        if (c.hr == S_OK) EXPECT_EQ(buffer, c.value) << c.mode;
        else EXPECT_EQ(GetLastError(), c.error) << c.mode << "/" << c.size;
    }
}

TEST_F(PluginTest, GetInfoRefusesABufferItCannotWrite)
{
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    // A read-only anonymous page: the right size and readable, but not writable. Unlike the 3-byte
    // case, the plug-in reports 0 needed bytes and ERROR_INVALID_PARAMETER.
    void* page = mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    DWORD needed = 99;
    SetLastError(0);
    EXPECT_EQ(ui->GetInfo(OEMGI_GETSIGNATURE, page, 4, &needed), E_FAIL);
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    munmap(page, 4096);
}

TEST_F(PluginTest, DeviceCapabilitiesLeavesAllButMediaReadyToTheDriver)
{
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    DWORD result = 1234;
    // DC_MEDIAREADY is E_NOTIMPL. For DC_PAPERS the call succeeds without writing result, which
    // keeps 1234.
    EXPECT_EQ(ui->DeviceCapabilities(nullptr, nullptr, nullptr, DC_MEDIAREADY, nullptr, nullptr, nullptr, 0, &result), E_NOTIMPL);
    EXPECT_EQ(ui->DeviceCapabilities(nullptr, nullptr, nullptr, DC_PAPERS, nullptr, nullptr, nullptr, 0, &result), S_OK);
    EXPECT_EQ(result, 1234u);
}

TEST_F(PluginTest, SheetsNeedTheSecondInterface)
{
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    PROPSHEETUI_INFO info{};
    EXPECT_EQ(ui->DocumentPropertySheets(&info, 0), E_NOTIMPL);
    EXPECT_EQ(ui->DevicePropertySheets(&info, 0), E_NOTIMPL);
    IPrintOemUI2* ui2 = nullptr;
    // The same object answers for IPrintOemUI2. The reference from QueryInterface is its own and
    // is released below, apart from object_.
    ASSERT_EQ(ui->QueryInterface(IID_IPrintOemUI2, reinterpret_cast<void**>(&ui2)), S_OK);
    // Hiding the standard UI is accepted only for the document sheet.
    EXPECT_EQ(ui2->HideStandardUI(OEMCUIP_DOCPROP), S_OK);
    EXPECT_EQ(ui2->HideStandardUI(OEMCUIP_PRNPROP), E_NOTIMPL);
    ui2->Release();
}

TEST_F(PluginTest, PrinterInitialisationStoresTheCapabilities)
{
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    HANDLE h = AddPrinter("P", "USB001");
    ASSERT_NE(h, nullptr);
    // What the plug-in stores itself: cleared first, so the event has to write it again.
    const char16_t* values[] = {u"OEMSupportJCL", u"OEMSupportBrantel", u"OEMSupportSecurePrint", u"Protocol"};
    std::u16string printer = u"P";
    // A second handle with PRINTER_ALL_ACCESS does the deletions; h stays in use for the reads.
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE hAdmin = nullptr;
    ASSERT_TRUE(OpenPrinterW(printer.data(), &hAdmin, &access));
    for (const char16_t* value : values) DeletePrinterDataW(hAdmin, value);
    ClosePrinter(hAdmin);
    // Proves each value is gone before the event, so any value found later was written by the
    // event.
    for (const char16_t* value : values) ASSERT_EQ(Dword(h, value), 0xFFFFFFFFu) << platform::Narrow(value);
    std::u16string name = u"P";
    EXPECT_EQ(ui->PrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0), S_OK);
    for (const char16_t* value : {u"OEMSupportJCL", u"OEMSupportBrantel", u"OEMSupportSecurePrint"})
        EXPECT_NE(Dword(h, value), 0xFFFFFFFFu) << platform::Narrow(value);
    // The 4100DN's capabilities have no port check: no protocol is stored.
    EXPECT_EQ(Dword(h, u"Protocol"), 0xFFFFFFFFu);
    ClosePrinter(h);
    std::u16string missing = u"No such printer";
    // An unknown printer name fails the initialisation with E_FAIL.
    EXPECT_EQ(ui->PrinterEvent(missing.data(), PRINTER_EVENT_INITIALIZE, 0, 0), E_FAIL);
}

// The per-user store: a printer's own key goes with the printer; keys of printers that are gone
// go at the next installation when they are marked removable.
TEST_F(PluginTest, PrinterKeysOfThePerUserStoreFollowThePrinters)
{
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    HANDLE h = AddPrinter("P", "FILE:");
    ASSERT_NE(h, nullptr);
    WCHAR id[64] = {};
    DWORD type = 0, needed = 0;
    // 64 characters of room, but the size given leaves the last one out. The zero-filled buffer
    // therefore always ends in a terminator.
    ASSERT_EQ(GetPrinterDataW(h, u"OEMPrinterID", &type, reinterpret_cast<BYTE*>(id), sizeof id - 2, &needed), ERROR_SUCCESS);
    ClosePrinter(h);
    const std::u16string root = u"Software\\Tavoro\\Lumeno 4100\\PostScript Printer Driver\\PrinterDriverData\\";
    struct Key {
        std::u16string name;
        DWORD mark;
    };
    // The printer's own key plus two keys no printer owns. The key's default value holds the mark,
    // 0x40 or 0.
    const Key keys[] = {{id, 0x40}, {u"{00000000-0000-0000-0000-000000000001}", 0x40}, {u"{00000000-0000-0000-0000-000000000002}", 0}};
    for (const Key& k : keys) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, (root + k.name).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The empty name writes the key's default value, a 4-byte DWORD.
        RegSetValueExW(key, u"", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&k.mark), 4);
        RegCloseKey(key);
    }
    auto exists = [&](const std::u16string& name) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, (root + name).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
        RegCloseKey(key);
        return true;
    };
    std::u16string name = u"P";
    ASSERT_EQ(ui->PrinterEvent(name.data(), PRINTER_EVENT_INITIALIZE, 0, 0), S_OK);
    EXPECT_TRUE(exists(keys[0].name));   // its printer is installed
    EXPECT_FALSE(exists(keys[1].name));  // orphaned and removable
    EXPECT_TRUE(exists(keys[2].name));   // orphaned, but not marked
    // Deleting the printer through lumeno also removes its per-user key.
    ASSERT_EQ(testsupport::RunLumeno({"printer", "delete", "P"}).status, 0);
    EXPECT_FALSE(exists(keys[0].name));
}

// What the printer initialisation writes: the capability values always, the user-entry path
// and the network values only on a first installation.
const char16_t* const kCapabilityValues[] = {u"OEMSupportJCL", u"OEMSupportBrantel", u"OEMSupportSecurePrint"};
const char16_t* const kFirstInstallValues[] = {u"UserEntrySubPath", u"OEMCommunityName", u"OEMNetAddress"};

// Any result other than ERROR_SUCCESS reads as absent, so the 512-byte buffer must be large enough
// for the value.
bool HasValue(HANDLE h, const char16_t* name)
{
    DWORD type = 0, needed = 0;
    BYTE data[512];
    return GetPrinterDataW(h, name, &type, data, sizeof data, &needed) == ERROR_SUCCESS;
}

// Clears what the initialisation writes, so each event has to write it again.
void ClearInitialisation(const char16_t* printer)
{
    // Copied because OpenPrinterW takes a non-const name.
    std::u16string name = printer;
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    ASSERT_TRUE(OpenPrinterW(name.data(), &h, &access));
    for (const char16_t* value : kCapabilityValues) DeletePrinterDataW(h, value);
    for (const char16_t* value : kFirstInstallValues) DeletePrinterDataW(h, value);
    // Only the capability values are checked here; the first-install values are deleted but not
    // checked.
    for (const char16_t* value : kCapabilityValues) EXPECT_FALSE(HasValue(h, value)) << platform::Narrow(value);
    ClosePrinter(h);
}

TEST_F(PluginTest, UpgradePrinterStoresTheCapabilitiesWithoutTheFirstInstallSteps)
{
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    HANDLE h = AddPrinter("P", "FILE:");
    ASSERT_NE(h, nullptr);
    ClearInitialisation(u"P");
    std::u16string name = u"P", oldDirectory = u"/old";
    // The first two fields are the printer name and the old driver directory; "/old" is only a
    // string here.
    DRIVER_UPGRADE_INFO_1W info{name.data(), oldDirectory.data()};
    EXPECT_EQ(ui->UpgradePrinter(1, reinterpret_cast<BYTE*>(&info)), S_OK);
    for (const char16_t* value : kCapabilityValues) EXPECT_TRUE(HasValue(h, value)) << platform::Narrow(value);
    // An upgrade is not a first installation, so the user-entry path and network values stay
    // absent.
    for (const char16_t* value : kFirstInstallValues) EXPECT_FALSE(HasValue(h, value)) << platform::Narrow(value);
    ClosePrinter(h);

    std::u16string missing = u"No such printer";
    DRIVER_UPGRADE_INFO_1W gone{missing.data(), oldDirectory.data()};
    EXPECT_EQ(ui->UpgradePrinter(1, reinterpret_cast<BYTE*>(&gone)), E_FAIL);
    // Both an unknown printer and a missing record fail.
    EXPECT_EQ(ui->UpgradePrinter(1, nullptr), E_FAIL);
}

TEST_F(PluginTest, DriverEventInitialisesOnlyForAVersion3Record)
{
    struct Case {
        DWORD event;
        DWORD level;
        DWORD version;
        const char16_t* printer;
        bool initialises;
    };
    // Only an INITIALIZE event with a level-3 record of version 3 naming an installed printer
    // writes both groups. Every row still returns S_OK.
    const Case cases[] = {
        {DRIVER_EVENT_INITIALIZE, 3, 3, u"P", true},
        {DRIVER_EVENT_INITIALIZE, 3, 2, u"P", false},
        {DRIVER_EVENT_INITIALIZE, 2, 3, u"P", false},
        {DRIVER_EVENT_DELETE, 3, 3, u"P", false},
        {DRIVER_EVENT_INITIALIZE, 3, 3, u"No such printer", false},  // nothing to initialise, still S_OK
    };
    IPrintOemUI* ui = Create(IID_IPrintOemUI);
    ASSERT_NE(ui, nullptr);
    HANDLE h = AddPrinter("P", "FILE:");
    ASSERT_NE(h, nullptr);
    for (const Case& c : cases) {
        // Cleared before each row, so a row never sees values an earlier row wrote.
        ClearInitialisation(u"P");
        std::u16string printer = c.printer;
        DRIVER_INFO_3W info{};
        info.cVersion = c.version;
        info.pName = printer.data();
        EXPECT_EQ(ui->DriverEvent(c.event, c.level, reinterpret_cast<BYTE*>(&info), 0), S_OK) << c.event << "/" << c.level;
        for (const char16_t* value : kCapabilityValues) EXPECT_EQ(HasValue(h, value), c.initialises) << c.event << "/" << c.level << "/" << c.version;
        for (const char16_t* value : kFirstInstallValues) EXPECT_EQ(HasValue(h, value), c.initialises) << c.event << "/" << c.level << "/" << c.version;
    }
    // A missing record is accepted too and changes nothing the test checks.
    EXPECT_EQ(ui->DriverEvent(DRIVER_EVENT_INITIALIZE, 3, nullptr, 0), S_OK);
    ClosePrinter(h);
}

}  // namespace
