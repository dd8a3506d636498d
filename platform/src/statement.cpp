#include <sqlite3.h>

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/store.h"

namespace platform {

namespace {

// Prepared statements kept for their next use: a print job asks the same few questions of
// the store at every page, and parsing them each time cost more than the answers.
std::mutex g_cacheLock;
std::map<std::pair<sqlite3*, std::string>, std::vector<sqlite3_stmt*>> g_cache;

// A prepared statement of the same text on the database, taken from the cache; null when none is free.
sqlite3_stmt* TakeCached(sqlite3* db, const char* sql)
{
    std::lock_guard guard(g_cacheLock);
    auto it = g_cache.find({db, sql});
    if (it == g_cache.end() || it->second.empty()) return nullptr;
    sqlite3_stmt* stmt = it->second.back();
    it->second.pop_back();
    return stmt;
}

}  // namespace

void FinalizeCachedStatements(sqlite3* db)
{
    std::lock_guard guard(g_cacheLock);
    for (auto it = g_cache.begin(); it != g_cache.end();) {
        if (it->first.first != db) {
            ++it;
            continue;
        }
        for (sqlite3_stmt* stmt : it->second) sqlite3_finalize(stmt);
        it = g_cache.erase(it);
    }
}

Statement::Statement(sqlite3* db, const char* sql)
{
    stmt_ = TakeCached(db, sql);
    if (!stmt_ && sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr) != SQLITE_OK) stmt_ = nullptr;
}

Statement::~Statement()
{
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    std::lock_guard guard(g_cacheLock);
    g_cache[{sqlite3_db_handle(stmt_), sqlite3_sql(stmt_)}].push_back(stmt_);
}

Statement& Statement::Bind(int index, long long value)
{
    if (stmt_ && sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) failed_ = true;
    return *this;
}

Statement& Statement::Bind(int index, const std::string& text)
{
    if (stmt_ && sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
                     SQLITE_OK)
        failed_ = true;
    return *this;
}

Statement& Statement::BindBlob(int index, const void* data, size_t size)
{
    // A zero-length blob must still be a blob, not NULL.
    static const char empty = 0;
    if (stmt_ && sqlite3_bind_blob(stmt_, index, size ? data : &empty, static_cast<int>(size), SQLITE_TRANSIENT) !=
                     SQLITE_OK)
        failed_ = true;
    return *this;
}

bool Statement::Step()
{
    if (!stmt_ || failed_) return false;
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) failed_ = true;
    return false;
}

bool Statement::Run()
{
    while (Step()) {
    }
    return stmt_ && !failed_;
}

long long Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const
{
    const auto* text = sqlite3_column_text(stmt_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt_, column)) : "";
}

std::string Statement::Blob(int column) const
{
    const void* data = sqlite3_column_blob(stmt_, column);
    return data ? std::string(static_cast<const char*>(data), sqlite3_column_bytes(stmt_, column)) : "";
}

}  // namespace platform
