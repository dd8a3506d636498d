// The lumeno command line: one parser for every command, with its help, usage lines and errors.
#pragma once

#include <CLI/CLI.hpp>

#include <string>

namespace lumeno {

// A command under parent, with its one-line purpose and an example shown by --help.
CLI::App* AddCommand(CLI::App& parent, const std::string& name, const std::string& about,
                     const std::string& example);
// A family of sub-commands ("printer", "settings"): exactly one of them is named.
CLI::App* AddFamily(CLI::App& parent, const std::string& name, const std::string& about);
// The command's usage line, as its --help shows it: "usage: lumeno settings set [OPTIONS] KEYWORD VALUE".
std::string UsageLine(const CLI::App& app);
// Makes root the lumeno command, with --help and --version; before any command is added, so
// that they share its help format.
void ConfigureRoot(CLI::App& root);
// Parses argv and runs the command it names; the exit status: 0 done, 1 failed, 2 wrong use (a
// command's failure is one line on standard error).
int RunCommandLine(CLI::App& root, int argc, char** argv);

}  // namespace lumeno
