// lumeno: the one command users run.
#include <cstdio>

#include "host/hostcore.h"
#include "cli.h"
#include "commandline.h"

namespace {

// Every command family on one command line.
int Run(int argc, char** argv)
{
    CLI::App root;
    lumeno::ConfigureRoot(root);
    lumeno::AddModelCommands(root);
    lumeno::AddRegCommands(root);
    lumeno::AddPrinterCommands(root);
    lumeno::AddSettingsCommands(root);
    lumeno::AddOptionsCommand(root);
    lumeno::AddPreconfigCommands(root);
    lumeno::AddSnmpCommands(root);
    lumeno::AddPrintCommand(root);
    lumeno::AddJobsCommand(root);
    lumeno::AddPreferencesCommand(root);
    lumeno::AddPropertiesCommand(root);
    return lumeno::RunCommandLine(root, argc, argv);
}

}  // namespace

// Starts the driver core, runs the command and turns its failure into one line and a status.
int main(int argc, char** argv)
{
    if (!StartHostCore()) {
        std::fprintf(stderr, "lumeno: cannot start the driver core\n");
        return 1;
    }
    int status = 1;
    try {
        status = Run(argc, argv);
    } catch (const lumeno::UsageError& e) {
        std::fprintf(stderr, "lumeno: %s\n", e.what());
        status = 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "lumeno: %s\n", e.what());
        status = 1;
    }
    StopHostCore();
    return status;
}
