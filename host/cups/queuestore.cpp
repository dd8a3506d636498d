#include "queuestore.h"

#include <cstdlib>
#include <utility>
#include <vector>

#include "cli.h"
#include "platform/spooler.h"
#include "platform/win32.h"
#include "printers.h"
#include "storeupdate.h"

namespace cupsfilter {

namespace {

constexpr const char* kDebianCacheDir = "/var/cache/cups";

// Whether the store has a printer of that name.
bool PrinterInstalled(const std::string& name)
{
    std::u16string wide = platform::Widen(name);
    HANDLE h = nullptr;
    if (!OpenPrinterW(wide.data(), &h, nullptr)) return false;
    ClosePrinter(h);
    return true;
}

// The model a PPD describes, from its product name ("(Lumeno 4100N)").
std::string PpdModel(const std::string& ppdPath)
{
    for (const lumeno::PpdOption& o : lumeno::ReadPpdOptions(ppdPath))
        if (o.keyword == "QNDuplexOption") return "Lumeno 4100DN";
    return "Lumeno 4100N";
}

// The installable options as the queue's PPD holds them, each with its default choice.
std::vector<std::pair<std::string, std::string>> InstalledOptions(const std::string& ppdPath)
{
    std::vector<std::pair<std::string, std::string>> records;
    for (const lumeno::PpdOption& o : lumeno::ReadPpdOptions(ppdPath))
        if (o.installable) records.emplace_back(o.keyword, o.defaultChoice);
    return records;
}

}  // namespace

std::string QueueStoreRoot()
{
    const char* cache = std::getenv("CUPS_CACHEDIR");
    return std::string(cache && *cache ? cache : kDebianCacheDir) + "/lumeno";
}

void SyncQueuePrinter(const std::string& queue, const std::string& ppdPath)
{
    const std::vector<std::pair<std::string, std::string>> installed = InstalledOptions(ppdPath);
    lumeno::UpdateStore([&] {
        if (!PrinterInstalled(queue)) lumeno::InstallPrinter(queue, PpdModel(ppdPath), "FILE:", ppdPath);
        lumeno::Printer printer(queue, PRINTER_ALL_ACCESS);
        lumeno::WriteFeatureKeywords(printer.get(), installed);
    });
}

}  // namespace cupsfilter
