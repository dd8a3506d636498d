// Print jobs: spooled to a file, delivered to the port at the end of the document.
#include "platform/spooljob.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <pwd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/jobrecords.h"
#include "platform/portmap.h"
#include "platform/spooler.h"
#include "platform/spoolfiles.h"
#include "platform/store.h"
#include "platform/wstring.h"

namespace {

constexpr size_t kWriteBuffer = 256 * 1024;
constexpr size_t kDirectWrite = 32 * 1024;  // a write this large skips the buffer
// Large writes end on this boundary of the file: the page cache then takes them in large
// pieces, which costs the kernel far less than the same bytes at odd offsets; the few bytes
// past the boundary wait in the buffer.
constexpr ULONGLONG kWriteAlignment = 64 * 1024;
constexpr int kSocketTimeout = 60;  // seconds

struct Job {
    DWORD id = 0;
    std::string printer;
    std::string port;        // where it goes
    std::string spoolPath;   // the spool file
    std::string target;      // file ports: the final path
    bool socketPort = false;
    int fd = -1;
    ULONGLONG bytes = 0;
    std::vector<char> buffer;
    bool failed = false;
    DWORD error = 0;
    std::u16string docName, datatype, user, machine, printerW, status;
};

std::mutex g_jobLock;
std::map<HANDLE, Job*> g_jobs;

std::string g_jobOwner;  // set by a host printing for someone else

// The job's owner: the one a caller named, else the login, else the numeric user id.
std::string UserName()
{
    if (!g_jobOwner.empty()) return g_jobOwner;
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name) return pw->pw_name;
    return std::to_string(geteuid());
}

// The machine's name for the job's banner and accounting; localhost when it has none.
std::string HostName()
{
    char host[256] = {};
    if (gethostname(host, sizeof(host) - 1) != 0 || !host[0]) return "localhost";
    return host;
}

// The open job h stands for; null once it ended or for a foreign handle.
Job* Find(HANDLE h)
{
    std::lock_guard guard(g_jobLock);
    auto it = g_jobs.find(h);
    return it == g_jobs.end() ? nullptr : it->second;
}

// A full disk or device is told apart from other write failures, so the user knows the cure.
DWORD WriteError(int error) { return error == ENOSPC ? ERROR_DISK_FULL : ERROR_CANTWRITE; }

// Writes the job's buffered bytes out; a failed write marks the job failed with its error.
bool FlushBuffer(Job* job)
{
    size_t done = 0;
    while (done < job->buffer.size()) {
        const ssize_t n = ::write(job->fd, job->buffer.data() + done, job->buffer.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            job->failed = true;
            job->error = WriteError(errno);
            return false;
        }
        done += static_cast<size_t>(n);
    }
    job->buffer.clear();
    return true;
}

// Writes every byte, across short writes and interruptions; false on an error.
bool WriteAll(int fd, const char* data, size_t size)
{
    while (size) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// What is buffered, then a large write, in one system call when the kernel takes both whole (a
// page's drawing follows its few setup lines); what it leaves goes by plain writes.
bool WriteAfterBuffer(Job* job, const char* data, size_t size)
{
    const size_t buffered = job->buffer.size();
    iovec parts[] = {{job->buffer.data(), buffered}, {const_cast<char*>(data), size}};
    ssize_t n = -1;
    do {
        n = ::writev(job->fd, parts, 2);
    } while (n < 0 && errno == EINTR);
    const size_t done = n < 0 ? 0 : static_cast<size_t>(n);
    const size_t fromBuffer = std::min(done, buffered);
    const bool ok = n >= 0 && WriteAll(job->fd, job->buffer.data() + fromBuffer, buffered - fromBuffer) &&
                    WriteAll(job->fd, data + (done - fromBuffer), size - (done - fromBuffer));
    const int error = errno;
    job->buffer.clear();
    if (!ok) {
        job->failed = true;
        job->error = WriteError(error);
    }
    return ok;
}

// How much of a large write goes out at once, after what is buffered: up to the last
// alignment boundary of the file it reaches; none when it reaches none.
size_t AlignedPart(const Job* job, size_t size)
{
    const ULONGLONG end = job->bytes + size;
    const ULONGLONG alignedEnd = end - end % kWriteAlignment;
    return alignedEnd > job->bytes ? static_cast<size_t>(alignedEnd - job->bytes) : 0;
}

// The seconds a socket printer may take to accept the connection or more data:
// "socket://HOST:PORT?timeout=SECONDS", else kSocketTimeout.
int SocketTimeout(const std::string& port)
{
    const size_t at = port.find("?timeout=");
    if (at == std::string::npos) return kSocketTimeout;
    const int seconds = std::atoi(port.c_str() + at + 9);
    return seconds > 0 ? seconds : kSocketTimeout;
}

// connect() that gives up after the timeout; the socket then blocks at most that long a write.
bool ConnectWithin(int fd, const sockaddr* address, socklen_t length, int seconds)
{
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return false;
    bool connected = ::connect(fd, address, length) == 0;
    if (!connected && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = ::poll(&p, 1, seconds * 1000) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    }
    const timeval limit{seconds, 0};
    return connected && ::fcntl(fd, F_SETFL, flags) == 0 &&
           ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit) == 0;
}

// "socket://HOST[:PORT][?timeout=SECONDS]" -> a connected TCP socket, or -1.
int ConnectSocketPort(const std::string& port)
{
    std::string rest = port.substr(std::strlen("socket://"));
    rest = rest.substr(0, rest.find('?'));
    while (!rest.empty() && rest.back() == '/') rest.pop_back();
    std::string host = rest, service = "9100";
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string::npos) return -1;
        host = rest.substr(1, close - 1);
        if (close + 1 < rest.size() && rest[close + 1] == ':') service = rest.substr(close + 2);
    } else if (const size_t colon = rest.rfind(':'); colon != std::string::npos) {
        host = rest.substr(0, colon);
        service = rest.substr(colon + 1);
    }
    if (host.empty() || service.empty()) return -1;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &list) != 0) return -1;
    const int timeout = SocketTimeout(port);
    int fd = -1;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        if (ConnectWithin(fd, ai->ai_addr, ai->ai_addrlen, timeout)) break;
        ::close(fd);
        fd = -1;
    }
    freeaddrinfo(list);
    return fd;
}

// Sends a finished spool file to the socket port it was printed to; false leaves job->error set.
bool SendSpoolFile(Job* job)
{
    const int in = ::open(job->spoolPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ConnectSocketPort(job->port);
    if (out < 0) {
        ::close(in);
        job->error = ERROR_BAD_NET_NAME;
        return false;
    }
    bool ok = true;
    off_t offset = 0;
    while (static_cast<ULONGLONG>(offset) < job->bytes) {
        const ssize_t n = ::sendfile(out, in, &offset, job->bytes - static_cast<ULONGLONG>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            job->error = n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? ERROR_TIMEOUT : ERROR_NOT_CONNECTED;
            break;
        }
    }
    if (ok) ::shutdown(out, SHUT_WR);
    ::close(out);
    ::close(in);
    return ok;
}

// Closes the job and removes its spool file and the file's entry; a spool file renamed into
// place is no longer there to remove.
void Destroy(Job* job)
{
    if (job->fd >= 0) ::close(job->fd);
    if (!job->spoolPath.empty()) platform::RemoveSpoolFile(job->spoolPath);
    delete job;
}

// The spooler error for a target file that cannot be opened.
DWORD OpenError(int error)
{
    return error == ENOENT ? ERROR_PATH_NOT_FOUND : error == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTOPEN;
}

// Where the job's bytes go while it is written: a spool file (sockets, and files, which are
// renamed over their target at the end), or the device itself.
// Files of jobs killed before they ended go first; this job's file is listed before it exists,
// so that it is found again whenever this process dies. Jobs may carry PINs and passwords: the
// spool file, and the output it becomes, are the owner's alone.
bool OpenSpoolFile(Job* job)
{
    platform::RemoveLeftoverSpoolFiles();
    if (!platform::RegisterSpoolFile(job->spoolPath)) {
        job->error = ERROR_CANTWRITE;
        job->spoolPath.clear();
        return false;
    }
    job->fd = ::open(job->spoolPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    return true;
}

// Opens where the job goes (standard output, a file, a pipe or a spool file), as the port names it.
bool OpenTarget(Job* job)
{
    platform::PortTarget target;
    if (!platform::ResolvePort(job->port, &target)) {
        job->error = ERROR_INVALID_NAME;
        return false;
    }
    switch (target.kind) {
    case platform::PortTarget::StandardOutput:
        job->port = "standard output";
        job->fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
        break;
    case platform::PortTarget::Device:
        job->port = target.address;
        job->fd = ::open(target.address.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        break;
    case platform::PortTarget::Socket: {
        job->socketPort = true;
        job->port = target.address;
        const std::string dir = platform::StoreRoot() + "/spool";
        ::mkdir(platform::StoreRoot().c_str(), 0700);
        ::mkdir(dir.c_str(), 0700);
        job->spoolPath = dir + "/job-" + std::to_string(job->id) + ".spl";
        break;
    }
    case platform::PortTarget::JobsFolder: {
        const std::string dir = platform::StoreRoot() + "/jobs";
        ::mkdir(platform::StoreRoot().c_str(), 0700);
        ::mkdir(dir.c_str(), 0700);
        std::string leaf = job->printer;
        for (char& c : leaf)
            if (c == '/' || c == ' ' || c == '\\') c = '_';
        target.address = dir + "/" + leaf + "-" + std::to_string(job->id) + ".prn";
        [[fallthrough]];
    }
    case platform::PortTarget::File:
        job->port = job->target = target.address;
        job->spoolPath = target.address + ".lumeno-spool-" + std::to_string(getpid()) + "-" + std::to_string(job->id);
        break;
    }
    if (!job->spoolPath.empty() && !OpenSpoolFile(job)) return false;
    if (job->fd < 0) job->error = OpenError(errno);
    return job->fd >= 0;
}

}  // namespace

DWORD StartDocPrinterW(HANDLE hPrinter, DWORD Level, BYTE* pDocInfo)
{
    if (Level != 1 || !pDocInfo) {
        SetLastError(Level != 1 ? ERROR_INVALID_LEVEL : ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (Find(hPrinter)) {
        SetLastError(ERROR_INVALID_PRINTER_STATE);
        return 0;
    }
    DWORD cbNeeded = 0;
    GetPrinterW(hPrinter, 2, nullptr, 0, &cbNeeded);
    if (!cbNeeded) return 0;  // an invalid handle: GetPrinterW set the error
    std::vector<BYTE> info(cbNeeded);
    if (!GetPrinterW(hPrinter, 2, info.data(), cbNeeded, &cbNeeded)) return 0;
    const auto* pi = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    const auto* di = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);

    auto* job = new Job;
    job->printer = platform::Narrow(pi->pPrinterName);
    job->printerW = pi->pPrinterName ? pi->pPrinterName : u"";
    job->port = di->pOutputFile && di->pOutputFile[0] ? platform::Narrow(di->pOutputFile) : platform::Narrow(pi->pPortName);
    job->docName = di->pDocName ? di->pDocName : u"";
    job->datatype = di->pDatatype ? di->pDatatype : u"RAW";
    job->user = platform::Widen(UserName());
    job->machine = platform::Widen("\\\\" + HostName());
    job->status = u"";
    job->id = platform::AddJobRecord(job->printer, platform::Narrow(job->docName), UserName());
    if (!job->id) {
        delete job;
        SetLastError(ERROR_CANTWRITE);
        return 0;
    }
    if (!OpenTarget(job)) {
        const DWORD error = job->error;
        platform::FinishJobRecord(job->id, "failed", job->port, 0);
        Destroy(job);
        SetLastError(error);
        return 0;
    }
    job->buffer.reserve(kWriteBuffer);
    std::lock_guard guard(g_jobLock);
    g_jobs[hPrinter] = job;
    return job->id;
}

BOOL StartPagePrinter(HANDLE hPrinter)
{
    if (Find(hPrinter)) return TRUE;
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return FALSE;
}

BOOL EndPagePrinter(HANDLE hPrinter) { return StartPagePrinter(hPrinter); }

BOOL WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten)
{
    if (pcWritten) *pcWritten = 0;
    Job* job = Find(hPrinter);
    if (!job) {
        SetLastError(ERROR_SPL_NO_STARTDOC);
        return FALSE;
    }
    if (job->failed) {
        SetLastError(job->error);
        return FALSE;
    }
    if (cbBuf && !pBuf) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const char* data = static_cast<const char*>(pBuf);
    const size_t direct = cbBuf >= kDirectWrite ? AlignedPart(job, cbBuf) : 0;
    if (direct && !WriteAfterBuffer(job, data, direct)) {
        SetLastError(job->error);
        return FALSE;
    }
    const size_t rest = cbBuf - direct;
    if (job->buffer.size() + rest > kWriteBuffer && !FlushBuffer(job)) {
        SetLastError(job->error);
        return FALSE;
    }
    job->buffer.insert(job->buffer.end(), data + direct, data + cbBuf);
    job->bytes += cbBuf;
    if (pcWritten) *pcWritten = cbBuf;
    return TRUE;
}

namespace {

// The printer's open job, no longer registered; null (with the error set) when it has none.
Job* TakeJob(HANDLE hPrinter)
{
    std::lock_guard guard(g_jobLock);
    auto it = g_jobs.find(hPrinter);
    if (it == g_jobs.end()) {
        SetLastError(ERROR_SPL_NO_STARTDOC);
        return nullptr;
    }
    Job* job = it->second;
    g_jobs.erase(it);
    return job;
}

}  // namespace

BOOL EndDocPrinter(HANDLE hPrinter)
{
    Job* job = TakeJob(hPrinter);
    if (!job) return FALSE;
    bool ok = !job->failed && FlushBuffer(job);
    if (ok && ::close(job->fd) != 0) ok = false;
    job->fd = -1;
    if (ok) {
        if (job->socketPort) {
            ok = SendSpoolFile(job);
        } else if (job->target.empty()) {
            // A device was written in place.
        } else if (::rename(job->spoolPath.c_str(), job->target.c_str()) != 0) {
            ok = false;
            job->error = ERROR_CANTWRITE;
        }
    }
    const DWORD error = job->error ? job->error : ERROR_CANTWRITE;
    platform::FinishJobRecord(job->id, ok ? "printed" : "failed", job->port, job->bytes);
    Destroy(job);
    if (!ok) SetLastError(error);
    return ok ? TRUE : FALSE;
}

BOOL AbortPrinter(HANDLE hPrinter)
{
    Job* job = TakeJob(hPrinter);
    if (!job) return FALSE;
    platform::FinishJobRecord(job->id, "cancelled", job->port, job->bytes);
    Destroy(job);
    return TRUE;
}

BOOL GetJobW(HANDLE hPrinter, DWORD JobId, DWORD Level, BYTE* pJob, DWORD cbBuf, LPDWORD pcbNeeded)
{
    if (Level != 1) {
        SetLastError(ERROR_INVALID_LEVEL);
        return FALSE;
    }
    std::lock_guard guard(g_jobLock);
    auto it = g_jobs.find(hPrinter);
    if (it == g_jobs.end() || it->second->id != JobId) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const Job* job = it->second;
    const std::u16string* texts[] = {&job->printerW, &job->machine, &job->user, &job->docName, &job->datatype, &job->status};
    DWORD needed = sizeof(JOB_INFO_1W);
    for (const auto* t : texts) needed += static_cast<DWORD>((t->size() + 1) * sizeof(WCHAR));
    if (pcbNeeded) *pcbNeeded = needed;
    if (!pJob || cbBuf < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    auto* info = reinterpret_cast<JOB_INFO_1W*>(pJob);
    std::memset(info, 0, sizeof(*info));
    auto* cursor = reinterpret_cast<WCHAR*>(pJob + sizeof(JOB_INFO_1W));
    LPWSTR* fields[] = {&info->pPrinterName, &info->pMachineName, &info->pUserName, &info->pDocument, &info->pDatatype, &info->pStatus};
    for (int i = 0; i < 6; ++i) {
        *fields[i] = cursor;
        std::memcpy(cursor, texts[i]->c_str(), (texts[i]->size() + 1) * sizeof(WCHAR));
        cursor += texts[i]->size() + 1;
    }
    info->JobId = job->id;
    info->Priority = 1;
    return TRUE;
}

ULONGLONG platform::SpooledJobBytes(HANDLE hPrinter)
{
    std::lock_guard guard(g_jobLock);
    auto it = g_jobs.find(hPrinter);
    return it == g_jobs.end() ? 0 : it->second->bytes;
}

std::string platform::SpooledJobTarget(HANDLE hPrinter)
{
    std::lock_guard guard(g_jobLock);
    auto it = g_jobs.find(hPrinter);
    return it == g_jobs.end() ? std::string() : it->second->port;
}

void platform::SetJobOwner(const std::string& user) { g_jobOwner = user; }
