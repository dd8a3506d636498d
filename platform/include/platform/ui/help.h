// Help topics by context number. A help file "dir/name.chm" names the collection "dir/name/",
// a folder of HTML pages with one page "<context>.html" for each help context. The host installs
// a help service that shows a topic (the browser beside the sheet, the terminal as a path);
// without one, the topic's page is opened through ShellExecute.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/uitypes.h"

// The HTML Help commands the driver's help uses.
constexpr UINT HH_GET_WIN_HANDLE = 0x0006;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

namespace platform::ui {

struct HelpTopic {
    std::string helpFile;
    DWORD context = 0;
    std::string page;  // the topic's HTML page
};

class HelpService {
public:
    virtual ~HelpService() = default;
    virtual bool Show(const HelpTopic& topic) = 0;
    virtual void CloseAll() = 0;
};

// Installs the service for the process (null restores the default); returns the one before.
HelpService* SetHelpService(HelpService* service);

// The page of a context number; false when the collection has no such page.
bool FindHelpTopic(const std::string& helpFile, DWORD context, HelpTopic* topic);

// One HTML Help command: HH_HELP_CONTEXT shows the topic of the context number in data,
// HH_CLOSE_ALL closes what the service shows. HH_GET_WIN_HANDLE answers false: help has no
// window of ours. False with the last error set when the command fails.
bool RunHelpCommand(LPCWSTR helpFile, UINT command, DWORD_PTR data);

// Keeps the topics asked for, for scripts and tests.
class RecordingHelp : public HelpService {
public:
    bool Show(const HelpTopic& topic) override;
    void CloseAll() override { ++closed_; }
    const std::vector<HelpTopic>& Topics() const { return topics_; }
    int Closed() const { return closed_; }

private:
    std::vector<HelpTopic> topics_;
    int closed_ = 0;
};

}  // namespace platform::ui
