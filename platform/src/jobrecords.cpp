/*
 * Keeps a table of print jobs in the shared store. A job gets a row marked 'spooling' when it is
 * submitted. It is later finished by the returned id with a status, destination and byte count,
 * and jobs can be listed for one printer or for all printers. With no store, each function yields
 * 0, false or an empty list.
 */
#include "platform/jobrecords.h"

#include <sqlite3.h>

#include <ctime>

#include "platform/store.h"

namespace platform {

DWORD AddJobRecord(const std::string& printer, const std::string& document, const std::string& user)
{
    Store* store = Store::Get();
    if (!store) return 0;
    // id is set only on the lambda's success path, so any earlier failure returns 0, the same
    // value as having no store.
    DWORD id = 0;
    store->Transaction([&] {
        Statement insert(store->db(),
                         "INSERT INTO jobs (printer, document, user, submitted, status, destination, bytes) "
                         "VALUES (?, ?, ?, ?, 'spooling', '', 0)");
        if (!insert.Bind(1, printer).Bind(2, document).Bind(3, user).Bind(4, static_cast<long long>(std::time(nullptr))).Run())
            return false;
        const sqlite3_int64 row = sqlite3_last_insert_rowid(store->db());
        // The row id becomes the job's DWORD, so it must be above 0, which callers read as
        // failure, and must fit in 32 bits.
        if (row <= 0 || row > 0xFFFFFFFFll) return false;
        id = static_cast<DWORD>(row);
        return true;
    });
    return id;
}

bool FinishJobRecord(DWORD id, const std::string& status, const std::string& destination, unsigned long long bytes)
{
    Store* store = Store::Get();
    if (!store) return false;
    return store->Transaction([&] {
        Statement update(store->db(), "UPDATE jobs SET status = ?, destination = ?, bytes = ? WHERE id = ?");
        return update.Bind(1, status).Bind(2, destination).Bind(3, static_cast<long long>(bytes)).Bind(4, static_cast<long long>(id)).Run();
    });
}

std::vector<JobRecord> ListJobRecords(const std::string& printer)
{
    std::vector<JobRecord> out;
    Store* store = Store::Get();
    if (!store) return out;
    Statement select(store->db(),
                     "SELECT id, printer, document, user, submitted, status, destination, bytes FROM jobs "
                     "WHERE ? = '' OR printer = ? ORDER BY id");
    // The printer is bound to both placeholders, so an empty name satisfies "? = ''" and lists
    // every job in id order.
    select.Bind(1, printer).Bind(2, printer);
    while (select.Step()) {
        JobRecord r;
        r.id = static_cast<DWORD>(select.Int(0));
        r.printer = select.Text(1);
        r.document = select.Text(2);
        r.user = select.Text(3);
        r.submitted = select.Int(4);
        r.status = select.Text(5);
        r.destination = select.Text(6);
        r.bytes = static_cast<unsigned long long>(select.Int(7));
        out.push_back(r);
    }
    return out;
}

}  // namespace platform
