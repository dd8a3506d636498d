// Resolves a help context to its page and hands it to the help service.
#include "platform/ui/help.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>

#include "platform/errors.h"
#include "platform/ui/launcher.h"
#include "platform/wstring.h"

namespace platform::ui {

namespace {

constexpr char kHelpFileExtension[] = ".chm";

std::atomic<HelpService*> g_service{nullptr};

// Opens the page with the launcher; there is nothing to close afterwards.
class LauncherHelp : public HelpService {
public:
    bool Show(const HelpTopic& topic) override
    {
        const std::u16string url = platform::Widen("file://" + topic.page);
        return reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, u"open", url.c_str(), nullptr, nullptr, 1)) > 32;
    }
    void CloseAll() override {}
};

// The installed service, or the launcher when there is none.
HelpService& CurrentService()
{
    static auto* fallback = new LauncherHelp;
    HelpService* service = g_service.load();
    return service ? *service : *fallback;
}

// Whether the path names a regular file.
bool IsFile(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

HelpService* SetHelpService(HelpService* service) { return g_service.exchange(service); }

bool FindHelpTopic(const std::string& helpFile, DWORD context, HelpTopic* topic)
{
    std::string collection = helpFile;
    const size_t extension = collection.size() - std::min(collection.size(), sizeof(kHelpFileExtension) - 1);
    if (collection.compare(extension, std::string::npos, kHelpFileExtension) == 0) collection.resize(extension);
    const std::string page = collection + "/" + std::to_string(context) + ".html";
    if (helpFile.empty() || !IsFile(page)) return false;
    *topic = HelpTopic{helpFile, context, page};
    return true;
}

bool RunHelpCommand(LPCWSTR helpFile, UINT command, DWORD_PTR data)
{
    if (command == HH_CLOSE_ALL) {
        CurrentService().CloseAll();
        return true;
    }
    if (command == HH_GET_WIN_HANDLE) return false;
    if (command != HH_HELP_CONTEXT || !helpFile) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    HelpTopic topic;
    if (!FindHelpTopic(platform::Narrow(helpFile), static_cast<DWORD>(data), &topic)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return false;
    }
    return CurrentService().Show(topic);
}

bool RecordingHelp::Show(const HelpTopic& topic)
{
    topics_.push_back(topic);
    return true;
}

}  // namespace platform::ui
