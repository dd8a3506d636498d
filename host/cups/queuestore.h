// A CUPS queue's printer in our store: installed under the queue's name on its first job, on
// a copy of the queue's own PPD (where `lpadmin -o` keeps the installable options and
// defaults) kept under the PPD's own file name, which the plug-ins take the maker's keyword
// prefix from. Before every job the copy and the installable options are brought up to date.
#pragma once

#include <string>

namespace cupsfilter {

// Where the store of CUPS's queues lives when none is named: CUPS's cache directory, which
// the filters' user may write, else the directory Debian's CUPS uses for it.
std::string QueueStoreRoot();

// Makes the store's printer of the queue match the queue's PPD ($LUMENO_ROOT names the
// store); throws on failure.
void SyncQueuePrinter(const std::string& queue, const std::string& ppdPath);

}  // namespace cupsfilter
