#include "platform/spoolfiles.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store.h"

namespace platform {

namespace {

// When the process started, in clock ticks since boot (field 22 of /proc/PID/stat); 0 when no
// such process runs. With the pid it names one process even after the pid is reused.
long long ProcessStartTime(long long pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return 0;
    // The command name in parentheses may hold blanks; the fields after it are plain.
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) return std::strtoll(field.c_str(), nullptr, 10);
    return 0;
}

}  // namespace

bool RegisterSpoolFile(const std::string& path)
{
    const long long pid = getpid();
    return StoreTransaction([&] {
        Statement ins(Store::Get()->db(),
                      "INSERT INTO spool_files(path, pid, started) VALUES(?,?,?) "
                      "ON CONFLICT(path) DO UPDATE SET pid=excluded.pid, started=excluded.started");
        ins.Bind(1, path).Bind(2, pid).Bind(3, ProcessStartTime(pid));
        return ins.Run();
    });
}

void RemoveSpoolFile(const std::string& path)
{
    if (path.empty()) return;
    ::unlink(path.c_str());
    StoreTransaction([&] {
        Statement del(Store::Get()->db(), "DELETE FROM spool_files WHERE path=?");
        del.Bind(1, path);
        return del.Run();
    });
}

int RemoveLeftoverSpoolFiles()
{
    int removed = 0;
    StoreTransaction([&] {
        sqlite3* db = Store::Get()->db();
        std::vector<std::string> leftovers;
        Statement q(db, "SELECT path, pid, started FROM spool_files");
        while (q.Step())
            if (ProcessStartTime(q.Int(1)) != q.Int(2)) leftovers.push_back(q.Text(0));
        if (q.failed()) return false;
        for (const std::string& path : leftovers) {
            ::unlink(path.c_str());
            Statement del(db, "DELETE FROM spool_files WHERE path=?");
            del.Bind(1, path);
            if (!del.Run()) return false;
        }
        removed = static_cast<int>(leftovers.size());
        return true;
    });
    return removed;
}

}  // namespace platform
