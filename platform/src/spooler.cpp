// The spooler over the store: printers (each with its driver record), printer data, the
// default and per-user DEVMODEs, and forms.
#include "platform/spooler.h"

#include <pwd.h>
#include <strings.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/registry.h"
#include "platform/store.h"
#include "platform/wstring.h"

namespace {

// Every live PrinterHandle carries this value in magic, and Lookup checks it after the membership
// test.
constexpr DWORD kHandleMagic = 0x50524E54;  // "PRNT"

// The object behind each printer HANDLE. NewHandle allocates it, g_handles owns it while it is
// open, and only ClosePrinter deletes it.
struct PrinterHandle {
    DWORD magic;
    // The printer's name as the store returned it when the handle was opened. Every later call
    // finds the printer by this name, so a handle outlives DeletePrinter, and its calls then fail
    // with ERROR_INVALID_PRINTER_NAME.
    std::string name;
    // Checked for PRINTER_ACCESS_ADMINISTER before any write to the printer, its data or its
    // forms. Handles from OpenPrinterW always include PRINTER_ACCESS_USE as well.
    ACCESS_MASK access;
};

// Guards g_handles. Lookup, NewHandle and ClosePrinter each take it around their use of the set.
std::mutex g_handleLock;
// The set of open handles. A pointer that is not in it is never dereferenced.
std::set<PrinterHandle*> g_handles;

// The live handle h stands for; null for a closed, foreign or forged one.
PrinterHandle* Lookup(HANDLE h)
{
    // The set is tested before magic is read. Because || short-circuits, a pointer that was never
    // issued or is already closed is rejected without being touched.
    std::lock_guard guard(g_handleLock);
    auto* p = static_cast<PrinterHandle*>(h);
    if (!p || !g_handles.count(p) || p->magic != kHandleMagic) return nullptr;
    return p;
}

// A new handle on the named printer, with the access it was opened for.
HANDLE NewHandle(const std::string& name, ACCESS_MASK access)
{
    // Allocated outside the lock, and inserted under it so that concurrent opens do not race on
    // the set.
    auto* p = new PrinterHandle{kHandleMagic, name, access};
    std::lock_guard guard(g_handleLock);
    g_handles.insert(p);
    return p;
}

// The name jobs and saved settings are filed under: the login, else the numeric user id.
std::string UserName()
{
    // The same owner string the registry files HKEY_CURRENT_USER under. user_devmodes rows are
    // keyed by it, so each login sees only its own DEVMODEs.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return std::to_string(geteuid());
}

// An administrator may write the store; LUMENO_ADMIN=0 plays a plain user in tests and demos.
bool IsAdministrator(platform::Store* store)
{
    // The environment override can only take administrator rights away, never grant them. Without
    // it, the test is whether this process may write the store's file.
    if (const char* admin = std::getenv("LUMENO_ADMIN"); admin && std::strcmp(admin, "0") == 0) return false;
    return access(store->path().c_str(), W_OK) == 0;
}

// UTF-8 of a wide API string, short because every row call needs it.
std::string N(LPCWSTR text) { return platform::Narrow(text); }

// Whether a printer of that name is installed.
bool PrinterExists(platform::Store* store, const std::string& name)
{
    // An exact match on name in the printers table. Callers run it inside a transaction, so the
    // existence check and the write that follows it see the same state.
    platform::Statement q(store->db(), "SELECT 1 FROM printers WHERE name=?");
    q.Bind(1, name);
    return q.Step();
}

// Lays out structures with their strings (and DEVMODEs) behind them in the caller's buffer.
// The same layout runs twice: once to measure, once to write. Every Fixed call comes before
// the first piece of variable data.
class Packer {
public:
    // A null buffer makes this the measuring pass. Fixed and Append then only advance the offsets
    // and return null.
    explicit Packer(BYTE* buffer) : base_(buffer) {}

    // Room for one fixed-size structure; its address while writing, else null.
    BYTE* Fixed(size_t bytes)
    {
        // Fixed structures sit at the front of the buffer, one after another, in the order they
        // were asked for.
        BYTE* at = base_ ? base_ + fixed_ : nullptr;
        // A Fixed call after the first Append would hand out room that variable data already uses,
        // which is why every caller reserves all its slots first.
        fixed_ += bytes;
        return at;
    }
    LPWSTR String(const std::string& text)
    {
        // A NUL is appended, so an empty string still takes 2 bytes. For example, "ab" becomes 3
        // UTF-16 units, which is 6 bytes.
        std::u16string wide = platform::Widen(text);
        wide.push_back(u'\0');
        return reinterpret_cast<LPWSTR>(Append(wide.data(), wide.size() * 2, 2));
    }
    // Copies the units exactly as given, with no terminator added. MultiSz output already ends in
    // its own NULs.
    LPWSTR Raw16(const std::u16string& data) { return reinterpret_cast<LPWSTR>(Append(data.data(), data.size() * 2, 2)); }
    DEVMODEW* DevMode(const std::string& bytes)
    {
        // An absent DEVMODE takes no room, and the record's pointer stays null.
        if (bytes.empty()) return nullptr;
        return reinterpret_cast<DEVMODEW*>(Append(bytes.data(), bytes.size(), 8));
    }
    // When nothing variable was appended, the size is just the fixed part. Otherwise variable_
    // already includes fixed_, because Append started from it.
    DWORD needed() const { return static_cast<DWORD>(started_ ? variable_ : fixed_); }

private:
    BYTE* Append(const void* data, size_t bytes, size_t align)
    {
        if (!started_) {
            // Variable data starts right after the last fixed structure.
            variable_ = fixed_;
            started_ = true;
        }
        // Rounds up to the alignment, measured from the start of the buffer. For example, after 40
        // fixed bytes and a 6-byte string, variable_ is 46, so an 8-aligned DEVMODE goes at
        // (46+7)/8*8 = 48.
        const size_t at = (variable_ + align - 1) / align * align;
        variable_ = at + bytes;
        if (!base_) return nullptr;
        // Reached only on the writing pass. PackOut has already checked that the buffer holds
        // needed bytes.
        std::memcpy(base_ + at, data, bytes);
        return base_ + at;
    }
    BYTE* base_;
    size_t fixed_ = 0;
    size_t variable_ = 0;
    bool started_ = false;
};

// Runs fill twice, first to measure and then to write. fill must therefore make the same Packer
// calls in the same order on both passes, or the two layouts differ.
template <typename Fill>
BOOL PackOut(BYTE* buffer, DWORD cbBuf, LPDWORD pcbNeeded, Fill fill)
{
    Packer measure(nullptr);
    fill(measure);
    const DWORD needed = measure.needed();
    // The required size is reported even when the call fails, so the caller can allocate and call
    // again.
    if (pcbNeeded) *pcbNeeded = needed;
    // A null buffer fails here even when cbBuf is large.
    if (!buffer || cbBuf < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    // Zeroes the whole area first. Record fields that fill never sets, and the padding between
    // pieces, are 0 rather than the caller's old bytes.
    std::memset(buffer, 0, needed);
    Packer write(buffer);
    fill(write);
    return TRUE;
}

// One printers row as plain strings. devmode holds raw DEVMODE bytes (empty when there is none),
// and dependentFiles holds one file name per line.
struct PrinterRow {
    std::string name, port, comment, location, devmode;
    DWORD attributes = 0;
    std::string driverName, environment, driverPath, dataFile, configFile, helpFile, dependentFiles, monitor,
        defaultDatatype;
    DWORD driverVersion = 0;
};

// A DEVMODE read back from the store is trusted no more than one from a caller: its public
// part must be of a size the structure has, and its driver data must fill the rest exactly.
bool StoredDevModeIntact(const std::string& bytes)
{
    // An empty blob means the printer has no stored DEVMODE, which counts as intact.
    if (bytes.empty()) return true;
    // At least enough bytes to read dmSize and dmDriverExtra, which lie before dmFields.
    if (bytes.size() < offsetof(DEVMODEW, dmFields)) return false;
    WORD dmSize = 0, dmDriverExtra = 0;
    std::memcpy(&dmSize, bytes.data() + offsetof(DEVMODEW, dmSize), sizeof dmSize);
    std::memcpy(&dmDriverExtra, bytes.data() + offsetof(DEVMODEW, dmDriverExtra), sizeof dmDriverExtra);
    // For example, with dmSize 220 and dmDriverExtra 16 the blob must be exactly 236 bytes.
    // DevModeBytes writes blobs of exactly that length, so any other length means the stored
    // record does not match.
    return dmSize >= offsetof(DEVMODEW, dmFields) && dmSize <= sizeof(DEVMODEW) &&
           bytes.size() == static_cast<size_t>(dmSize) + dmDriverExtra;
}

// ERROR_SUCCESS with the row filled; ERROR_INVALID_PRINTER_NAME when there is no such printer;
// ERROR_FILE_CORRUPT when the store cannot be read.
DWORD LoadPrinter(platform::Store* store, const std::string& name, PrinterRow* row)
{
    platform::Statement q(store->db(),
                          "SELECT name, port, comment, location, attributes, devmode, driver_name, driver_version, "
                          "environment, driver_path, data_file, config_file, help_file, dependent_files, monitor, "
                          "default_datatype FROM printers WHERE name=?");
    q.Bind(1, name);
    // failed() tells a read error apart from a missing row. Without it, a damaged store would look
    // like an unknown printer name.
    if (!q.Step()) return q.failed() ? ERROR_FILE_CORRUPT : ERROR_INVALID_PRINTER_NAME;
    row->name = q.Text(0);
    row->port = q.Text(1);
    row->comment = q.Text(2);
    row->location = q.Text(3);
    row->attributes = static_cast<DWORD>(q.Int(4));
    row->devmode = q.Blob(5);
    row->driverName = q.Text(6);
    row->driverVersion = static_cast<DWORD>(q.Int(7));
    row->environment = q.Text(8);
    row->driverPath = q.Text(9);
    row->dataFile = q.Text(10);
    row->configFile = q.Text(11);
    row->helpFile = q.Text(12);
    row->dependentFiles = q.Text(13);
    row->monitor = q.Text(14);
    row->defaultDatatype = q.Text(15);
    return ERROR_SUCCESS;
}

// Levels 2 and 8 hand out the printer's default DEVMODE, and only an intact one.
bool DefaultDevModeReadable(DWORD level, const PrinterRow& row)
{
    // Levels 1, 4 and 9 never hand out the default DEVMODE, so a damaged one does not stop them.
    // Level 9 checks the user's own DEVMODE through UserDevMode instead.
    return (level != 2 && level != 8) || StoredDevModeIntact(row.devmode);
}

// False when the store cannot be read.
bool PrinterNames(platform::Store* store, std::vector<std::string>* names)
{
    // The list is sorted without regard to case, and EnumPrintersW returns printers in this order.
    platform::Statement q(store->db(), "SELECT name FROM printers ORDER BY name COLLATE NOCASE");
    while (q.Step()) names->push_back(q.Text(0));
    // Names read before a failure stay in the vector. The caller ignores them when this returns
    // false.
    return !q.failed();
}

// A DEVMODE from the caller, bounds-checked: its public part and its driver data.
bool DevModeBytes(const DEVMODEW* dm, std::string* out)
{
    // No DEVMODE is valid, and an empty string means none. Callers use that to clear or leave one
    // unchanged.
    if (!dm) {
        out->clear();
        return true;
    }
    // dmSize must cover at least the fields through dmDriverExtra and must not exceed the
    // structure. dmDriverExtra cannot be bounded here, so that many bytes are read after the
    // public part.
    if (dm->dmSize < offsetof(DEVMODEW, dmFields) || dm->dmSize > sizeof(DEVMODEW)) return false;
    out->assign(reinterpret_cast<const char*>(dm), static_cast<size_t>(dm->dmSize) + dm->dmDriverExtra);
    return true;
}

// The calling user's own DEVMODE of the printer (empty when there is none); false when the
// store cannot be read or the record is damaged.
bool UserDevMode(platform::Store* store, const std::string& printer, std::string* devmode)
{
    platform::Statement q(store->db(), "SELECT devmode FROM user_devmodes WHERE printer=? AND owner=?");
    // A missing row is not an error. The empty string then passes StoredDevModeIntact, and
    // GetPrinterW level 9 returns a null pDevMode.
    q.Bind(1, printer).Bind(2, UserName());
    *devmode = q.Step() ? q.Blob(0) : std::string();
    return !q.failed() && StoredDevModeIntact(*devmode);
}

// Packs a PRINTER_INFO_1 record, its strings in the caller's buffer behind the records.
void FillInfo1(Packer& p, const PrinterRow& r, BYTE* at)
{
    // info is null on the measuring pass, so only the strings are sized.
    auto* info = reinterpret_cast<PRINTER_INFO_1W*>(at);
    // The description is name, driver and location joined by commas. For example, "Office", "PS"
    // and "Hall" give "Office,PS,Hall". AddPrinterWithDriverW refuses commas in printer names, so
    // the first field ends at the first comma.
    LPWSTR desc = p.String(r.name + "," + r.driverName + "," + r.location);
    LPWSTR name = p.String(r.name);
    LPWSTR comment = p.String(r.comment);
    // The strings were packed before the record is written. The record's room was reserved earlier
    // by Fixed, so this order keeps Packer's rule.
    if (info) *info = {PRINTER_ENUM_ICON8, desc, name, comment};
}

// Packs a PRINTER_INFO_2 record: the full description a properties sheet reads.
void FillInfo2(Packer& p, const PrinterRow& r, BYTE* at)
{
    auto* info = reinterpret_cast<PRINTER_INFO_2W*>(at);
    // Value-initialised, so every field not set below (status, job counts, times, security
    // descriptor) is 0 or null.
    PRINTER_INFO_2W v{};
    v.pServerName = nullptr;
    v.pPrinterName = p.String(r.name);
    // Empty strings rather than nulls, so callers that read these fields without a null check
    // still get text.
    v.pShareName = p.String("");
    v.pPortName = p.String(r.port);
    v.pDriverName = p.String(r.driverName);
    v.pComment = p.String(r.comment);
    v.pLocation = p.String(r.location);
    v.pDevMode = p.DevMode(r.devmode);
    v.pSepFile = p.String("");
    // The print processor and datatype are fixed values, not read from the printer row.
    v.pPrintProcessor = p.String("winprint");
    v.pDatatype = p.String("RAW");
    v.pParameters = p.String("");
    v.Attributes = r.attributes;
    v.Priority = 1;
    v.DefaultPriority = 1;
    if (info) *info = v;
}

// Packs a PRINTER_INFO_4 record: name and attributes only, the cheap enumeration.
void FillInfo4(Packer& p, const PrinterRow& r, BYTE* at)
{
    auto* info = reinterpret_cast<PRINTER_INFO_4W*>(at);
    LPWSTR name = p.String(r.name);
    // Server name is null. Every printer here is local.
    if (info) *info = {name, nullptr, r.attributes};
}

// The fixed size of one record of a PRINTER_INFO level; 0 for a level not served.
size_t InfoSize(DWORD level)
{
    // GetPrinterW accepts every level listed here. EnumPrintersW and SetPrinterW each check their
    // own narrower set before they use it.
    switch (level) {
    case 1: return sizeof(PRINTER_INFO_1W);
    case 2: return sizeof(PRINTER_INFO_2W);
    case 4: return sizeof(PRINTER_INFO_4W);
    case 8: return sizeof(PRINTER_INFO_8W);
    case 9: return sizeof(PRINTER_INFO_9W);
    default: return 0;
    }
}

// The store's one-file-a-line text as a double-NUL-ended wide list.
std::u16string MultiSz(const std::string& lines)
{
    // Kept in the store one file a line.
    std::u16string out;
    // Splits on newlines and skips empty lines. For example, "a.dll\n\nb.dll" becomes a.dll NUL
    // b.dll NUL NUL.
    size_t start = 0;
    while (start < lines.size()) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        if (end > start) {
            out += platform::Widen(lines.substr(start, end - start));
            out.push_back(u'\0');
        }
        start = end + 1;
    }
    // The closing NUL of the list. An empty input yields only this one unit.
    out.push_back(u'\0');
    return out;
}

// A double-NUL-ended wide list as the store keeps it, one entry a line.
std::string Lines(LPCWSTR multiSz)
{
    std::string out;
    // A null list gives an empty string. Each entry ends at its NUL, and the loop stops at the
    // empty entry that ends the list.
    for (LPCWSTR p = multiSz; p && *p; p += lstrlenW(p) + 1) {
        if (!out.empty()) out += '\n';
        out += N(p);
    }
    return out;
}

// The store, or null with ERROR_CANTOPEN set for the caller to return.
platform::Store* StoreOrFail()
{
    // For the BOOL functions, which report through SetLastError. The printer-data functions return
    // their error codes and call Store::Get directly.
    platform::Store* store = platform::Store::Get();
    if (!store) SetLastError(ERROR_CANTOPEN);
    return store;
}

// Sets the error for GetLastError and answers false, so a failing call is one line.
bool Fail(DWORD error)
{
    // Returns false, which converts to FALSE, so BOOL functions can write return Fail(code).
    SetLastError(error);
    return false;
}

// Rows the last statement changed: 0 means the name did not match.
int Changes(platform::Store* store) { return sqlite3_changes(store->db()); }

// A form every installation has. It is never stored, so it cannot be added twice or removed.
struct BuiltinForm {
    const char* name;
    LONG cx;
    LONG cy;
};

// The sixteen built-in forms, in the order EnumFormsW lists them. AllForms gives each one an
// imageable area equal to the whole sheet, from 0,0 to cx,cy.
const BuiltinForm kBuiltinForms[] = {
    {"Letter", 215900, 279400},       {"Legal", 215900, 355600},         {"Executive", 184150, 266700},
    {"Statement", 139700, 215900},    {"Tabloid", 279400, 431800},       {"A3", 297000, 420000},
    {"A4", 210000, 297000},           {"A5", 148000, 210000},            {"A6", 105000, 148000},
    {"B4 (JIS)", 257000, 364000},     {"B5 (JIS)", 182000, 257000},      {"Envelope #10", 104775, 241300},
    {"Envelope DL", 110000, 220000},  {"Envelope C5", 162000, 229000},   {"Envelope Monarch", 98425, 190500},
    {"Postcard", 100000, 148000},
};

struct FormRow {
    std::string name;
    FORM_INFO_1W info;
};

// The built-in forms first, then those the administrator added, in the order added.
std::vector<FormRow> AllForms(platform::Store* store)
{
    std::vector<FormRow> forms;
    // Built-ins get FORM_BUILTIN. They come first, so GetFormW's case-insensitive search finds a
    // built-in before any stored form of the same name.
    for (const BuiltinForm& f : kBuiltinForms) forms.push_back({f.name, {FORM_BUILTIN, nullptr, {f.cx, f.cy}, {0, 0, f.cx, f.cy}}});
    platform::Statement q(store->db(),
                          "SELECT name, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge FROM forms "
                          "ORDER BY rowid");
    while (q.Step()) {
        // The name comes from the row. The FORM_INFO_1W starts zeroed and is filled column by
        // column.
        FormRow row{q.Text(0), {}};
        row.info.Flags = static_cast<DWORD>(q.Int(1));
        row.info.Size = {static_cast<LONG>(q.Int(2)), static_cast<LONG>(q.Int(3))};
        row.info.ImageableArea = {static_cast<LONG>(q.Int(4)), static_cast<LONG>(q.Int(5)),
                                  static_cast<LONG>(q.Int(6)), static_cast<LONG>(q.Int(7))};
        forms.push_back(row);
    }
    return forms;
}

}  // namespace

HANDLE AddPrinterWithDriverW(const PRINTER_INFO_2W* pPrinter, const DRIVER_INFO_3W* pDriver)
{
    // The printer name and the driver name must both be present and non-empty before anything else
    // is checked.
    if (!pPrinter || !pDriver || !pPrinter->pPrinterName || !*pPrinter->pPrinterName || !pDriver->pName ||
        !*pDriver->pName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    const std::string name = N(pPrinter->pPrinterName);
    // Length is measured in UTF-8 bytes after narrowing. A backslash is refused as well as a
    // comma.
    if (name.find_first_of(",\\") != std::string::npos || name.size() > 220) {
        SetLastError(ERROR_INVALID_PRINTER_NAME);
        return nullptr;
    }
    // When the printer record names a driver, it must be the driver being installed with it. The
    // stored driver_name always comes from pDriver.
    if (N(pPrinter->pDriverName) != N(pDriver->pName) && pPrinter->pDriverName) {
        SetLastError(ERROR_UNKNOWN_PRINTER_DRIVER);
        return nullptr;
    }
    platform::Store* store = StoreOrFail();
    if (!store) return nullptr;
    // Checked only after the store opens, because IsAdministrator tests the store file's
    // writability.
    if (!IsAdministrator(store)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    std::string devmode;
    if (!DevModeBytes(pPrinter->pDevMode, &devmode)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Set only for a duplicate name. That lets the failure path tell ERROR_PRINTER_ALREADY_EXISTS
    // apart from a failed write.
    DWORD error = ERROR_SUCCESS;
    const bool ok = store->Transaction([&] {
        // Checked inside the transaction, so two processes adding the same name cannot both pass
        // the check.
        if (PrinterExists(store, name)) {
            error = ERROR_PRINTER_ALREADY_EXISTS;
            return false;
        }
        platform::Statement ins(store->db(),
                                "INSERT INTO printers(name, port, comment, location, attributes, devmode, "
                                "driver_name, driver_version, environment, driver_path, data_file, config_file, "
                                "help_file, dependent_files, monitor, default_datatype) "
                                "VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        ins.Bind(1, name).Bind(2, N(pPrinter->pPortName)).Bind(3, N(pPrinter->pComment));
        // PRINTER_ATTRIBUTE_LOCAL is always added to whatever attributes the caller passes.
        ins.Bind(4, N(pPrinter->pLocation)).Bind(5, pPrinter->Attributes | PRINTER_ATTRIBUTE_LOCAL);
        // Without a DEVMODE, parameter 6 is left unbound.
        if (!devmode.empty()) ins.BindBlob(6, devmode.data(), devmode.size());
        ins.Bind(7, N(pDriver->pName)).Bind(8, pDriver->cVersion);
        // A missing environment is stored as "Linux x86-64", and a missing default datatype as
        // "RAW".
        ins.Bind(9, pDriver->pEnvironment ? N(pDriver->pEnvironment) : std::string("Linux x86-64"));
        ins.Bind(10, N(pDriver->pDriverPath)).Bind(11, N(pDriver->pDataFile)).Bind(12, N(pDriver->pConfigFile));
        ins.Bind(13, N(pDriver->pHelpFile)).Bind(14, Lines(pDriver->pDependentFiles));
        ins.Bind(15, N(pDriver->pMonitorName)).Bind(16, pDriver->pDefaultDataType ? N(pDriver->pDefaultDataType)
                                                                                   : std::string("RAW"));
        return ins.Run();
    });
    if (!ok) {
        SetLastError(error != ERROR_SUCCESS ? error : ERROR_CANTWRITE);
        return nullptr;
    }
    // The installer's handle gets PRINTER_ALL_ACCESS directly, without going through OpenPrinterW.
    return NewHandle(name, PRINTER_ALL_ACCESS);
}

BOOL DeletePrinter(HANDLE hPrinter)
{
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    bool found = true;
    const bool ok = store->Transaction([&] {
        found = PrinterExists(store, h->name);
        if (!found) return false;
        // The printer's data and every user's DEVMODEs are removed before the printer row itself.
        // All three deletes run in one Transaction call.
        for (const char* sql : {"DELETE FROM printer_data WHERE printer=?", "DELETE FROM user_devmodes WHERE printer=?",
                                "DELETE FROM printers WHERE name=?"}) {
            platform::Statement del(store->db(), sql);
            del.Bind(1, h->name);
            if (!del.Run()) return false;
        }
        return true;
    });
    // found is checked first, so a printer already removed by another handle reports
    // ERROR_INVALID_PRINTER_NAME rather than ERROR_CANTWRITE.
    if (!found) return Fail(ERROR_INVALID_PRINTER_NAME);
    return ok ? TRUE : Fail(ERROR_CANTWRITE);
}

BOOL OpenPrinterW(LPWSTR pPrinterName, HANDLE* phPrinter, PRINTER_DEFAULTSW* pDefault)
{
    // *phPrinter is cleared before any other check, so it is null on every failure after this.
    if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
    *phPrinter = nullptr;
    if (!pPrinterName || !*pPrinterName) return Fail(ERROR_INVALID_PRINTER_NAME);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    PrinterRow row;
    // A printer whose DEVMODE is damaged still opens, so that it can be set right or deleted.
    if (const DWORD error = LoadPrinter(store, N(pPrinterName), &row); error != ERROR_SUCCESS) return Fail(error);
    // A zero DesiredAccess, or no defaults at all, opens the handle for use only.
    ACCESS_MASK access = pDefault && pDefault->DesiredAccess ? pDefault->DesiredAccess : PRINTER_ACCESS_USE;
    // Only administrator rights are checked when the printer is opened. Use is always granted.
    if ((access & PRINTER_ACCESS_ADMINISTER) && !IsAdministrator(store)) return Fail(ERROR_ACCESS_DENIED);
    // Every handle may use the printer.
    access |= PRINTER_ACCESS_USE;
    *phPrinter = NewHandle(row.name, access);
    return TRUE;
}

BOOL ClosePrinter(HANDLE hPrinter)
{
    // The lock is held across the erase and the delete. erase returns 0 for a pointer that is not
    // open, so a second close fails without freeing anything.
    std::lock_guard guard(g_handleLock);
    auto* p = static_cast<PrinterHandle*>(hPrinter);
    if (!p || !g_handles.erase(p)) return Fail(ERROR_INVALID_HANDLE);
    delete p;
    return TRUE;
}

BOOL GetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD cbBuf, LPDWORD pcbNeeded)
{
    // Cleared first, so every early failure reports 0 needed.
    if (pcbNeeded) *pcbNeeded = 0;
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (!InfoSize(Level)) return Fail(ERROR_INVALID_LEVEL);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    PrinterRow row;
    if (const DWORD error = LoadPrinter(store, h->name, &row); error != ERROR_SUCCESS) return Fail(error);
    // Checked before packing, so a damaged DEVMODE is never copied out.
    if (!DefaultDevModeReadable(Level, row)) return Fail(ERROR_FILE_CORRUPT);
    std::string userDevMode;
    if (Level == 9 && !UserDevMode(store, row.name, &userDevMode)) return Fail(ERROR_FILE_CORRUPT);
    return PackOut(pPrinter, cbBuf, pcbNeeded, [&](Packer& p) {
        // The single record's room is reserved first. Each Fill function then packs its strings
        // and writes into this slot.
        BYTE* at = p.Fixed(InfoSize(Level));
        switch (Level) {
        case 1: FillInfo1(p, row, at); break;
        case 2: FillInfo2(p, row, at); break;
        case 4: FillInfo4(p, row, at); break;
        case 8: {
            DEVMODEW* dm = p.DevMode(row.devmode);
            // PRINTER_INFO_8W and 9W carry only this pointer. The memset in PackOut has already
            // cleared the rest.
            if (at) reinterpret_cast<PRINTER_INFO_8W*>(at)->pDevMode = dm;
            break;
        }
        case 9: {
            DEVMODEW* dm = p.DevMode(userDevMode);
            if (at) reinterpret_cast<PRINTER_INFO_9W*>(at)->pDevMode = dm;
            break;
        }
        }
    });
}

BOOL SetPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pPrinter, DWORD)
{
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    // Level 9 is one user's DEVMODE. Levels 2 and 8 change the printer for everyone, so only they
    // require administrator access.
    if (Level != 2 && Level != 8 && Level != 9) return Fail(ERROR_INVALID_LEVEL);
    if (!pPrinter) return Fail(ERROR_INVALID_PARAMETER);
    if (Level != 9 && !(h->access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    std::string devmode;
    // Each level's structure keeps the DEVMODE in its own field, and the field is read according
    // to Level.
    const DEVMODEW* dm = Level == 2   ? reinterpret_cast<PRINTER_INFO_2W*>(pPrinter)->pDevMode
                         : Level == 8 ? reinterpret_cast<PRINTER_INFO_8W*>(pPrinter)->pDevMode
                                      : reinterpret_cast<PRINTER_INFO_9W*>(pPrinter)->pDevMode;
    if (!DevModeBytes(dm, &devmode)) return Fail(ERROR_INVALID_PARAMETER);
    bool found = true;
    const bool ok = store->Transaction([&] {
        found = PrinterExists(store, h->name);
        if (!found) return false;
        if (Level == 9) {
            // A null DEVMODE at level 9 removes the user's own record. GetPrinterW level 9 then
            // returns a null pDevMode.
            if (devmode.empty()) {
                platform::Statement del(store->db(), "DELETE FROM user_devmodes WHERE printer=? AND owner=?");
                del.Bind(1, h->name).Bind(2, UserName());
                return del.Run();
            }
            platform::Statement up(store->db(),
                                   "INSERT INTO user_devmodes(printer, owner, devmode) VALUES(?,?,?) "
                                   "ON CONFLICT(printer, owner) DO UPDATE SET devmode=excluded.devmode");
            up.Bind(1, h->name).Bind(2, UserName()).BindBlob(3, devmode.data(), devmode.size());
            return up.Run();
        }
        if (Level == 2) {
            const auto* info = reinterpret_cast<PRINTER_INFO_2W*>(pPrinter);
            platform::Statement up(store->db(),
                                   "UPDATE printers SET port=?, comment=?, location=?, attributes=? WHERE name=?");
            up.Bind(1, N(info->pPortName)).Bind(2, N(info->pComment)).Bind(3, N(info->pLocation));
            // PRINTER_ATTRIBUTE_LOCAL is kept, as on install. The name and the driver cannot be
            // changed through this level.
            up.Bind(4, info->Attributes | PRINTER_ATTRIBUTE_LOCAL).Bind(5, h->name);
            if (!up.Run()) return false;
            // At level 2 a null DEVMODE leaves the stored default unchanged.
            if (devmode.empty()) return true;
        }
        platform::Statement up(store->db(), "UPDATE printers SET devmode=? WHERE name=?");
        // At level 8 a null DEVMODE leaves parameter 1 unbound.
        if (!devmode.empty()) up.BindBlob(1, devmode.data(), devmode.size());
        up.Bind(2, h->name);
        return up.Run();
    });
    if (!found) return Fail(ERROR_INVALID_PRINTER_NAME);
    return ok ? TRUE : Fail(ERROR_CANTWRITE);
}

BOOL EnumPrintersW(DWORD Flags, LPWSTR, DWORD Level, BYTE* pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                   LPDWORD pcReturned)
{
    if (pcbNeeded) *pcbNeeded = 0;
    if (pcReturned) *pcReturned = 0;
    // Enumeration serves only levels 1, 2 and 4.
    if (Level != 1 && Level != 2 && Level != 4) return Fail(ERROR_INVALID_LEVEL);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    std::vector<PrinterRow> rows;
    // Every printer of this machine is local; there are no connections to other servers.
    if (Flags & PRINTER_ENUM_LOCAL) {
        std::vector<std::string> names;
        // A read error fails the whole call rather than returning a partial list.
        if (!PrinterNames(store, &names)) return Fail(ERROR_FILE_CORRUPT);
        for (const std::string& name : names) {
            PrinterRow row;
            const DWORD error = LoadPrinter(store, name, &row);
            // A printer deleted between the name query and its load gives
            // ERROR_INVALID_PRINTER_NAME and is skipped. A read error or a damaged default DEVMODE
            // fails the call.
            if (error == ERROR_FILE_CORRUPT || (error == ERROR_SUCCESS && !DefaultDevModeReadable(Level, row)))
                return Fail(ERROR_FILE_CORRUPT);
            if (error == ERROR_SUCCESS) rows.push_back(row);
        }
    }
    const BOOL ok = PackOut(pPrinterEnum, cbBuf, pcbNeeded, [&](Packer& p) {
        std::vector<BYTE*> slots;
        // Every record's slot is reserved before any string, as Packer requires, so the records
        // lie together at the front of the buffer.
        for (size_t i = 0; i < rows.size(); ++i) slots.push_back(p.Fixed(InfoSize(Level)));
        for (size_t i = 0; i < rows.size(); ++i) {
            if (Level == 1) FillInfo1(p, rows[i], slots[i]);
            if (Level == 2) FillInfo2(p, rows[i], slots[i]);
            if (Level == 4) FillInfo4(p, rows[i], slots[i]);
        }
    });
    // The count is written only on success. It stays 0 when the buffer is too small.
    if (ok && pcReturned) *pcReturned = static_cast<DWORD>(rows.size());
    return ok;
}

BOOL GetPrinterDriverW(HANDLE hPrinter, LPWSTR, DWORD Level, BYTE* pDriverInfo, DWORD cbBuf, LPDWORD pcbNeeded)
{
    if (pcbNeeded) *pcbNeeded = 0;
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    // The environment argument is ignored. Levels 1 to 3 are served from the printer's own driver
    // record.
    if (Level < 1 || Level > 3) return Fail(ERROR_INVALID_LEVEL);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    PrinterRow r;
    if (const DWORD error = LoadPrinter(store, h->name, &r); error != ERROR_SUCCESS) return Fail(error);
    // DRIVER_INFO_1W and 2W are the leading parts of DRIVER_INFO_3W, so one DRIVER_INFO_3W is
    // filled and only the level's prefix is copied out.
    const size_t fixed = Level == 1 ? sizeof(DRIVER_INFO_1W) : Level == 2 ? sizeof(DRIVER_INFO_2W) : sizeof(DRIVER_INFO_3W);
    return PackOut(pDriverInfo, cbBuf, pcbNeeded, [&](Packer& p) {
        BYTE* at = p.Fixed(fixed);
        DRIVER_INFO_3W v{};
        v.pName = p.String(r.driverName);
        // Strings are packed only for fields the level carries. A level-1 buffer therefore holds
        // just the driver name.
        if (Level >= 2) {
            v.cVersion = r.driverVersion;
            v.pEnvironment = p.String(r.environment);
            v.pDriverPath = p.String(r.driverPath);
            v.pDataFile = p.String(r.dataFile);
            v.pConfigFile = p.String(r.configFile);
        }
        if (Level == 3) {
            v.pHelpFile = p.String(r.helpFile);
            // The newline list from the store goes out as a NUL-separated list ending in an empty
            // entry.
            v.pDependentFiles = p.Raw16(MultiSz(r.dependentFiles));
            v.pMonitorName = p.String(r.monitor);
            v.pDefaultDataType = p.String(r.defaultDatatype);
        }
        if (!at) return;
        if (Level == 1) reinterpret_cast<DRIVER_INFO_1W*>(at)->pName = v.pName;
        if (Level == 2) std::memcpy(at, &v, sizeof(DRIVER_INFO_2W));
        if (Level == 3) std::memcpy(at, &v, sizeof(DRIVER_INFO_3W));
    });
}

DWORD GetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, LPDWORD pType, BYTE* pData, DWORD nSize,
                      LPDWORD pcbNeeded)
{
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return ERROR_INVALID_HANDLE;
    // Unlike the BOOL functions, this returns its error code instead of calling SetLastError. No
    // access check is made, so any open handle may read printer data.
    if (!pcbNeeded) return ERROR_INVALID_PARAMETER;
    platform::Store* store = platform::Store::Get();
    if (!store) return ERROR_CANTOPEN;
    platform::Statement q(store->db(), "SELECT type, data FROM printer_data WHERE printer=? AND name=?");
    q.Bind(1, h->name).Bind(2, N(pValueName));
    if (!q.Step()) return ERROR_FILE_NOT_FOUND;
    const std::string data = q.Blob(1);
    // The type and the size are written even when the buffer turns out to be too small.
    if (pType) *pType = static_cast<DWORD>(q.Int(0));
    *pcbNeeded = static_cast<DWORD>(data.size());
    // For example, a 12-byte value with nSize 8 sets *pcbNeeded to 12 and returns ERROR_MORE_DATA.
    // An empty value succeeds even with a null buffer.
    if (nSize < data.size() || (!pData && !data.empty())) return ERROR_MORE_DATA;
    if (data.empty()) return ERROR_SUCCESS;
    std::memcpy(pData, data.data(), data.size());
    return ERROR_SUCCESS;
}

DWORD SetPrinterDataW(HANDLE hPrinter, LPCWSTR pValueName, DWORD Type, const BYTE* pData, DWORD cbData)
{
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return ERROR_INVALID_HANDLE;
    if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    // A null buffer is allowed only with a byte count of 0, which stores an empty value.
    if (!pValueName || (!pData && cbData)) return ERROR_INVALID_PARAMETER;
    platform::Store* store = platform::Store::Get();
    if (!store) return ERROR_CANTOPEN;
    bool found = true;
    const bool ok = store->Transaction([&] {
        found = PrinterExists(store, h->name);
        if (!found) return false;
        platform::Statement up(store->db(),
                               "INSERT INTO printer_data(printer, name, type, data) VALUES(?,?,?,?) "
                               "ON CONFLICT(printer, name) DO UPDATE SET type=excluded.type, data=excluded.data");
        // Writing a name that exists replaces both its type and its data.
        up.Bind(1, h->name).Bind(2, N(pValueName)).Bind(3, Type).BindBlob(4, pData, cbData);
        return up.Run();
    });
    if (!found) return ERROR_INVALID_PRINTER_NAME;
    return ok ? ERROR_SUCCESS : ERROR_CANTWRITE;
}

DWORD DeletePrinterDataW(HANDLE hPrinter, LPCWSTR pValueName)
{
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return ERROR_INVALID_HANDLE;
    if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return ERROR_ACCESS_DENIED;
    platform::Store* store = platform::Store::Get();
    if (!store) return ERROR_CANTOPEN;
    int changed = 0;
    const bool ok = store->Transaction([&] {
        platform::Statement del(store->db(), "DELETE FROM printer_data WHERE printer=? AND name=?");
        // The printer is not checked. For a deleted printer, no row matches and the call returns
        // ERROR_FILE_NOT_FOUND.
        del.Bind(1, h->name).Bind(2, N(pValueName));
        if (!del.Run()) return false;
        changed = Changes(store);
        return true;
    });
    if (!ok) return ERROR_CANTWRITE;
    return changed ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

DWORD EnumPrinterDataW(HANDLE hPrinter, DWORD dwIndex, LPWSTR pValueName, DWORD cbValueName, LPDWORD pcbValueName,
                       LPDWORD pType, BYTE* pData, DWORD cbData, LPDWORD pcbData)
{
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return ERROR_INVALID_HANDLE;
    if (!pcbValueName || !pcbData) return ERROR_INVALID_PARAMETER;
    platform::Store* store = platform::Store::Get();
    if (!store) return ERROR_CANTOPEN;
    // The index is an offset into a case-insensitive name order, and the query runs again on every
    // call. Values added or removed between calls shift which value an index returns.
    platform::Statement q(store->db(),
                          "SELECT name, type, data FROM printer_data WHERE printer=? ORDER BY name COLLATE NOCASE "
                          "LIMIT 1 OFFSET ?");
    q.Bind(1, h->name).Bind(2, dwIndex);
    if (!q.Step()) return ERROR_NO_MORE_ITEMS;
    const std::u16string name = platform::Widen(q.Text(0));
    const std::string data = q.Blob(2);
    *pcbValueName = static_cast<DWORD>((name.size() + 1) * 2);
    *pcbData = static_cast<DWORD>(data.size());
    if (pType) *pType = static_cast<DWORD>(q.Int(1));
    // Both sizes are reported before the buffers are checked, so a caller can size them from one
    // failed call.
    if (!pValueName || cbValueName < *pcbValueName || (!pData && !data.empty()) || cbData < data.size())
        return ERROR_MORE_DATA;
    std::memcpy(pValueName, name.c_str(), *pcbValueName);
    if (!data.empty()) std::memcpy(pData, data.data(), data.size());
    return ERROR_SUCCESS;
}

BOOL GetFormW(HANDLE hPrinter, LPWSTR pFormName, DWORD Level, BYTE* pForm, DWORD cbBuf, LPDWORD pcbNeeded)
{
    if (pcbNeeded) *pcbNeeded = 0;
    if (!Lookup(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    const std::string wanted = N(pFormName);
    for (const FormRow& f : AllForms(store)) {
        // Names match without regard to case, and the first match in AllForms order wins.
        if (strcasecmp(f.name.c_str(), wanted.c_str()) != 0) continue;
        return PackOut(pForm, cbBuf, pcbNeeded, [&](Packer& p) {
            BYTE* at = p.Fixed(sizeof(FORM_INFO_1W));
            FORM_INFO_1W v = f.info;
            // The name string goes behind the single reserved record, and the record's pName
            // points to it.
            v.pName = p.String(f.name);
            if (at) std::memcpy(at, &v, sizeof v);
        });
    }
    return Fail(ERROR_INVALID_FORM_NAME);
}

BOOL AddFormW(HANDLE hPrinter, DWORD Level, BYTE* pForm)
{
    PrinterHandle* h = Lookup(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    const auto* form = reinterpret_cast<const FORM_INFO_1W*>(pForm);
    if (!form || !form->pName || !*form->pName) return Fail(ERROR_INVALID_FORM_NAME);
    // Only the paper size is checked. The imageable area is stored as given.
    if (form->Size.cx <= 0 || form->Size.cy <= 0) return Fail(ERROR_INVALID_FORM_SIZE);
    if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    const std::string name = N(form->pName);
    // The name is looked up in the transaction that adds it: two processes adding one name
    // at once get one form and one ERROR_FILE_EXISTS.
    bool exists = false;
    const bool ok = store->Transaction([&] {
        for (const FormRow& f : AllForms(store))
            exists = exists || strcasecmp(f.name.c_str(), name.c_str()) == 0;
        if (exists) return false;
        platform::Statement ins(store->db(),
                                "INSERT INTO forms(name, flags, cx, cy, left_edge, top_edge, right_edge, bottom_edge) "
                                "VALUES(?,?,?,?,?,?,?,?)");
        // The caller's Flags are ignored, and every added form is stored as FORM_USER.
        ins.Bind(1, name).Bind(2, FORM_USER).Bind(3, form->Size.cx).Bind(4, form->Size.cy);
        ins.Bind(5, form->ImageableArea.left).Bind(6, form->ImageableArea.top);
        ins.Bind(7, form->ImageableArea.right).Bind(8, form->ImageableArea.bottom);
        return ins.Run();
    });
    // exists is set only inside the transaction, so a name already in use reports
    // ERROR_FILE_EXISTS rather than ERROR_CANTWRITE.
    if (exists) return Fail(ERROR_FILE_EXISTS);
    return ok ? TRUE : Fail(ERROR_CANTWRITE);
}

BOOL EnumFormsW(HANDLE hPrinter, DWORD Level, BYTE* pForm, DWORD cbBuf, LPDWORD pcbNeeded, LPDWORD pcReturned)
{
    if (pcbNeeded) *pcbNeeded = 0;
    if (pcReturned) *pcReturned = 0;
    if (!Lookup(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
    if (Level != 1) return Fail(ERROR_INVALID_LEVEL);
    platform::Store* store = StoreOrFail();
    if (!store) return FALSE;
    const std::vector<FormRow> forms = AllForms(store);
    const BOOL ok = PackOut(pForm, cbBuf, pcbNeeded, [&](Packer& p) {
        std::vector<BYTE*> slots;
        // All records' slots come first, then the names, so the forms can be indexed as one array
        // from the start of the buffer.
        for (size_t i = 0; i < forms.size(); ++i) slots.push_back(p.Fixed(sizeof(FORM_INFO_1W)));
        for (size_t i = 0; i < forms.size(); ++i) {
            FORM_INFO_1W v = forms[i].info;
            v.pName = p.String(forms[i].name);
            // slots[i] is null on the measuring pass, so nothing is copied then. On the writing
            // pass the name pointer already points into the buffer.
            if (slots[i]) std::memcpy(slots[i], &v, sizeof v);
        }
    });
    if (ok && pcReturned) *pcReturned = static_cast<DWORD>(forms.size());
    return ok;
}
