// ShellExecute in the browser: a web address the plug-in opens (a link picture, a support page)
// goes to the page, which opens it in a new tab of the person's browser; a document or a program
// goes to the launcher there was before, as without the browser.
#pragma once

#include <mutex>
#include <string>

#include "platform/ui/launcher.h"

namespace browser {

class PageLauncher final : public platform::ui::LauncherService {
public:
    // The launcher for what is not a web address: the one installed before this one, or null
    // for the desktop's opener.
    void SetFallback(platform::ui::LauncherService* fallback);
    INT_PTR Launch(const platform::ui::LaunchRequest& request) override;

    // Moves on with every address handed to the page, so the page learns of it without a click.
    unsigned Revision() const;
    // The address handed to the page last ("" before the first).
    std::string Address() const;

private:
    platform::ui::SpawnLauncher desktop_;
    mutable std::mutex lock_;
    platform::ui::LauncherService* fallback_ = nullptr;
    std::string address_;
    unsigned revision_ = 0;
};

// True for an address a browser tab may open for the plug-in: http, https or mailto, without
// control characters. Other schemes (javascript:, file:, data:) stay away from the page.
bool IsWebAddress(const std::string& file);

}  // namespace browser
