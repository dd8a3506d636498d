// The lumeno command line on CLI11: every command answers --help with its usage, options and an
// example, and a wrong use is one line on standard error with the usage, exit status 2.
#include "commandline.h"

#include <cstdio>
#include <memory>

#include "cli.h"

namespace lumeno {

namespace {

// The words from "lumeno" down to the command.
std::string CommandPath(const CLI::App& app)
{
    const CLI::App* parent = app.get_parent();
    return parent ? CommandPath(*parent) + " " + app.get_name() : app.get_name();
}

// Help in the shape Linux tools use: the usage line first, naming the whole command, then what
// the command does.
class HelpFormatter : public CLI::Formatter {
public:
    // The usage line and the purpose; CLI11 would name only the last word of a sub-command.
    std::string make_usage(const CLI::App* app, std::string) const override
    {
        const std::string about = app->get_description();
        return UsageLine(*app) + "\n" + (about.empty() ? "" : "\n" + about + "\n");
    }
    // The purpose is part of the usage block.
    std::string make_description(const CLI::App*) const override { return ""; }
};

// The positional arguments of a command in its usage line: NAME, [NAME], NAME...
std::string PositionalWords(const CLI::App& app)
{
    std::string words;
    for (const CLI::Option* o : app.get_options([](const CLI::Option* opt) { return opt->get_positional(); })) {
        std::string word = o->get_name(true, false);
        if (o->get_items_expected_max() > 1) word += "...";
        if (!o->get_required()) word = "[" + word + "]";
        words += " " + word;
    }
    return words;
}

// Whether the command has options besides --help.
bool HasOptions(const CLI::App& app)
{
    return !app.get_options([](const CLI::Option* o) { return o->nonpositional() && o->get_name() != "--help"; })
                .empty();
}

// The command the parser was in when it stopped: the deepest one named.
const CLI::App& DeepestCommand(const CLI::App& root)
{
    const CLI::App* app = &root;
    while (!app->get_subcommands().empty()) app = app->get_subcommands().back();
    return *app;
}

// A word the command does not know, said as such: an option it has not, or a word that names no
// sub-command of a family. Empty when every word was taken.
std::string UnknownWord(const CLI::App& app)
{
    const std::vector<std::string> rest = app.remaining();
    if (rest.empty()) return "";
    if (rest.front().starts_with("-")) return "unknown option \"" + rest.front() + "\"";
    if (app.get_subcommands({}).empty()) return "";
    const std::string family = app.get_parent() ? app.get_name() + " " : "";
    return "unknown " + family + "command \"" + rest.front() + "\"";
}

// A wrong use, in one line: what is wrong, the usage, and where the help is.
int ReportParseError(const CLI::App& root, const CLI::ParseError& e)
{
    const CLI::App& app = DeepestCommand(root);
    std::string what = UnknownWord(app);
    if (what.empty()) what = e.what();
    std::fprintf(stderr, "lumeno: %s; %s (see %s --help)\n", what.c_str(), UsageLine(app).c_str(), CommandPath(app).c_str());
    return 2;
}

}  // namespace

CLI::App* AddCommand(CLI::App& parent, const std::string& name, const std::string& about, const std::string& example)
{
    CLI::App* app = parent.add_subcommand(name, about);
    app->footer("Example:\n  " + example);
    return app;
}

CLI::App* AddFamily(CLI::App& parent, const std::string& name, const std::string& about)
{
    CLI::App* app = parent.add_subcommand(name, about);
    app->require_subcommand(1);
    return app;
}

std::string UsageLine(const CLI::App& app)
{
    std::string line = "usage: " + CommandPath(app);
    if (HasOptions(app)) line += " [OPTIONS]";
    line += PositionalWords(app);
    if (!app.get_subcommands({}).empty()) line += " COMMAND";
    return line;
}

void ConfigureRoot(CLI::App& root)
{
    root.name("lumeno");
    root.description("The Lumeno 4100 printer driver on Linux: printers, their settings, printing and SNMP.");
    root.formatter(std::make_shared<HelpFormatter>());
    root.set_version_flag("--version", "lumeno " LUMENO_VERSION);
    root.require_subcommand(1);
    root.footer("Every command answers --help. Example:\n  lumeno print -P \"Lumeno 4100DN\" -o Duplex=DuplexNoTumble report.pdf");
}

int RunCommandLine(CLI::App& root, int argc, char** argv)
{
    // Without any command, the overview goes to standard error as a usage error does.
    if (argc < 2) {
        std::fputs(root.help().c_str(), stderr);
        return 2;
    }
    try {
        root.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        std::string help = DeepestCommand(root).help();
        if (!help.ends_with('\n')) help += '\n';
        std::fputs(help.c_str(), stdout);
        return 0;
    } catch (const CLI::CallForVersion& e) {
        std::printf("%s\n", e.what());
        return 0;
    } catch (const CLI::ParseError& e) {
        return ReportParseError(root, e);
    } catch (const UsageError& e) {
        std::fprintf(stderr, "lumeno: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumeno: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace lumeno
