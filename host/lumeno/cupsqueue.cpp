/*
 * Makes an installed printer a CUPS queue. CupsDeviceUri turns the stored port into a device URI,
 * and CheckCupsQueueName screens queue names. AddCupsQueue builds an lpadmin command line from
 * that URI, the printer's PPD and its stored installable-option records, then runs it. It echoes
 * the command and reports the queue or lpadmin's first error line.
 */
#include "cupsqueue.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

#include "cli.h"
#include "platform/spooler.h"
#include "printers.h"
#include "host/psdriver/subprocess.h"

namespace lumeno {

namespace {

// The raw port that every IP_HOST port is sent to, whatever port the detection form named.
constexpr const char* kRawPort = "9100";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr size_t kMaxQueueName = 127;

// lpadmin from CUPS's administrators' directory, else as the PATH finds it.
std::string LpadminProgram() { return access(kLpadmin, X_OK) == 0 ? kLpadmin : "lpadmin"; }

// The command line as it is shown to the user, each argument with blanks quoted.
std::string Shown(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& a : argv) {
        // An argument with a blank, tab or quote is wrapped in single quotes; any other argument
        // is shown bare.
        const bool quote = a.find_first_of(" \t'\"") != std::string::npos;
        line += (line.empty() ? "" : " ") + (quote ? "'" + a + "'" : a);
    }
    return line;
}

}  // namespace

std::string CupsDeviceUri(const std::string& port)
{
    if (port.rfind("socket://", 0) == 0 || port.rfind("file://", 0) == 0) return port;
    if (port.rfind("IP_", 0) == 0 && port.size() > 3) {
        const std::string host = port.substr(3, port.find(':') == std::string::npos ? std::string::npos : port.find(':') - 3);
        return "socket://" + host + ":" + kRawPort;
    }
    if (port.rfind("FILE:", 0) == 0 && port.size() > 5 && port[5] == '/') return "file://" + port.substr(5);
    if (!port.empty() && port[0] == '/') return "file://" + port;
    throw Failure("a CUPS queue needs a network port (socket://HOST[:PORT], IP_HOST) or a file's full name; \"" + port +
                  "\" is neither");
}

void CheckCupsQueueName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxQueueName) throw Failure("a CUPS queue name has 1 to 127 characters");
    for (unsigned char c : name)
        if (c <= ' ' || c == '/' || c == '\\' || c == '#' || c == 0x7F)
            throw Failure("a CUPS queue name has no blanks, control characters, \"/\", \"\\\" or \"#\": \"" + name + "\"");
}

void AddCupsQueue(const std::string& name, bool detect)
{
    Printer printer(name);
    const std::string uri = CupsDeviceUri(PrinterPort(printer.get()));
    // Detection runs before the records are read below, so the -o options carry whatever it
    // stored.
    if (detect) DetectAndStoreOptions(name);
    std::vector<std::string> argv = {LpadminProgram(), "-p", name, "-E", "-v", uri, "-P", printer.DataFile()};
    for (const auto& [keyword, option] : ReadFeatureKeywords(printer.get())) argv.insert(argv.end(), {"-o", keyword + "=" + option});
    std::string output;
    const int status = psdriver::RunProgram(argv, &output);
    // The command is printed before the status is checked, so the user sees it even when lpadmin
    // fails.
    std::printf("%s\n", Shown(argv).c_str());
    if (status != 0)
        throw Failure("lpadmin could not make the CUPS queue \"" + name + "\": " + output.substr(0, output.find('\n')));
    std::printf("CUPS queue %s: %s, jobs made by lumenofilter\n", name.c_str(), uri.c_str());
}

}  // namespace lumeno
