// A CUPS queue's printer in our store: installed under the queue's name on its first job, on
// the queue's own PPD (where `lpadmin -o` keeps the installable options and defaults), and
// its installable options brought up to date from that PPD before every job.
#pragma once

#include <string>

namespace cupsfilter {

// Where the store of CUPS's queues lives when none is named: CUPS's cache directory, which
// the filters' user may write, else the directory Debian's CUPS uses for it.
std::string QueueStoreRoot();

// Makes the store's printer of the queue match the queue's PPD; throws on failure.
void SyncQueuePrinter(const std::string& queue, const std::string& ppdPath);

}  // namespace cupsfilter
