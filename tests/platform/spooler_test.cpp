// The spooler's printers, printer data and forms over a store of the test's own: the
// measure-then-fill buffer protocol, handles and access rights, names it refuses, and that
// what is written is read back and removed with its printer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/spooler.h"
#include "platform/wstring.h"
#include "tempdir.h"
#include "testprinter.h"

namespace {

using testsupport::AddTestPrinter;
using testsupport::Text;

// Each test works in its own store and starts with printer "P" on port "FILE:", already installed
// and open with all access in printer_.
class SpoolerTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        printer_ = AddTestPrinter("P", "FILE:");
        ASSERT_NE(printer_, nullptr);
    }
    void TearDown() override
    {
        // A test that deletes and closes the printer sets printer_ to null, so it is not closed a
        // second time here.
        if (printer_) ClosePrinter(printer_);
        // One test sets LUMENO_ADMIN to "0" to act as a plain user; clearing it here keeps that
        // refusal out of later tests.
        unsetenv("LUMENO_ADMIN");
        IsolatedTest::TearDown();
    }
    // A handle with only the right to use the printer, as a plain OpenPrinter gives.
    HANDLE OpenForUse()
    {
        std::u16string name = u"P";
        HANDLE h = nullptr;
        // EXPECT is used, not ASSERT, because gtest's ASSERT needs a void function. On failure h
        // stays null, and the caller's ASSERT_NE stops the test.
        EXPECT_TRUE(OpenPrinterW(name.data(), &h, nullptr));
        return h;
    }
    HANDLE printer_ = nullptr;
};

// A query of the measure-then-fill kind: buffer, its size, the size needed.
using Query = std::function<BOOL(BYTE*, DWORD, DWORD*)>;

// Each query must refuse a missing buffer and one a byte short, both with
// ERROR_INSUFFICIENT_BUFFER and the same size. A buffer of exactly that size must succeed and
// report the size again.
TEST_F(SpoolerTest, EveryQueryMeasuresThenFills)
{
    std::u16string a4 = u"A4";
    // The enumeration calls store their item count here; only the buffer protocol is checked.
    DWORD count = 0;
    struct Case {
        const char* what;
        Query query;
    } cases[] = {
        {"printer level 1", [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer_, 1, b, n, need); }},
        {"printer level 2", [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer_, 2, b, n, need); }},
        {"printer level 4", [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterW(printer_, 4, b, n, need); }},
        {"driver level 1", [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(printer_, nullptr, 1, b, n, need); }},
        {"driver level 3", [&](BYTE* b, DWORD n, DWORD* need) { return GetPrinterDriverW(printer_, nullptr, 3, b, n, need); }},
        {"printers level 2",
         [&](BYTE* b, DWORD n, DWORD* need) { return EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, b, n, need, &count); }},
        {"form", [&](BYTE* b, DWORD n, DWORD* need) { return GetFormW(printer_, a4.data(), 1, b, n, need); }},
        {"forms", [&](BYTE* b, DWORD n, DWORD* need) { return EnumFormsW(printer_, 1, b, n, need, &count); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD needed = 0;
        EXPECT_FALSE(c.query(nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        ASSERT_GT(needed, 0u);
        std::vector<BYTE> buffer(needed);
        DWORD again = 0;
        // A buffer one byte short tests the exact boundary: if 120 bytes are needed, 119 must
        // fail.
        EXPECT_FALSE(c.query(buffer.data(), needed - 1, &again));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_EQ(again, needed);
        EXPECT_TRUE(c.query(buffer.data(), needed, &again));
        EXPECT_EQ(again, needed);
    }
}

TEST_F(SpoolerTest, PrinterDetailsAreReadBackAndChanged)
{
    DWORD needed = 0;
    // Only the needed size is wanted here, so the expected failure is ignored.
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, buffer.data(), needed, &needed));
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(buffer.data());
    // The strings lie in the caller's buffer, behind the structure.
    const BYTE* end = buffer.data() + buffer.size();
    // Each string must lie after the fixed structure and before the end of the buffer, so the
    // result lives entirely inside the caller's buffer.
    for (LPWSTR s : {info->pPrinterName, info->pPortName, info->pComment, info->pLocation}) {
        ASSERT_NE(s, nullptr);
        EXPECT_GE(reinterpret_cast<BYTE*>(s), buffer.data() + sizeof(PRINTER_INFO_2W));
        EXPECT_LT(reinterpret_cast<BYTE*>(s), end);
    }
    EXPECT_EQ(Text(info->pPrinterName), "P");
    EXPECT_EQ(Text(info->pPortName), "FILE:");
    EXPECT_EQ(Text(info->pDriverName), "Lumeno 4100DN PS");
    // The comment and location come from the fixed values that AddTestPrinter installs.
    EXPECT_EQ(Text(info->pComment), "second floor");
    EXPECT_EQ(Text(info->pLocation), "room 12");
    EXPECT_TRUE(info->Attributes & PRINTER_ATTRIBUTE_LOCAL);

    // SetPrinterW reads the new values through these pointers, so the strings must outlive the
    // call. The other pointers still aim into buffer and send their old values back.
    std::u16string port = u"socket://127.0.0.1:9100", comment = u"moved";
    info->pPortName = port.data();
    info->pComment = comment.data();
    info->pDevMode = nullptr;
    // Command 0 means the structure is applied and nothing else is done.
    ASSERT_TRUE(SetPrinterW(printer_, 2, buffer.data(), 0));
    // The new port name is longer than "FILE:", so the size is measured again rather than reusing
    // buffer.
    GetPrinterW(printer_, 2, nullptr, 0, &needed);
    std::vector<BYTE> changed(needed);
    ASSERT_TRUE(GetPrinterW(printer_, 2, changed.data(), needed, &needed));
    info = reinterpret_cast<PRINTER_INFO_2W*>(changed.data());
    EXPECT_EQ(Text(info->pPortName), "socket://127.0.0.1:9100");
    EXPECT_EQ(Text(info->pComment), "moved");
    // The location went back unchanged, so it must read back unchanged.
    EXPECT_EQ(Text(info->pLocation), "room 12");
}

TEST_F(SpoolerTest, NamesTheSpoolerRefuses)
{
    struct Case {
        const char* what;
        std::string name;
        // Here ERROR_SUCCESS marks a name that installs.
        DWORD error;  // ERROR_SUCCESS: installed
    } cases[] = {
        {"empty", "", ERROR_INVALID_PARAMETER},
        {"with a comma", "a,b", ERROR_INVALID_PRINTER_NAME},
        {"with a backslash", "a\\b", ERROR_INVALID_PRINTER_NAME},
        {"221 characters", std::string(221, 'n'), ERROR_INVALID_PRINTER_NAME},
        {"220 characters", std::string(220, 'n'), ERROR_SUCCESS},
        {"taken", "P", ERROR_PRINTER_ALREADY_EXISTS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the error first keeps a code left by the previous case from satisfying the
        // check.
        SetLastError(ERROR_SUCCESS);
        HANDLE h = AddTestPrinter(c.name, "FILE:");
        // A handle must come back exactly when success is expected.
        EXPECT_EQ(h != nullptr, c.error == ERROR_SUCCESS);
        if (h) ClosePrinter(h);
        else EXPECT_EQ(GetLastError(), c.error);
    }
}

// Three kinds of handle are tried: one already closed, the address of an int, and null. Each call
// refuses them with ERROR_INVALID_HANDLE.
TEST_F(SpoolerTest, HandlesThatAreNotOpenAreRefused)
{
    HANDLE closed = AddTestPrinter("Q", "FILE:");
    ASSERT_NE(closed, nullptr);
    ASSERT_TRUE(ClosePrinter(closed));
    int notAHandle = 0;
    for (HANDLE h : {closed, static_cast<HANDLE>(&notAHandle), static_cast<HANDLE>(nullptr)}) {
        DWORD needed = 0, type = 0;
        EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        // GetPrinterDataW returns its error code instead of setting the last error.
        EXPECT_EQ(GetPrinterDataW(h, u"x", &type, nullptr, 0, &needed), ERROR_INVALID_HANDLE);
        // ClosePrinter on the already closed handle is the second close, and it must fail too.
        EXPECT_FALSE(ClosePrinter(h));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
}

TEST_F(SpoolerTest, PrinterDataIsReadBackInNameOrder)
{
    const DWORD dword = 0x01020304;
    const BYTE bytes[] = {9, 8, 7, 6, 5};
    // The values are written out of name order, so the enumeration below cannot pass by keeping
    // insertion order.
    ASSERT_EQ(SetPrinterDataW(printer_, u"beta", REG_BINARY, bytes, sizeof bytes), ERROR_SUCCESS);
    ASSERT_EQ(SetPrinterDataW(printer_, u"Alpha", REG_DWORD, reinterpret_cast<const BYTE*>(&dword), 4), ERROR_SUCCESS);
    // A value of zero bytes with null data is accepted and stored as present.
    ASSERT_EQ(SetPrinterDataW(printer_, u"gamma", REG_BINARY, nullptr, 0), ERROR_SUCCESS);
    // A short buffer says how much is needed; the value is then read whole.
    DWORD type = 0, needed = 0;
    BYTE small[2] = {};
    // The 5-byte value does not fit in 2 bytes: the result is ERROR_MORE_DATA with needed set to
    // 5.
    EXPECT_EQ(GetPrinterDataW(printer_, u"beta", &type, small, sizeof small, &needed), ERROR_MORE_DATA);
    EXPECT_EQ(needed, sizeof bytes);
    BYTE whole[5] = {};
    ASSERT_EQ(GetPrinterDataW(printer_, u"beta", &type, whole, sizeof whole, &needed), ERROR_SUCCESS);
    EXPECT_EQ(type, REG_BINARY);
    EXPECT_EQ(std::string(whole, whole + 5), std::string(bytes, bytes + 5));
    // An existing empty value is not a missing one.
    EXPECT_EQ(GetPrinterDataW(printer_, u"gamma", &type, nullptr, 0, &needed), ERROR_SUCCESS);
    // A success with 0 bytes separates the empty "gamma" from "delta", which is missing.
    EXPECT_EQ(needed, 0u);
    EXPECT_EQ(GetPrinterDataW(printer_, u"delta", &type, nullptr, 0, &needed), ERROR_FILE_NOT_FOUND);
    // Enumeration ignores letter case in its order and ends with no-more-items.
    const char* order[] = {"Alpha", "beta", "gamma"};
    for (DWORD i = 0; i < 3; ++i) {
        WCHAR name[32] = {};
        BYTE data[16] = {};
        DWORD nameBytes = 0, dataBytes = 0;
        // Both sizes are in bytes, so sizeof name is 64 for 32 WCHARs. The data buffer holds the
        // largest value, which is 5 bytes.
        ASSERT_EQ(EnumPrinterDataW(printer_, i, name, sizeof name, &nameBytes, &type, data, sizeof data, &dataBytes),
                  ERROR_SUCCESS);
        EXPECT_EQ(Text(name), order[i]);
        // The name size counts UTF-16 units including the terminator: "Alpha" gives (5 + 1) * 2 =
        // 12.
        EXPECT_EQ(nameBytes, (std::string(order[i]).size() + 1) * 2);
    }
    WCHAR name[32] = {};
    DWORD nameBytes = 0, dataBytes = 0;
    // Index 3 is one past the three values.
    EXPECT_EQ(EnumPrinterDataW(printer_, 3, name, sizeof name, &nameBytes, &type, nullptr, 0, &dataBytes),
              ERROR_NO_MORE_ITEMS);
    EXPECT_EQ(DeletePrinterDataW(printer_, u"beta"), ERROR_SUCCESS);
    EXPECT_EQ(GetPrinterDataW(printer_, u"beta", &type, whole, sizeof whole, &needed), ERROR_FILE_NOT_FOUND);
    // Deleting a value that is already gone reports ERROR_FILE_NOT_FOUND, not success.
    EXPECT_EQ(DeletePrinterDataW(printer_, u"beta"), ERROR_FILE_NOT_FOUND);
}

// The data is written through the all-access printer_ and then tried through a handle with use
// rights only.
TEST_F(SpoolerTest, AUseOnlyHandleReadsButDoesNotWrite)
{
    const BYTE one = 1;
    ASSERT_EQ(SetPrinterDataW(printer_, u"v", REG_BINARY, &one, 1), ERROR_SUCCESS);
    HANDLE user = OpenForUse();
    ASSERT_NE(user, nullptr);
    DWORD type = 0, needed = 0;
    BYTE read = 0;
    EXPECT_EQ(GetPrinterDataW(user, u"v", &type, &read, 1, &needed), ERROR_SUCCESS);
    EXPECT_EQ(read, 1);
    EXPECT_EQ(SetPrinterDataW(user, u"v", REG_BINARY, &one, 1), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DeletePrinterDataW(user, u"v"), ERROR_ACCESS_DENIED);
    // DeletePrinter reports through BOOL and the last error, unlike the printer data calls, which
    // return the code.
    EXPECT_FALSE(DeletePrinter(user));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    ClosePrinter(user);
}

TEST_F(SpoolerTest, APlainUserCannotInstallOrAdminister)
{
    // TearDown removes this variable again.
    setenv("LUMENO_ADMIN", "0", 1);
    EXPECT_EQ(AddTestPrinter("R", "FILE:"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    std::u16string name = u"P";
    // The fields are the data type, the device mode and the requested access.
    PRINTER_DEFAULTSW all{nullptr, nullptr, PRINTER_ALL_ACCESS};
    HANDLE h = nullptr;
    EXPECT_FALSE(OpenPrinterW(name.data(), &h, &all));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // A refused open leaves the out handle null.
    EXPECT_EQ(h, nullptr);
}

TEST_F(SpoolerTest, DeletingAPrinterTakesItsDataAlong)
{
    const BYTE one = 1;
    ASSERT_EQ(SetPrinterDataW(printer_, u"v", REG_BINARY, &one, 1), ERROR_SUCCESS);
    ASSERT_TRUE(DeletePrinter(printer_));
    // The deleted printer's handle still has to be closed; printer_ is cleared so TearDown does
    // not close it again.
    ClosePrinter(printer_);
    printer_ = nullptr;
    std::u16string name = u"P";
    HANDLE h = nullptr;
    EXPECT_FALSE(OpenPrinterW(name.data(), &h, nullptr));
    // Once deleted, the name is unknown to OpenPrinterW.
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PRINTER_NAME);
    // A printer installed again under the name starts without the old one's data.
    printer_ = AddTestPrinter("P", "FILE:");
    ASSERT_NE(printer_, nullptr);
    DWORD type = 0, needed = 0;
    EXPECT_EQ(GetPrinterDataW(printer_, u"v", &type, nullptr, 0, &needed), ERROR_FILE_NOT_FOUND);
}

TEST_F(SpoolerTest, UserFormsAreAddedOnceUnderAnyLetterCase)
{
    std::u16string card = u"Card", upper = u"CARD", lower = u"card", empty = u"", unknown = u"Nope";
    // Form sizes are in thousandths of a millimetre: a 100 by 150 mm card with a 5 mm margin on
    // every side.
    const FORM_INFO_1W form{FORM_USER, card.data(), {100000, 150000}, {5000, 5000, 95000, 145000}};
    // AddFormW takes a non-const BYTE pointer, hence the const_cast.
    ASSERT_TRUE(AddFormW(printer_, 1, reinterpret_cast<BYTE*>(const_cast<FORM_INFO_1W*>(&form))));
    struct Case {
        const char* what;
        FORM_INFO_1W form;
        DWORD error;
    } refused[] = {
        {"same name in capitals", {FORM_USER, upper.data(), {1000, 1000}, {}}, ERROR_FILE_EXISTS},
        {"no name", {FORM_USER, empty.data(), {1000, 1000}, {}}, ERROR_INVALID_FORM_NAME},
        {"no width", {FORM_USER, unknown.data(), {0, 1000}, {}}, ERROR_INVALID_FORM_SIZE},
        {"negative height", {FORM_USER, unknown.data(), {1000, -1}, {}}, ERROR_INVALID_FORM_SIZE},
    };
    // The loop is non-const because AddFormW needs a mutable pointer to each form.
    for (Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(AddFormW(printer_, 1, reinterpret_cast<BYTE*>(&c.form)));
        EXPECT_EQ(GetLastError(), c.error);
    }
    DWORD needed = 0;
    // The lookup by "card" finds the form, and the name comes back with the case it was added
    // under.
    GetFormW(printer_, lower.data(), 1, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(GetFormW(printer_, lower.data(), 1, buffer.data(), needed, &needed));
    const auto* got = reinterpret_cast<const FORM_INFO_1W*>(buffer.data());
    EXPECT_EQ(Text(got->pName), "Card");
    EXPECT_EQ(got->Flags, FORM_USER);
    EXPECT_EQ(got->Size.cx, 100000);
    EXPECT_EQ(got->Size.cy, 150000);
    EXPECT_EQ(got->ImageableArea.right, 95000);
    // An unknown name gives ERROR_INVALID_FORM_NAME, the same code as an empty name on add.
    EXPECT_FALSE(GetFormW(printer_, unknown.data(), 1, nullptr, 0, &needed));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_FORM_NAME);
}

}  // namespace
