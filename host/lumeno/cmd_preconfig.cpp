// lumeno preconfig show: the administrator's pre-configuration as the plug-ins will see it,
// and every line that has no effect, with the reason.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli.h"
#include "commandline.h"
#include "common/preconfig.h"
#include "printers.h"

namespace lumeno {

namespace {

const char* DisplayName(DWORD d)
{
    switch (d) {
    case PCD_SHOW: return "show";
    case PCD_HIDE: return "hide";
    case PCD_DIMMED: return "dimmed";
    default: return "-";
    }
}

// The pre-configuration of the printer, and every line that has no effect with the reason.
void Show(const std::string& name)
{
    Printer p(ResolvePrinter(name));
    std::vector<std::pair<std::string, std::string>> ignored;
    PreConfigList list;
    // Load reports each line it ignores, with its reason, through this capture-free callback,
    // which is why the vector travels as the context pointer and is cast back here. The result is
    // false when the file is absent.
    const bool read = list.Load(
        p.get(),
        [](const char* line, const char* reason, void* ctx) {
            static_cast<std::vector<std::pair<std::string, std::string>>*>(ctx)->emplace_back(line, reason);
        },
        &ignored);
    // The path is printed even when no file was read, so the location the plug-ins look in is
    // always shown.
    std::printf("file     %s%s\n", list.Path().c_str(), read ? "" : " (absent: not pre-configured)");
    std::printf("driver   %s\n", p.DriverName().c_str());
    std::printf("section  %s\n", list.Section().empty() ? "(none)" : list.Section().c_str());
    // The column header is printed only when there is at least one entry.
    if (list.Count()) std::printf("\n%-20s %-20s %-9s %s\n", "keyword", "option", "enforced", "display");
    for (DWORD i = 0; i < list.Count(); ++i) {
        const PreConfigEntry* e = list.Entry(i);
        // An option whose first character is zero prints as "-".
        std::printf("%-20s %-20s %-9s %s\n", list.Keyword(i), e->szOption[0] ? e->szOption : "-",
                    e->bEnforced ? "yes" : "no", DisplayName(e->dwDisplay));
    }
    if (!ignored.empty()) std::printf("\nlines without effect\n");
    for (const auto& [line, reason] : ignored) std::printf("  %s: %s\n", line.c_str(), reason.c_str());
}

}  // namespace

void AddPreconfigCommands(CLI::App& root)
{
    CLI::App* preconfig = AddFamily(root, "preconfig", "The administrator's pre-configuration of the settings");
    CLI::App* show = AddCommand(*preconfig, "show", "The pre-configuration as the plug-ins see it, and the lines ignored",
                                "lumeno preconfig show --printer Office");
    // The shared_ptr keeps the string alive after this function returns: CLI11 writes the parsed
    // value into it, and the callback reads it later.
    auto printer = std::make_shared<std::string>();
    show->add_option("-P,--printer", *printer, "the printer (default: the embedded \"Lumeno 4100DN\")");
    show->callback([printer] { Show(*printer); });
}

}  // namespace lumeno
