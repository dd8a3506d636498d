#include "queuestore.h"

#include <cups/ppd.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <utility>
#include <vector>

#include "host/lumeno/cli.h"
#include "platform/spooler.h"
#include "platform/win32.h"
#include "host/lumeno/printers.h"
#include "host/lumeno/storeupdate.h"

// The PPD API is the reference PPD parser, though CUPS marks it deprecated for its own use.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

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

// The model a PPD describes, from its product name ("(Lumeno 4100N)"); the 4100DN when it
// names neither model.
std::string PpdModel(const std::string& ppdPath)
{
    std::string model = "Lumeno 4100DN";
    ppd_file_t* ppd = ppdOpenFile(ppdPath.c_str());
    if (ppd && ppd->product && std::string(ppd->product) == "(Lumeno 4100N)") model = "Lumeno 4100N";
    if (ppd) ppdClose(ppd);
    return model;
}

// The installable options as the queue's PPD holds them, each with its default choice.
std::vector<std::pair<std::string, std::string>> InstalledOptions(const std::string& ppdPath)
{
    std::vector<std::pair<std::string, std::string>> records;
    for (const lumeno::PpdOption& o : lumeno::ReadPpdOptions(ppdPath))
        if (o.installable) records.emplace_back(o.keyword, o.defaultChoice);
    return records;
}

// The PPD's own file name (*PCFileName), which the plug-ins read the maker's keyword prefix
// from; the 4100DN's when the PPD names none we can use as a file name.
std::string PpdFileName(const std::string& ppdPath)
{
    std::string name = "QN4100DN.PPD";
    ppd_file_t* ppd = ppdOpenFile(ppdPath.c_str());
    if (ppd && ppd->pcfilename && *ppd->pcfilename) name = ppd->pcfilename;
    if (ppd) ppdClose(ppd);
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '_' && c != '-') return "QN4100DN.PPD";
    return name;
}

// Copies the queue's PPD into the store under its own file name (beside it and renamed over
// it, so a job never reads half a PPD); the copy's path.
std::string CopyQueuePpd(const std::string& queue, const std::string& ppdPath)
{
    const std::string root = std::getenv("LUMENO_ROOT");
    const std::string dir = root + "/queues/" + queue;
    for (const std::string& d : {root, root + "/queues", dir}) mkdir(d.c_str(), 0700);
    const std::string path = dir + "/" + PpdFileName(ppdPath), part = path + ".part";
    std::ifstream in(ppdPath, std::ios::binary);
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << in.rdbuf();
    out.close();
    if (!in || !out || std::rename(part.c_str(), path.c_str()) != 0) {
        std::remove(part.c_str());
        throw lumeno::Failure("cannot copy the queue's PPD " + ppdPath + " to " + path);
    }
    return path;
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
    const std::string copy = CopyQueuePpd(queue, ppdPath);
    lumeno::UpdateStore([&] {
        if (!PrinterInstalled(queue)) lumeno::InstallPrinter(queue, PpdModel(ppdPath), "FILE:", copy);
        lumeno::Printer printer(queue, PRINTER_ALL_ACCESS);
        lumeno::WriteFeatureKeywords(printer.get(), installed);
    });
}

}  // namespace cupsfilter
