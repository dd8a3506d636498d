// lumeno print: a document through the PostScript driver host and the rendering plug-in.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "commandline.h"
#include "host/psdriver/jobinput.h"
#include "printers.h"
#include "printsummary.h"
#include "host/psdriver/psdriver.h"

namespace lumeno {

namespace {

// What lumeno print is given, before it is checked.
struct PrintArguments {
    std::string printer, output, preview, copies;
    std::vector<std::string> options, jobInfo, inputs;
    bool noPs2 = false;
};

// Standard input is a pipe, a socket or a file, not a terminal or a device such as /dev/null.
bool StandardInputIsData()
{
    struct stat st {};
    return fstat(0, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || S_ISREG(st.st_mode));
}

// A KEYWORD=VALUE of -o as a pair.
std::pair<std::string, std::string> SplitOption(const std::string& kv)
{
    const size_t eq = kv.find('=');
    if (eq == std::string::npos || eq == 0) throw UsageError("-o takes KEYWORD=VALUE, not \"" + kv + "\"");
    return {kv.substr(0, eq), kv.substr(eq + 1)};
}

// An ITEM=TEXT of --job-info, ITEM 0..31, as a pair.
std::pair<int, std::string> SplitJobInfo(const std::string& kv)
{
    const size_t eq = kv.find('=');
    char* end = nullptr;
    const std::string item = eq == std::string::npos ? std::string() : kv.substr(0, eq);
    const long n = item.empty() ? -1 : std::strtol(item.c_str(), &end, 10);
    if (n < 0 || n > 31 || !end || *end) throw UsageError("--job-info takes ITEM=TEXT, ITEM 0..31");
    return {static_cast<int>(n), kv.substr(eq + 1)};
}

// The request the driver host takes, from the arguments.
psdriver::PrintRequest MakeRequest(const PrintArguments& a)
{
    psdriver::PrintRequest req;
    req.printer = a.printer;
    req.output = a.output;
    req.inputs = a.inputs;
    req.useOemPS2 = !a.noPs2;
    for (const std::string& kv : a.options) req.options.push_back(SplitOption(kv));
    if (!a.copies.empty()) req.options.emplace_back("#Copies", a.copies);
    for (const std::string& kv : a.jobInfo) req.jobInfo.push_back(SplitJobInfo(kv));
    // Without a file, what is piped or redirected in is the document, as with lp.
    if (req.inputs.empty() && StandardInputIsData()) req.inputs.push_back(psdriver::kStandardInput);
    if (!a.preview.empty() && (req.output.empty() || req.output == "-")) throw UsageError("--preview needs --output FILE");
    return req;
}

// Prints the documents as one job, with progress on a terminal and a summary after.
void Print(const PrintArguments& a)
{
    psdriver::PrintRequest req = MakeRequest(a);
    req.printer = ResolvePrinter(req.printer);
    psdriver::PrintResult r;
    {
        Progress progress;
        req.progress = [&progress](int pages, unsigned long long bytes) { progress.Update(pages, bytes); };
        std::string error;
        if (!psdriver::Print(req, &r, &error)) throw Failure(error);
    }
    WriteSummary(r);
    if (a.preview.empty()) return;
    std::string log;
    if (!psdriver::RunGhostscript(req.output, "png16m", a.preview, &log))
        throw Failure("Ghostscript could not render the preview: " + log.substr(0, 200));
    std::fprintf(stderr, "preview: %s\n", a.preview.c_str());
}

}  // namespace

void AddPrintCommand(CLI::App& root)
{
    CLI::App* print = AddCommand(root, "print", "Print documents (PostScript, PDF, text; standard input) as one job",
                                 "lumeno print -P Office -o Duplex=DuplexNoTumble -o %PagePerSheet=2 -n 2 report.pdf");
    auto a = std::make_shared<PrintArguments>();
    print->add_option("-P,--printer", a->printer, "the printer (default: the embedded \"Lumeno 4100DN\")");
    print->add_option("-o", a->options, "a setting for this job, KEYWORD=VALUE (see lumeno options); repeatable")
        ->allow_extra_args(false);
    print->add_option("-n,--copies", a->copies, "the number of copies");
    print->add_option("--output", a->output, "write the job to FILE, or to standard output with -");
    print->add_option("--preview", a->preview, "also render the job to a PNG (needs --output FILE)");
    print->add_option("--job-info", a->jobInfo, "job information item ITEM=TEXT, ITEM 0..31; repeatable")
        ->allow_extra_args(false);
    print->add_flag("--no-ps2", a->noPs2, "leave the rendering plug-in's PostScript hooks out");
    print->add_option("FILE", a->inputs, "the documents, - for standard input (default: standard input when piped)");
    print->callback([a] { Print(*a); });
}

}  // namespace lumeno
