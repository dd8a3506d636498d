// Help beside the sheet: the topic the plug-in asked for, which the page shows next to the sheet.
#pragma once

#include <mutex>
#include <string>

#include "platform/ui/help.h"

namespace browser {

class BrowserHelp : public platform::ui::HelpService {
public:
    bool Show(const platform::ui::HelpTopic& topic) override;
    void CloseAll() override;

    // Moves on with every topic shown or closed, so the page learns of it without a click.
    unsigned Revision() const;
    // The page of the topic shown ("" when none), by its file name.
    std::string PageName() const;
    // A file of the shown topic's collection by its name (no folders), or false.
    bool ReadFile(const std::string& name, std::string* bytes, std::string* type) const;

private:
    mutable std::mutex lock_;
    std::string folder_;
    std::string page_;
    unsigned revision_ = 0;
};

}  // namespace browser
