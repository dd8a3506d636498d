// lumeno print: a document through the PostScript driver host and the rendering plug-in.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "cli.h"
#include "jobinput.h"
#include "printers.h"
#include "printsummary.h"
#include "psdriver.h"

namespace lumeno {

namespace {
constexpr const char* kPrintUsage =
    "print [-P PRINTER] [-o KEYWORD=VALUE ...] [-n COPIES] [--output FILE] [--preview PNG] [--job-info N=TEXT] [FILE|- ...]";

// Standard input is a pipe, a socket or a file, not a terminal or a device such as /dev/null.
bool StandardInputIsData()
{
    struct stat st {};
    return fstat(0, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISREG(st.st_mode));
}
}  // namespace

int PrintCommand(const Args& args)
{
    psdriver::PrintRequest req;
    std::string preview;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(std::string("usage: lumeno ") + kPrintUsage);
            return args[++i];
        };
        if (a == "-P" || a == "--printer") {
            req.printer = value();
        } else if (a == "-o") {
            const std::string& kv = value();
            const size_t eq = kv.find('=');
            if (eq == std::string::npos || eq == 0) throw UsageError("-o takes KEYWORD=VALUE, not \"" + kv + "\"");
            req.options.emplace_back(kv.substr(0, eq), kv.substr(eq + 1));
        } else if (a == "-n" || a == "--copies") {
            req.options.emplace_back("#Copies", value());
        } else if (a == "--output") {
            req.output = value();
        } else if (a == "--preview") {
            preview = value();
        } else if (a == "--job-info") {
            const std::string& kv = value();
            const size_t eq = kv.find('=');
            char* end = nullptr;
            const std::string item = eq == std::string::npos ? std::string() : kv.substr(0, eq);
            const long n = item.empty() ? -1 : std::strtol(item.c_str(), &end, 10);
            if (n < 0 || n > 31 || !end || *end) throw UsageError("--job-info takes ITEM=TEXT, ITEM 0..31");
            req.jobInfo.emplace_back(static_cast<int>(n), kv.substr(eq + 1));
        } else if (a == "--no-ps2") {
            req.useOemPS2 = false;
        } else if (!a.empty() && a[0] == '-' && a != psdriver::kStandardInput) {
            throw UsageError("unknown option \"" + a + "\"; usage: lumeno " + kPrintUsage);
        } else {
            req.inputs.push_back(a);
        }
    }
    // Without a file, what is piped or redirected in is the document, as with lp.
    if (req.inputs.empty() && StandardInputIsData()) req.inputs.push_back(psdriver::kStandardInput);
    if (!preview.empty() && (req.output.empty() || req.output == "-")) throw UsageError("--preview needs --output FILE");
    req.printer = ResolvePrinter(req.printer);
    psdriver::PrintResult r;
    {
        Progress progress;
        req.progress = [&progress](int pages, unsigned long long bytes) { progress.Update(pages, bytes); };
        if (!psdriver::Print(req, &r)) throw Failure(r.error);
    }
    WriteSummary(r);
    if (!preview.empty()) {
        std::string log;
        if (!psdriver::RunGhostscript(req.output, "png16m", preview, &log))
            throw Failure("Ghostscript could not render the preview: " + log.substr(0, 200));
        std::fprintf(stderr, "preview: %s\n", preview.c_str());
    }
    return 0;
}

}  // namespace lumeno
