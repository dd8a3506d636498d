// ShellExecute over the installed launcher service, and the two services of our own: one that
// spawns and one that records.
#include "platform/ui/launcher.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <thread>

#include "platform/codepage.h"
#include "platform/wstring.h"

// Passed to posix_spawnp so each child inherits this process's environment.
extern char** environ;

namespace platform::ui {

namespace {

// ShellExecute's results above 32 mean success, so this is the smallest success value.
constexpr INT_PTR kLaunched = 33;

// The host's service; while null, ShellExecuteW falls back to DefaultLauncher.
std::atomic<LauncherService*> g_service{nullptr};

// The service used when the host installed none.
LauncherService& DefaultLauncher()
{
    // Allocated once and never deleted, so it stays valid for calls made during process exit.
    static auto* launcher = new SpawnLauncher;
    return *launcher;
}

// "scheme:..." with a scheme of two or more letters, so a drive letter is no scheme.
bool IsUrl(const std::string& file)
{
    const size_t colon = file.find(':');
    if (colon == std::string::npos || colon < 2) return false;
    for (size_t i = 0; i < colon; ++i) {
        const unsigned char c = static_cast<unsigned char>(file[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return std::isalpha(static_cast<unsigned char>(file[0])) != 0;
}

// A regular file we may execute.
bool IsProgram(const std::string& file)
{
    struct stat info;
    // stat follows symbolic links, so a link to an executable file counts as a program.
    return stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0;
}

// ShellExecute's code for a failed start.
INT_PTR ErrorOf(int error, bool opener)
{
    // For the opener, a missing executable means no program handles the file, so it reports no
    // association rather than file not found.
    if (error == ENOENT) return opener ? SE_ERR_NOASSOC : SE_ERR_FNF;
    if (error == EACCES || error == EPERM) return SE_ERR_ACCESSDENIED;
    if (error == ENOMEM) return SE_ERR_OOM;
    return SE_ERR_NOASSOC;
}

// Starts argv[0] (looked up in PATH when it has no '/'), and reaps it when it ends so no
// zombie is left behind.
INT_PTR Spawn(const std::vector<std::string>& args, const std::string& directory, bool opener)
{
    std::vector<char*> argv;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child changes to this directory before exec; the call is a non-portable extension.
    if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    pid_t pid = 0;
    // posix_spawnp returns the error number instead of setting errno.
    const int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error) return ErrorOf(error, opener);
    // The detached thread blocks in waitpid until the child exits, so the parent never has to reap
    // it.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return kLaunched;
}

// Text conversions of the wide and system code page arguments.
std::string Utf8(LPCWSTR text) { return text ? platform::Narrow(text) : std::string(); }

// ANSI text widened; empty for none or text that does not convert.
std::u16string WideFromAnsi(LPCSTR text)
{
    if (!text) return {};
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    // The length counts the terminator, which the resize below drops.
    if (length <= 0) return {};
    std::u16string wide(static_cast<size_t>(length), u'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}

}  // namespace

LauncherService* SetLauncherService(LauncherService* service) { return g_service.exchange(service); }

// Spaces and tabs outside quotes separate arguments, quotes toggle and are dropped, and \" yields
// a literal quote. `a "b c" ""` gives ["a", "b c", ""]: started makes an empty quoted pair count
// as an argument.
std::vector<std::string> SplitParameters(const std::string& parameters)
{
    std::vector<std::string> args;
    std::string current;
    bool quoted = false, started = false;
    for (size_t i = 0; i < parameters.size(); ++i) {
        const char c = parameters[i];
        if (c == '\\' && i + 1 < parameters.size() && parameters[i + 1] == '"') {
            current.push_back('"');
            started = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            started = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (started) args.push_back(current);
            current.clear();
            started = false;
        } else {
            current.push_back(c);
            started = true;
        }
    }
    if (started) args.push_back(current);
    return args;
}

INT_PTR SpawnLauncher::Launch(const LaunchRequest& request)
{
    // Only the open verb is handled; every other verb reports no association.
    if (request.verb != "open") return SE_ERR_NOASSOC;
    // An executable path runs directly with its parameters, and a given working directory must
    // exist as a directory.
    if (!IsUrl(request.file) && IsProgram(request.file)) {
        struct stat info;
        if (!request.directory.empty() && (stat(request.directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)))
            return SE_ERR_PNF;
        std::vector<std::string> args{request.file};
        for (std::string& arg : SplitParameters(request.parameters)) args.push_back(std::move(arg));
        return Spawn(args, request.directory, false);
    }
    // Anything else that is not a URL must exist; it then goes to opener_, with parameters and
    // directory dropped.
    if (!IsUrl(request.file) && access(request.file.c_str(), F_OK) != 0) return SE_ERR_FNF;
    return Spawn({opener_, request.file}, std::string(), true);
}

INT_PTR RecordingLauncher::Launch(const LaunchRequest& request)
{
    // The lock lets several threads record requests at once.
    std::lock_guard guard(lock_);
    requests_.push_back(request);
    return kLaunched;
}

std::vector<LaunchRequest> RecordingLauncher::Requests() const
{
    // Returns a copy taken under the lock, so callers never read the vector while it grows.
    std::lock_guard guard(lock_);
    return requests_;
}

}  // namespace platform::ui

HINSTANCE ShellExecuteW(HWND, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show)
{
    using namespace platform::ui;
    // A null or empty file fails at once with the file-not-found code cast to a handle.
    if (!file || !*file) return reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
    // A null or empty verb becomes "open"; null parameters and directory become empty strings.
    LaunchRequest request{verb && *verb ? Utf8(verb) : "open", Utf8(file), Utf8(parameters), Utf8(directory), show};
    LauncherService* service = g_service.load();
    const INT_PTR result = (service ? *service : DefaultLauncher()).Launch(request);
    return reinterpret_cast<HINSTANCE>(result);
}

HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show)
{
    using platform::ui::WideFromAnsi;
    // Text that fails conversion becomes empty while its pointer stays non-null, so an
    // unconvertible file name reaches ShellExecuteW as empty and fails as not found.
    const std::u16string v = WideFromAnsi(verb), f = WideFromAnsi(file), p = WideFromAnsi(parameters),
                         d = WideFromAnsi(directory);
    return ShellExecuteW(owner, verb ? v.c_str() : nullptr, file ? f.c_str() : nullptr,
                         parameters ? p.c_str() : nullptr, directory ? d.c_str() : nullptr, show);
}
