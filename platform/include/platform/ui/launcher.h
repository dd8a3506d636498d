// ShellExecute: opening a URL, a document or a program, through a launcher service the host
// installs. Without one, URLs and documents go to xdg-open and programs start directly, each as
// an argument vector through posix_spawn, never through a shell.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/ui/uitypes.h"

// ShellExecute's failures; any answer above 32 is success.
constexpr INT_PTR SE_ERR_FNF = 2;
constexpr INT_PTR SE_ERR_PNF = 3;
constexpr INT_PTR SE_ERR_ACCESSDENIED = 5;
constexpr INT_PTR SE_ERR_OOM = 8;
constexpr INT_PTR SE_ERR_NOASSOC = 31;

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory, int show);
// The same with texts in the system code page.
HINSTANCE ShellExecuteA(HWND owner, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR directory, int show);

namespace platform::ui {

struct LaunchRequest {
    std::string verb;        // "open" when none was given
    std::string file;        // a URL, a document or a program
    std::string parameters;  // a program's command line
    std::string directory;   // a program's working directory; empty for the current one
    int show = 0;
};

// Carries a request out; answers a value above 32 on success, else an SE_ERR_ code.
class LauncherService {
public:
    virtual ~LauncherService() = default;
    virtual INT_PTR Launch(const LaunchRequest& request) = 0;
};

// Installs the service for the process (null restores the default); returns the one before.
LauncherService* SetLauncherService(LauncherService* service);

// Starts a program with its parameters, or the opener with a URL or document as its one
// argument. Parameters split at blanks; double quotes group blanks into one argument and \" is
// a quote. Only the "open" verb is known; a program's directory must exist (else SE_ERR_PNF).
class SpawnLauncher : public LauncherService {
public:
    explicit SpawnLauncher(std::string opener = "xdg-open") : opener_(std::move(opener)) {}
    INT_PTR Launch(const LaunchRequest& request) override;

private:
    std::string opener_;
};

// Keeps every request and starts nothing, for scripts, tests and front ends that open links
// themselves.
class RecordingLauncher : public LauncherService {
public:
    INT_PTR Launch(const LaunchRequest& request) override;
    std::vector<LaunchRequest> Requests() const;

private:
    mutable std::mutex lock_;
    std::vector<LaunchRequest> requests_;
};

// A command line split into arguments by SpawnLauncher's rule.
std::vector<std::string> SplitParameters(const std::string& parameters);

}  // namespace platform::ui
