#include "platform/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace platform {

namespace {

std::recursive_mutex g_storeLock;
std::unique_ptr<Store> g_store;

// How long a writer waits for the others before it gives up.
constexpr int kBusyTimeoutMs = 10000;

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS reg_keys (
  hive INTEGER NOT NULL, owner TEXT NOT NULL, path TEXT NOT NULL COLLATE NOCASE,
  PRIMARY KEY (hive, owner, path));
CREATE TABLE IF NOT EXISTS reg_values (
  hive INTEGER NOT NULL, owner TEXT NOT NULL, path TEXT NOT NULL COLLATE NOCASE,
  name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL, data BLOB NOT NULL,
  PRIMARY KEY (hive, owner, path, name));
CREATE TABLE IF NOT EXISTS printers (
  name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, port TEXT NOT NULL, comment TEXT NOT NULL,
  location TEXT NOT NULL, attributes INTEGER NOT NULL, devmode BLOB,
  driver_name TEXT NOT NULL, driver_version INTEGER NOT NULL, environment TEXT NOT NULL,
  driver_path TEXT NOT NULL, data_file TEXT NOT NULL, config_file TEXT NOT NULL,
  help_file TEXT NOT NULL, dependent_files TEXT NOT NULL, monitor TEXT NOT NULL,
  default_datatype TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS printer_data (
  printer TEXT NOT NULL COLLATE NOCASE, name TEXT NOT NULL COLLATE NOCASE, type INTEGER NOT NULL,
  data BLOB NOT NULL, PRIMARY KEY (printer, name));
CREATE TABLE IF NOT EXISTS user_devmodes (
  printer TEXT NOT NULL COLLATE NOCASE, owner TEXT NOT NULL, devmode BLOB NOT NULL,
  PRIMARY KEY (printer, owner));
CREATE TABLE IF NOT EXISTS forms (
  name TEXT NOT NULL PRIMARY KEY COLLATE NOCASE, flags INTEGER NOT NULL, cx INTEGER NOT NULL,
  cy INTEGER NOT NULL, left_edge INTEGER NOT NULL, top_edge INTEGER NOT NULL,
  right_edge INTEGER NOT NULL, bottom_edge INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS spool_files (
  path TEXT NOT NULL PRIMARY KEY, pid INTEGER NOT NULL, started INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS jobs (
  id INTEGER PRIMARY KEY AUTOINCREMENT, printer TEXT NOT NULL COLLATE NOCASE, document TEXT NOT NULL,
  user TEXT NOT NULL, submitted INTEGER NOT NULL, status TEXT NOT NULL, destination TEXT NOT NULL,
  bytes INTEGER NOT NULL);
)sql";

// Creates every missing directory of the path; false when one cannot be made.
bool MakeDirectories(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return true;
}

// Runs SQL without results; false with the database's message in *error.
bool Exec(sqlite3* db, const char* sql, std::string* error)
{
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    if (error) *error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// The store holds secrets (PINs, passwords): the database and its WAL and SHM files are the
// owner's alone. SQLite gives the WAL and SHM files the mode of the database file, so the
// database is created 0600 before SQLite opens it; files of an older, laxer store are tightened.
bool CreatePrivateFile(const std::string& path, std::string* error)
{
    // Read-only is enough to create it: a user who may only read an existing store still opens it.
    const int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot create the store " + path;
        return false;
    }
    close(fd);
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string file = path + suffix;
        struct stat st{};
        if (stat(file.c_str(), &st) == 0 && st.st_uid == geteuid() && (st.st_mode & 077)) chmod(file.c_str(), 0600);
    }
    return true;
}

// WAL mode and the schema, set up once by whichever process comes first; the others wait for
// it through the busy timeout rather than fail.
bool PrepareSchema(sqlite3* db, std::string* error)
{
    if (!Exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", error)) return false;
    if (!Exec(db, "BEGIN IMMEDIATE", error)) return false;
    if (Exec(db, kSchema, error) && Exec(db, "COMMIT", error)) return true;
    Exec(db, "ROLLBACK", nullptr);
    return false;
}

}  // namespace

std::string StoreRoot()
{
    if (const char* root = std::getenv("LUMENO_ROOT"); root && *root) return root;
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state) return std::string(state) + "/lumeno";
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : "/tmp") + "/.local/state/lumeno";
}

Store* Store::Get(std::string* error)
{
    std::lock_guard guard(g_storeLock);
    const std::string path = StoreRoot() + "/store.db";
    if (g_store && g_store->path_ == path) return g_store.get();
    g_store.reset();
    if (!MakeDirectories(StoreRoot())) {
        if (error) *error = "cannot create the store directory " + StoreRoot();
        return nullptr;
    }
    if (!CreatePrivateFile(path, error)) return nullptr;
    sqlite3* db = nullptr;
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        if (error) *error = "cannot open the store " + path + ": " + sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    // Several processes share the store: wait for each other rather than fail at once.
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    std::string reason;
    if (!PrepareSchema(db, &reason)) {
        if (error) *error = "cannot open the store " + path + ": " + reason;
        sqlite3_close(db);
        return nullptr;
    }
    g_store.reset(new Store(db, path));
    return g_store.get();
}

bool Store::Transaction(const std::function<bool()>& body)
{
    std::lock_guard guard(g_storeLock);
    // An enclosing transaction takes this one in as a savepoint: it commits or rolls back as a
    // whole, and a failed inner step undoes only its own part.
    const bool outermost = depth_ == 0;
    if (!Exec(db_, outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT inner", nullptr)) return false;
    ++depth_;
    bool ok = false;
    try {
        ok = body();
    } catch (...) {
        ok = false;
    }
    --depth_;
    if (outermost) {
        if (ok && Exec(db_, "COMMIT", nullptr)) return true;
        Exec(db_, "ROLLBACK", nullptr);
        return false;
    }
    if (ok) return Exec(db_, "RELEASE inner", nullptr);
    Exec(db_, "ROLLBACK TO inner", nullptr);
    Exec(db_, "RELEASE inner", nullptr);
    return false;
}

bool StoreTransaction(const std::function<bool()>& body)
{
    Store* store = Store::Get();
    return store && store->Transaction(body);
}

void Store::Reset()
{
    std::lock_guard guard(g_storeLock);
    g_store.reset();
}

// Cached statements are finalized first; one still open elsewhere keeps the connection until
// it is finalized, instead of leaking it.
Store::~Store()
{
    FinalizeCachedStatements(db_);
    sqlite3_close_v2(db_);
}

}  // namespace platform
