// lumeno: the one command users run. The snmp commands run here, in a program that loads only
// what they need (the C++ runtime and the SNMP library), so a walk starts as fast as the common
// SNMP tools; every other command runs in the full program, ../libexec/lumeno from this one's
// directory, which links the driver core, the print path, CUPS and the sheets (some 57
// libraries to load and relocate).
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "cli.h"
#include "commandline.h"

namespace {

// Where the full program lies from this one's directory (bin/ built and installed alike).
constexpr const char* kCommandsProgram = "../libexec/lumeno";

// The program of every other command.
std::string CommandsProgram()
{
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : "./lumeno";
    return path.substr(0, path.rfind('/') + 1) + kCommandsProgram;
}

// Runs the command line in the program of every other command; returns only when it cannot.
int RunCommandsProgram(char** argv)
{
    const std::string program = CommandsProgram();
    execv(program.c_str(), argv);
    std::fprintf(stderr, "lumeno: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 1;
}

}  // namespace

// The snmp commands here; anything else, --help and --version included, in the full program.
int main(int argc, char** argv)
{
    if (argc < 2 || std::strcmp(argv[1], "snmp") != 0) return RunCommandsProgram(argv);
    CLI::App root;
    lumeno::ConfigureRoot(root);
    lumeno::AddSnmpCommands(root);
    return lumeno::RunCommandLine(root, argc, argv);
}
