// Spool files on their way to a port or an output file. Each one is listed in the store while
// its job runs, together with the process writing it. A job that ends or fails removes its file;
// a process killed in the middle of a job leaves its entry behind, and the next job started by
// any process finds the file and removes it.
#pragma once

#include <string>

namespace platform {

// Lists the file as the current process's; false when the store cannot be written.
bool RegisterSpoolFile(const std::string& path);
// Removes the file (when it is still there) and its entry.
void RemoveSpoolFile(const std::string& path);
// Removes the files and entries of processes that are no longer running; how many there were.
int RemoveLeftoverSpoolFiles();

}  // namespace platform
