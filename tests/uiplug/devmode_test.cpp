// The plug-in's DevMode requests on a printer of the test's store: the start values of a
// default record, and the paper size of the first merge, once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "processrun.h"
#include "tempdir.h"
#include "common/devmode.h"
#include "platform/module.h"
#include "platform/oemuiplugin.h"
#include "platform/spooler.h"
#include "platform/wstring.h"

namespace {

// Each test adds printer "P" through lumeno in the isolated store, opens it, loads the plug-in,
// and gets IPrintOemUI2 through its class factory. It then prepares a zeroed DEVMODE buffer for
// Request to pass in.
class DevModeTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        testsupport::IsolatedTest::SetUp();
        const auto r = testsupport::RunLumeno({"printer", "add", "P", "--model", "Lumeno 4100DN"});
        ASSERT_EQ(r.status, 0) << r.err;
        std::u16string name = u"P";
        ASSERT_TRUE(OpenPrinterW(name.data(), &printer_, nullptr));
        module_ = LoadLibraryW(platform::Widen(testsupport::DriverDir() + "psuiplug.so").c_str());
        ASSERT_NE(module_, nullptr);
        auto getClass = GetProcAddressAs<PFN_DllGetClassObject>(module_, "DllGetClassObject");
        IClassFactory* factory = nullptr;
        ASSERT_EQ(getClass(CLSID_OEMUI, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
        ASSERT_EQ(factory->CreateInstance(nullptr, IID_IPrintOemUI2, reinterpret_cast<void**>(&ui_)), S_OK);
        factory->Release();
        // Layout: the public DEVMODE takes DEVMODE_PUBLIC_SIZE bytes and the private part follows
        // directly. dmSize and dmDriverExtra describe that split, so the plug-in finds its own
        // part.
        devmode_.assign(DEVMODE_PUBLIC_SIZE + OEM_PRIVATE_DEVMODE_SIZE, 0);
        Public()->dmSize = DEVMODE_PUBLIC_SIZE;
        Public()->dmDriverExtra = OEM_PRIVATE_DEVMODE_SIZE;
    }
    void TearDown() override
    {
        // Released in reverse order of setup. The object goes before FreeLibrary because its code
        // lives in the module.
        if (ui_) ui_->Release();
        if (module_) FreeLibrary(module_);
        if (printer_) ClosePrinter(printer_);
        testsupport::IsolatedTest::TearDown();
    }
    DEVMODEW* Public() { return reinterpret_cast<DEVMODEW*>(devmode_.data()); }
    OEMPrivateDevmode* Private() { return reinterpret_cast<OEMPrivateDevmode*>(devmode_.data() + DEVMODE_PUBLIC_SIZE); }
    // The output is always devmode_. Without in, the public input is that same buffer and the
    // private input is null, as a default request needs. With in, both input halves come from the
    // copy, which has the same layout.
    HRESULT Request(DWORD mode, std::vector<BYTE>* in = nullptr)
    {
        OEMDMPARAM p{};
        p.cbSize = sizeof p;
        p.hPrinter = printer_;
        p.pPublicDMOut = Public();
        p.pOEMDMOut = Private();
        p.pPublicDMIn = in ? reinterpret_cast<DEVMODEW*>(in->data()) : Public();
        p.pOEMDMIn = in ? in->data() + DEVMODE_PUBLIC_SIZE : nullptr;
        p.cbBufSize = OEM_PRIVATE_DEVMODE_SIZE;
        return ui_->DevMode(mode, &p);
    }
    DWORD Flag(const char* keyword)
    {
        DWORD value = 0;
        // A keyword that cannot be read is recorded as a failure, and Flag returns 0.
        EXPECT_TRUE(GetDmKeyword(Private(), keyword, nullptr, &value, sizeof value)) << keyword;
        return value;
    }

    HANDLE printer_ = nullptr;
    HMODULE module_ = nullptr;
    IPrintOemUI2* ui_ = nullptr;
    std::vector<BYTE> devmode_;
};

TEST_F(DevModeTest, DefaultCarriesTheModelAndThePrinter)
{
    ASSERT_EQ(Request(OEMDM_DEFAULT), S_OK);
    EXPECT_EQ(Private()->wModelId, 8784);
    GUID none{};
    // Compared with an all-zero GUID, so any id the plug-in filled in passes.
    EXPECT_NE(std::memcmp(Private()->PrinterId, &none, sizeof none), 0);
    char docName[16] = {};
    ASSERT_TRUE(GetDmKeyword(Private(), "$SpecifyDocName", nullptr, docName, sizeof docName));
    EXPECT_STREQ(docName, "Auto");  // the 4100DN's secure printing names documents itself
    EXPECT_EQ(Flag("$IntUserSize"), 0u);
    // A mode number the plug-in does not handle is refused with E_FAIL.
    EXPECT_EQ(Request(7), E_FAIL);
}

TEST_F(DevModeTest, FirstMergeTakesTheLocalePaperSizeOnce)
{
    // The C locale names neither a paper size nor a country: A4.
    setenv("LC_ALL", "C", 1);
    ASSERT_EQ(Request(OEMDM_DEFAULT), S_OK);
    // The copy includes the private part, so the merge input carries the flags of the default
    // record.
    std::vector<BYTE> saved = devmode_;
    Public()->dmPaperSize = DMPAPER_LETTER;
    ASSERT_EQ(Request(OEMDM_MERGE, &saved), S_OK);
    // On the first merge, Letter in the output is replaced by the locale's size, and the private
    // part is marked as merged.
    EXPECT_EQ(Public()->dmPaperSize, DMPAPER_A4);
    EXPECT_NE(Flag("$FirstMergeDone"), 0u);
    // A DEVMODE merged once keeps the paper size it has.
    saved = devmode_;
    Public()->dmPaperSize = DMPAPER_LETTER;
    ASSERT_EQ(Request(OEMDM_MERGE, &saved), S_OK);
    // Now the input copy carries $FirstMergeDone, so Letter survives the second merge.
    EXPECT_EQ(Public()->dmPaperSize, DMPAPER_LETTER);
}

}  // namespace
