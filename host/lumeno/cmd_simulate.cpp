// lumeno printer simulate: a Lumeno 4100DN on loopback, for trying option detection and SNMP
// without a printer. The agent is Net-SNMP's snmpd with a configuration of the chosen options.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "cli.h"
#include "commandline.h"
#include "platform/store.h"
#include "host/simulator/printeragent.h"
#include "host/psdriver/psdriver.h"

namespace lumeno {

namespace {

// A whole number from min to max as typed; throws UsageError naming the option otherwise.
int ParseNumber(const std::string& text, int min, int max, const char* what)
{
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < min || v > max)
        throw UsageError(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ": \"" + text + "\"");
    return static_cast<int>(v);
}

// yes or no as typed; throws UsageError naming the option otherwise.
bool ParseYesNo(const std::string& text, const char* what)
{
    if (text == "yes") return true;
    if (text == "no") return false;
    throw UsageError(std::string(what) + " is yes or no: \"" + text + "\"");
}

struct Request {
    simulator::PrinterOptions options;
    int port = 16161;
    bool background = false;
};

// The options as given, before they are checked.
struct Given {
    std::string port = "16161", trays, duplex, memory, hardDisk, ramDisk;
};

// Gives the SNMPv3 user named last a credential: --auth MD5|SHA PASS or --priv DES|AES PASS.
void AddCredential(const std::string& flag, const std::string& proto, const std::string& pass, Request* r)
{
    if (r->options.users.empty()) throw UsageError(flag + " follows --user");
    simulator::V3User& user = r->options.users.back();
    if (flag == "--auth" && (proto == "MD5" || proto == "SHA")) {
        user.authProto = proto;
        user.authPass = pass;
    } else if (flag == "--priv" && (proto == "DES" || proto == "AES")) {
        user.privProto = proto;
        user.privPass = pass;
    } else {
        throw UsageError("unknown protocol \"" + proto + "\" for " + flag);
    }
}

// Checks what was given and makes it the simulated printer's options.
Request Check(const Given& g, Request r)
{
    r.port = ParseNumber(g.port, 1, 65535, "--port");
    if (!g.trays.empty()) r.options.inputTrays = ParseNumber(g.trays, 0, 16, "--trays");
    if (!g.duplex.empty()) r.options.duplexUnit = ParseYesNo(g.duplex, "--duplex");
    if (!g.memory.empty()) r.options.memoryMB = ParseNumber(g.memory, 0, 1 << 20, "--memory");
    if (!g.hardDisk.empty()) r.options.hardDisk = ParseYesNo(g.hardDisk, "--hard-disk");
    if (!g.ramDisk.empty()) r.options.ramDisk = ParseYesNo(g.ramDisk, "--ram-disk");
    return r;
}

// Makes every directory of the path (0700); the ones that exist stay.
void MakeDirectories(const std::string& dir)
{
    for (size_t pos = 1; pos <= dir.size(); ++pos)
        if (pos == dir.size() || dir[pos] == '/') mkdir(dir.substr(0, pos).c_str(), 0700);
}

// Where the agent on that port keeps its configuration and log, one directory a port.
std::string AgentDirectory(int port) { return platform::StoreRoot() + "/simulator/" + std::to_string(port); }

// The agent's own state (saved at its exit as a file named snmpd.conf) goes to a directory of its
// own, so it can never replace the configuration we wrote.
std::string StateDirectory(const std::string& agentDir) { return agentDir + "/state"; }

// Writes the file beside its place and renames it there, so it is never left half-written.
void WriteWhole(const std::string& path, const std::string& text)
{
    const std::string temporary = path + ".new";
    std::ofstream out(temporary, std::ios::trunc);
    out << text;
    out.close();
    if (!out || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        throw Failure("cannot write " + path + ": " + std::strerror(errno));
    }
}

// Fails when something already listens on 127.0.0.1:port over UDP (another simulated printer,
// say), before any of that agent's files are touched.
void RequireFreePort(int port)
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw Failure(std::string("cannot make a socket: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    const int error = errno;
    close(fd);
    if (!bound)
        throw Failure("UDP port " + std::to_string(port) + " on 127.0.0.1 is in use (" + std::strerror(error) +
                      "): is a simulated printer already running there? Choose another with --port");
}

[[noreturn]] void ExecAgent(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    setenv("MIBS", "", 1);
    execvp(argv[0], argv.data());
    std::fprintf(stderr, "lumeno: cannot run snmpd (install it with scripts/install-deps)\n");
    _exit(127);
}

// snmpd detaches itself; its pid file tells when it is up, its log why it is not.
int StartInBackground(const std::vector<std::string>& baseArgs, const std::string& dir)
{
    const std::string pidFile = dir + "/snmpd.pid";
    std::remove(pidFile.c_str());
    std::vector<std::string> args = baseArgs;
    args.insert(args.end() - 1, {"-p", pidFile});
    const pid_t child = fork();
    if (child == 0) ExecAgent(args);
    int status = 0;
    waitpid(child, &status, 0);
    for (int i = 0; i < 100; ++i) {
        std::ifstream pid(pidFile);
        long value = 0;
        if (pid >> value && value > 0) return static_cast<int>(value);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    std::ifstream log(dir + "/snmpd.log");
    std::string last, line;
    while (std::getline(log, line)) last = line;
    throw Failure("the agent did not start: " + last);
}

}  // namespace

namespace {

// Starts the agent: in the foreground until Ctrl-C, or detached with --background.
void Simulate(const Request& r)
{
    RequireFreePort(r.port);
    const std::string dir = AgentDirectory(r.port);
    std::string config, error;
    if (!simulator::AgentConfig(r.options, psdriver::DataDirectory() + "lumeno4100dn.conf", StateDirectory(dir), &config,
                                &error))
        throw Failure(error);
    MakeDirectories(StateDirectory(dir));
    const std::string configPath = dir + "/snmpd.conf";
    WriteWhole(configPath, config);
    const std::string where = "127.0.0.1:" + std::to_string(r.port);
    std::printf("Lumeno 4100DN simulated at %s (community %s): %d input trays, duplex unit %s, %d MB, hard disk %s, "
                "RAM disk %s\n",
                where.c_str(), r.options.community.c_str(), r.options.inputTrays, r.options.duplexUnit ? "yes" : "no",
                r.options.memoryMB, r.options.hardDisk ? "yes" : "no", r.options.ramDisk ? "yes" : "no");
    const std::vector<std::string> agent = simulator::AgentArguments(configPath, dir + "/snmpd.log", r.port, !r.background);
    if (r.background) {
        const int pid = StartInBackground(agent, dir);
        std::printf("agent pid %d (stop it with: kill %d)\n", pid, pid);
        return;
    }
    std::printf("Ctrl-C stops it.\n");
    std::fflush(stdout);
    ExecAgent(agent);
}

}  // namespace

void AddSimulateCommand(CLI::App& printer)
{
    CLI::App* c = AddCommand(printer, "simulate", "A simulated Lumeno 4100DN (snmpd) on loopback, with the options chosen",
                             "lumeno printer simulate --port 16161 --trays 2 --duplex yes --background");
    auto r = std::make_shared<Request>();
    auto g = std::make_shared<Given>();
    c->add_option("--port", g->port, "UDP port on 127.0.0.1")->capture_default_str();
    c->add_option("--trays", g->trays, "input trays besides the standard one, 0..16");
    c->add_option("--duplex", g->duplex, "duplex unit: yes or no");
    c->add_option("--memory", g->memory, "memory in MB");
    c->add_option("--hard-disk", g->hardDisk, "hard disk: yes or no");
    c->add_option("--ram-disk", g->ramDisk, "RAM disk: yes or no");
    c->add_option("--community", r->options.community, "SNMPv1 community")->capture_default_str();
    // --auth and --priv belong to the --user before them, so each is taken as it is met.
    c->add_option_function<std::string>(
         "--user", [r](const std::string& name) { r->options.users.push_back({name, "", "", "", ""}); },
         "an SNMPv3 user; repeatable")
        ->trigger_on_parse();
    for (const char* flag : {"--auth", "--priv"})
        c->add_option_function<std::vector<std::string>>(
             flag, [r, flag](const std::vector<std::string>& v) { AddCredential(flag, v.at(0), v.at(1), r.get()); },
             std::string(flag) == "--auth" ? "MD5|SHA PASS: the last user's authentication"
                                           : "DES|AES PASS: the last user's privacy")
            ->type_size(2)
            ->allow_extra_args(false)
            ->trigger_on_parse();
    c->add_flag("--background", r->background, "detach the agent and print its pid");
    c->callback([r, g] { Simulate(Check(*g, *r)); });
}

}  // namespace lumeno
