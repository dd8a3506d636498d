/*
 * Runs a private CUPS scheduler as a child process of the test. The constructor picks a loopback
 * port, writes both configuration files so that every directory lies under root_, builds a
 * ServerBin of links, then forks cupsd in the foreground and polls the port until it answers.
 * Client, WaitForJob and PrinterAttribute all reach that same port: Client through the CUPS_SERVER
 * environment variable, the other two over their own IPP connections. The destructor stops and
 * reaps cupsd before the temporary directory it lives in is released.
 */
#include "privatecupsd.h"

#include <arpa/inet.h>
#include <cups/cups.h>
#include <dirent.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace cupstest {

namespace {

// ServerBin from which whole directories, or single entries of filter and backend, are linked into
// the private one.
constexpr const char* kCupsServerBin = "/usr/lib/cups";
constexpr const char* kCupsd = "/usr/sbin/cupsd";
// The start timeout bounds the constructor's polling loop; the job timeout bounds WaitForJob.
constexpr auto kStartTimeout = std::chrono::seconds(20);
constexpr auto kJobTimeout = std::chrono::seconds(120);

// A free TCP port on the loopback interface.
int FreeTcpPort()
{
    // Binding to port 0 lets the kernel pick a port, which getsockname reads back; if either call
    // fails the result is 0. The socket is closed so that cupsd can bind the number itself.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

// Whether something accepts connections on the loopback port.
bool Accepting(int port)
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A successful connect means cupsd is listening; the constructor calls this every 50 ms.
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

// Makes a directory owned by root and the group CUPS runs its filters in.
void MakeDir(const std::string& path, mode_t mode)
{
    // mkdir's result is ignored, so an existing directory is accepted. The chmod afterwards sets
    // the exact mode (including the sticky bit of 01770), since mkdir's mode is reduced by the
    // umask.
    mkdir(path.c_str(), mode);
    const group* lp = getgrnam("lp");
    if (lp && chown(path.c_str(), 0, lp->gr_gid) != 0) ADD_FAILURE() << "cannot give " << path << " to group lp";
    chmod(path.c_str(), mode);
}

// Links every entry of a directory into another.
void LinkEntries(const std::string& from, const std::string& to)
{
    // A missing source directory leaves the target empty and is not reported.
    DIR* d = opendir(from.c_str());
    if (!d) return;
    while (dirent* e = readdir(d)) {
        // Skips "." and "..", and hidden entries as well.
        if (e->d_name[0] == '.') continue;
        if (symlink((from + "/" + e->d_name).c_str(), (to + "/" + e->d_name).c_str()) != 0)
            ADD_FAILURE() << "cannot link " << e->d_name;
    }
    closedir(d);
}

// A temporary directory in the system's own temporary directory, which every user may pass
// through, even when the test has pointed TMPDIR at a private one.
std::unique_ptr<testsupport::TempDir> SharedTempDir()
{
    // The value is copied first because unsetenv may invalidate the pointer getenv returned.
    const char* own = std::getenv("TMPDIR");
    const std::string saved = own ? own : "";
    unsetenv("TMPDIR");
    auto dir = std::make_unique<testsupport::TempDir>();
    // TMPDIR is restored only if it was set before, so an unset TMPDIR stays unset.
    if (own) setenv("TMPDIR", saved.c_str(), 1);
    return dir;
}

// cups-files.conf lines giving the filters and backends the environment.
std::string SetEnvLines(const std::vector<std::string>& environment)
{
    // For example {"FOO bar"} gives "SetEnv FOO bar\n"; an empty list gives an empty string.
    std::string lines;
    for (const std::string& e : environment) lines += "SetEnv " + e + "\n";
    return lines;
}

// The state word of a job of the scheduler, or empty while it has not ended.
std::string EndedState(http_t* http, int id)
{
    cups_job_t* jobs = nullptr;
    // A null destination with CUPS_WHICHJOBS_ALL lists the jobs of every queue, finished ones
    // included, so a job that has already completed is still found.
    const int n = cupsGetJobs2(http, &jobs, nullptr, 0, CUPS_WHICHJOBS_ALL);
    std::string state;
    for (int i = 0; i < n; ++i) {
        if (jobs[i].id != id) continue;
        // Pending, held and processing jobs fall to default and leave the state empty, which keeps
        // WaitForJob polling.
        switch (jobs[i].state) {
        case IPP_JSTATE_COMPLETED: state = "completed"; break;
        case IPP_JSTATE_ABORTED: state = "aborted"; break;
        case IPP_JSTATE_CANCELED: state = "canceled"; break;
        case IPP_JSTATE_STOPPED: state = "stopped"; break;
        default: break;
        }
    }
    cupsFreeJobs(n, jobs);
    return state;
}

}  // namespace

// root_ is initialised from dir_, which works only because dir_ is declared before root_ in the
// class.
PrivateCupsd::PrivateCupsd(const std::vector<std::string>& environment) : dir_(SharedTempDir()), root_(dir_->path())
{
    // CUPS runs filters as lp: they must reach the scheduler's directories.
    chmod(root_.c_str(), 0755);
    // The port must be known before Configure, which writes it into the Listen line.
    port_ = FreeTcpPort();
    Configure(environment);
    LinkServerBin();
    pid_ = fork();
    if (pid_ == 0) {
        // -f keeps cupsd in the foreground, so pid_ is cupsd itself and the destructor's SIGTERM
        // reaches it; -c and -s select the private configuration files. _exit leaves the child at
        // once if exec fails.
        execl(kCupsd, "cupsd", "-f", "-c", (root_ + "/etc/cupsd.conf").c_str(), "-s", (root_ + "/etc/cups-files.conf").c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + kStartTimeout;
    while (!Accepting(port_)) {
        int status = 0;
        // waitpid reaps a cupsd that has already exited; setting pid_ to -1 makes Running() false
        // and makes the destructor skip kill.
        if (waitpid(pid_, &status, WNOHANG) == pid_ || std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "cupsd did not start; its log:\n" << ErrorLog();
            pid_ = -1;
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

PrivateCupsd::~PrivateCupsd()
{
    if (pid_ <= 0) return;
    // The blocking waitpid leaves no zombie and ensures cupsd has stopped before the members, dir_
    // among them, are destroyed.
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
}

void PrivateCupsd::Configure(const std::vector<std::string>& environment)
{
    for (const char* d : {"/etc", "/etc/ppd", "/etc/ssl", "/log", "/devices"}) MakeDir(root_ + d, 0755);
    // spool 0710 lets group lp pass through without listing; spool/tmp 01770 is group-writable and
    // sticky.
    MakeDir(root_ + "/spool", 0710);
    MakeDir(root_ + "/spool/tmp", 01770);
    MakeDir(root_ + "/cache", 0770);
    MakeDir(root_ + "/state", 0755);
    // The devices are written by the filters' user.
    const passwd* lp = getpwnam("lp");
    // The devices directory belongs to lp because file: devices are written by the jobs' filters
    // and backends running as User lp.
    if (lp && chown((root_ + "/devices").c_str(), lp->pw_uid, lp->pw_gid) != 0) ADD_FAILURE() << "cannot give devices to lp";
    const std::string supp = testsupport::SourceDir() + "/tests/lsan.supp";
    // cupsd listens only on the loopback port; DefaultAuthType None together with the open
    // Location and Policy lets the test's own user run lpadmin and lp.
    testsupport::WriteFile(root_ + "/etc/cupsd.conf",
                           "Listen 127.0.0.1:" + std::to_string(port_) +
                               "\n"
                               "LogLevel debug\nBrowsing No\nWebInterface No\nDefaultAuthType None\n"
                               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
                               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n");
    // FileDevice Yes permits the file: device URIs the tests use. Every directory points under
    // root_, and the leak-sanitizer suppressions reach the filters before the caller's SetEnv
    // lines.
    testsupport::WriteFile(root_ + "/etc/cups-files.conf",
                           "FileDevice Yes\nUser lp\nGroup lp\nSystemGroup root\n"
                           "ServerRoot " + root_ + "/etc\nServerBin " + root_ + "/serverbin\n"
                           "RequestRoot " + root_ + "/spool\nTempDir " + root_ + "/spool/tmp\n"
                           "CacheDir " + root_ + "/cache\nStateDir " + root_ + "/state\n"
                           "AccessLog " + root_ + "/log/access_log\nErrorLog " + root_ + "/log/error_log\n"
                           "PageLog " + root_ + "/log/page_log\nServerKeychain " + root_ + "/etc/ssl\n"
                           "SetEnv LSAN_OPTIONS suppressions=" + supp + "\n" + SetEnvLines(environment));
}

void PrivateCupsd::LinkServerBin()
{
    const std::string bin = root_ + "/serverbin";
    MakeDir(bin, 0755);
    // These directories are linked whole; filter and backend become real directories instead, so
    // that the extra links below are not written into the system's directory.
    for (const char* whole : {"cgi-bin", "daemon", "monitor", "notifier", "driver"})
        if (symlink((std::string(kCupsServerBin) + "/" + whole).c_str(), (bin + "/" + whole).c_str()) != 0)
            ADD_FAILURE() << "cannot link " << whole;
    for (const char* own : {"filter", "backend"}) {
        MakeDir(bin + "/" + own, 0755);
        LinkEntries(std::string(kCupsServerBin) + "/" + own, bin + "/" + own);
    }
    if (symlink((testsupport::BinDir() + "/lumenofilter").c_str(), (bin + "/filter/lumenofilter").c_str()) != 0)
        ADD_FAILURE() << "cannot link our filter";
    // Backends run as root when their file is not readable by others, which ours need not be.
    if (symlink((testsupport::BinDir() + "/lumenobackend").c_str(), (bin + "/backend/lumeno").c_str()) != 0)
        ADD_FAILURE() << "cannot link our backend";
}

void PrivateCupsd::PointClientsHere() const
{
    // These variables are set in this process, so every child started later inherits them,
    // including the command-line program the tests run.
    setenv("CUPS_SERVER", Server().c_str(), 1);
    // The clients must not read the machine's client configuration either.
    setenv("CUPS_SERVERROOT", (root_ + "/etc").c_str(), 1);
}

std::string PrivateCupsd::Server() const { return "127.0.0.1:" + std::to_string(port_); }

testsupport::ProcessResult PrivateCupsd::Client(const std::string& program, const std::vector<std::string>& args) const
{
    // lpadmin and lpinfo are administrators' programs, the others users'.
    const std::string admin = "/usr/sbin/" + program;
    // For example lpadmin resolves to /usr/sbin/lpadmin when that file is executable, and lp falls
    // back to /usr/bin/lp.
    std::vector<std::string> argv = {access(admin.c_str(), X_OK) == 0 ? admin : "/usr/bin/" + program};
    PointClientsHere();
    argv.insert(argv.end(), args.begin(), args.end());
    return testsupport::RunProcess(argv);
}

std::string PrivateCupsd::WaitForJob(const std::string& requestId) const
{
    // For "Q-3" the last dash is at index 1 and atoi("3") gives 3; taking the last dash also
    // handles queue names that contain a dash. Without a dash the id is 0 and the result is
    // "timeout" at once.
    const size_t dash = requestId.rfind('-');
    const int id = dash == std::string::npos ? 0 : std::atoi(requestId.c_str() + dash + 1);
    // A single unencrypted connection with a 5000 ms timeout is reused for every poll.
    http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http || !id) return "timeout";
    const auto deadline = std::chrono::steady_clock::now() + kJobTimeout;
    std::string state;
    // Polls every 100 ms until the job has ended or the job timeout has passed.
    while ((state = EndedState(http, id)).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    httpClose(http);
    return state.empty() ? "timeout" : state;
}

std::string PrivateCupsd::DeviceFile(const std::string& name) const { return root_ + "/devices/" + name; }

std::string PrivateCupsd::ErrorLog() const { return testsupport::ReadFile(root_ + "/log/error_log"); }

std::string PrivateCupsd::PrinterAttribute(const std::string& queue, const std::string& name) const
{
    http_t* http = httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http) return "";
    // Asks for just the one attribute. Integers are printed in decimal and other values as
    // strings, so marker-levels 80 and 20 give "80,20"; each value is cut at 255 characters. The
    // result is empty when the connection fails or the attribute is absent.
    ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    const std::string uri = "ipp://localhost/printers/" + queue;
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, name.c_str());
    ipp_t* response = cupsDoRequest(http, request, "/");
    std::string values;
    ipp_attribute_t* a = response ? ippFindAttribute(response, name.c_str(), IPP_TAG_ZERO) : nullptr;
    for (int i = 0; a && i < ippGetCount(a); ++i) {
        char text[256] = {};
        if (ippGetValueTag(a) == IPP_TAG_INTEGER)
            std::snprintf(text, sizeof text, "%d", ippGetInteger(a, i));
        else
            std::snprintf(text, sizeof text, "%s", ippGetString(a, i, nullptr));
        values += (i ? "," : "") + std::string(text);
    }
    ippDelete(response);
    httpClose(http);
    return values;
}

std::string RequestId(const std::string& lpOutput)
{
    const std::string mark = "request id is ";
    const size_t p = lpOutput.find(mark);
    if (p == std::string::npos) return "";
    // From "request id is Q-3 (1 file(s))" the id runs up to the next space, giving "Q-3"; if
    // there is no space, the rest of the output is returned.
    const size_t end = lpOutput.find(' ', p + mark.size());
    return lpOutput.substr(p + mark.size(), end == std::string::npos ? std::string::npos : end - p - mark.size());
}

}  // namespace cupstest
