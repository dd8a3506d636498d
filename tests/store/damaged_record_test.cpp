// DEVMODEs read back from the store are checked before anyone uses them: a damaged one is
// refused with ERROR_FILE_CORRUPT, never handed out to be read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/spooler.h"
#include "platform/store.h"
#include "platform/wstring.h"
#include "tempdir.h"

namespace {

class DamagedRecordTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        // Printer P gets a valid DEVMODE of the full structure plus 40 driver bytes, both as its
        // default (level 8) and as the user's (level 9). This puts rows in both tables for the
        // tests to overwrite.
        PRINTER_INFO_2W info{};
        std::u16string name = u"P", port = u"FILE:", driver = u"Lumeno 4100DN PS";
        info.pPrinterName = name.data();
        info.pPortName = port.data();
        info.pDriverName = driver.data();
        DRIVER_INFO_3W drv{};
        drv.pName = driver.data();
        printer_ = AddPrinterWithDriverW(&info, &drv);
        ASSERT_NE(printer_, nullptr);
        std::vector<BYTE> dm = DevMode(sizeof(DEVMODEW), 40);
        PRINTER_INFO_8W level8{reinterpret_cast<DEVMODEW*>(dm.data())};
        ASSERT_TRUE(SetPrinterW(printer_, 8, reinterpret_cast<BYTE*>(&level8), 0));
        PRINTER_INFO_9W level9{reinterpret_cast<DEVMODEW*>(dm.data())};
        ASSERT_TRUE(SetPrinterW(printer_, 9, reinterpret_cast<BYTE*>(&level9), 0));
    }
    void TearDown() override
    {
        ClosePrinter(printer_);
        IsolatedTest::TearDown();
    }
    // A DEVMODE whose header announces dmSize and dmDriverExtra, of exactly that many bytes.
    static std::vector<BYTE> DevMode(WORD dmSize, WORD dmDriverExtra)
    {
        // The bytes are filled with 0x5A, then only dmSize and dmDriverExtra are set. For example,
        // DevMode(sizeof(DEVMODEW), 40) is sizeof(DEVMODEW) + 40 bytes long.
        std::vector<BYTE> bytes(static_cast<size_t>(dmSize) + dmDriverExtra, 0x5A);
        std::memcpy(bytes.data() + offsetof(DEVMODEW, dmSize), &dmSize, 2);
        std::memcpy(bytes.data() + offsetof(DEVMODEW, dmDriverExtra), &dmDriverExtra, 2);
        return bytes;
    }
    static void Store(const char* sql, const std::vector<BYTE>& blob)
    {
        // The blob is written by raw SQL as parameter 1, so it reaches the table without passing
        // through the spooler's own DEVMODE handling.
        platform::Statement up(platform::Store::Get()->db(), sql);
        up.BindBlob(1, blob.data(), blob.size());
        ASSERT_TRUE(up.Run());
    }
    // The error GetPrinterW gives for the level, ERROR_SUCCESS when it succeeds.
    DWORD ReadError(DWORD level)
    {
        DWORD needed = 0;
        // When the sizing call fails for any reason other than a small buffer, that error is the
        // answer, since a damaged record may be refused before any size is given.
        if (!GetPrinterW(printer_, level, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return GetLastError();
        std::vector<BYTE> buffer(needed);
        return GetPrinterW(printer_, level, buffer.data(), needed, &needed) ? ERROR_SUCCESS : GetLastError();
    }
    HANDLE printer_ = nullptr;
};

// Each damaged form, as a truncated write or a foreign program might leave it.
std::vector<std::pair<const char*, std::vector<BYTE>>> DamagedForms()
{
    std::vector<BYTE> truncated = std::vector<BYTE>(40, 0);
    std::vector<BYTE> shortExtra(sizeof(DEVMODEW) + 10, 0);
    // The four forms, in order: 40 zero bytes, shorter than the header. A header announcing 328
    // driver bytes with only 10 present. A dmSize of 4000 in a 4096-byte blob. A header announcing
    // 20 driver bytes with 100 present.
    const WORD dmSize = sizeof(DEVMODEW), extra = 328;
    std::memcpy(shortExtra.data() + offsetof(DEVMODEW, dmSize), &dmSize, 2);
    std::memcpy(shortExtra.data() + offsetof(DEVMODEW, dmDriverExtra), &extra, 2);
    std::vector<BYTE> hugePublic(4096, 0);
    const WORD huge = 4000;
    std::memcpy(hugePublic.data() + offsetof(DEVMODEW, dmSize), &huge, 2);
    std::vector<BYTE> longer(sizeof(DEVMODEW) + 100, 0);
    const WORD some = 20;
    std::memcpy(longer.data() + offsetof(DEVMODEW, dmSize), &dmSize, 2);
    std::memcpy(longer.data() + offsetof(DEVMODEW, dmDriverExtra), &some, 2);
    return {{"shorter than a DEVMODE header", truncated},
            {"driver data cut short", shortExtra},
            {"a public part larger than the structure", hugePublic},
            {"bytes beyond the driver data", longer}};
}

TEST_F(DamagedRecordTest, DamagedDefaultDevModeIsRefused)
{
    for (const auto& [what, blob] : DamagedForms()) {
        SCOPED_TRACE(what);
        Store("UPDATE printers SET devmode=?", blob);
        // Levels 8 and 2 both carry the default DEVMODE, so both must refuse it. Enumerating at
        // level 2 fails as a whole rather than skipping the printer.
        EXPECT_EQ(ReadError(8), ERROR_FILE_CORRUPT);
        EXPECT_EQ(ReadError(2), ERROR_FILE_CORRUPT);
        DWORD needed = 0, count = 0;
        EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
        EXPECT_EQ(GetLastError(), ERROR_FILE_CORRUPT);
        EXPECT_EQ(ReadError(1), ERROR_SUCCESS) << "levels without a DEVMODE still read";
    }
}

TEST_F(DamagedRecordTest, DamagedUserDevModeIsRefused)
{
    for (const auto& [what, blob] : DamagedForms()) {
        SCOPED_TRACE(what);
        Store("UPDATE user_devmodes SET devmode=?", blob);
        EXPECT_EQ(ReadError(9), ERROR_FILE_CORRUPT);
        // Damage to the user's DEVMODE must not affect the default stored in the printers table.
        EXPECT_EQ(ReadError(8), ERROR_SUCCESS) << "the printer's default is intact";
    }
}

TEST_F(DamagedRecordTest, PrinterWithDamagedRecordCanStillBeDeleted)
{
    // Seven bytes are shorter than any DEVMODE header. Deletion with full access must still work
    // on a printer whose record cannot be read.
    Store("UPDATE printers SET devmode=?", std::vector<BYTE>(7, 1));
    HANDLE admin = nullptr;
    PRINTER_DEFAULTSW defaults{nullptr, nullptr, PRINTER_ALL_ACCESS};
    std::u16string name = u"P";
    ASSERT_TRUE(OpenPrinterW(name.data(), &admin, &defaults));
    EXPECT_TRUE(DeletePrinter(admin));
    ClosePrinter(admin);
}

TEST_F(DamagedRecordTest, StoreThatIsNoDatabaseIsReported)
{
    // The handle is closed and the connection reset before the file is overwritten, so nothing
    // still holds the old database open.
    ClosePrinter(printer_);
    printer_ = nullptr;
    platform::Store::Reset();
    testsupport::WriteFile(StoreRoot() + "/store.db", std::string(8192, 'x'));
    // The WAL and SHM files are removed, so SQLite sees only the overwritten main file.
    for (const char* suffix : {"-wal", "-shm"}) std::remove((StoreRoot() + "/store.db" + suffix).c_str());
    DWORD needed = 0, count = 0;
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count));
    // The spooler reports ERROR_CANTOPEN, while Store::Get passes back SQLite's own message
    // through its error string.
    EXPECT_EQ(GetLastError(), ERROR_CANTOPEN);
    std::string error;
    EXPECT_EQ(platform::Store::Get(&error), nullptr);
    EXPECT_NE(error.find("not a database"), std::string::npos) << error;
}

}  // namespace
