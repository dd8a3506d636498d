// What every lumeno command shares: the two ways it can fail, and how each family of commands
// adds itself to the command line.
#pragma once

#include <stdexcept>
#include <string>

namespace CLI {
class App;
}

namespace lumeno {

// Wrong use of the command line: one line on standard error, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The command was understood but could not be done: one line, exit status 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Each family adds its commands, their options and what they run under the root command.
void AddModelCommands(CLI::App& root);
void AddRegCommands(CLI::App& root);
void AddPrinterCommands(CLI::App& root);
void AddSettingsCommands(CLI::App& root);
void AddPreconfigCommands(CLI::App& root);
void AddSnmpCommands(CLI::App& root);
void AddPrintCommand(CLI::App& root);
void AddJobsCommand(CLI::App& root);
void AddOptionsCommand(CLI::App& root);
void AddPreferencesCommand(CLI::App& root);
void AddPropertiesCommand(CLI::App& root);
// Sub-commands of "printer" that live in files of their own.
void AddDetectOptionsCommand(CLI::App& printer);
void AddSimulateCommand(CLI::App& printer);
// Detects a printer's installable options with its own SNMP settings and stores them, as
// `printer detect-options PRINTER --apply` does.
void DetectAndStoreOptions(const std::string& printer);

}  // namespace lumeno
