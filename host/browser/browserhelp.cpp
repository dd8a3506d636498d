// The help topic shown, and the files of its collection served to the page.
#include "browserhelp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace browser {

namespace {

// The content type of a help collection's file by its ending; empty for one not served.
std::string TypeOf(const std::string& name)
{
    const std::string ext = std::filesystem::path(name).extension().string();
    if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
    if (ext == ".css") return "text/css";
    if (ext == ".png") return "image/png";
    return {};
}

}  // namespace

bool BrowserHelp::Show(const platform::ui::HelpTopic& topic)
{
    std::lock_guard<std::mutex> hold(lock_);
    const std::filesystem::path page(topic.page);
    folder_ = page.parent_path().string();
    page_ = page.filename().string();
    ++revision_;
    return true;
}

void BrowserHelp::CloseAll()
{
    std::lock_guard<std::mutex> hold(lock_);
    folder_.clear();
    page_.clear();
    ++revision_;
}

unsigned BrowserHelp::Revision() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return revision_;
}

std::string BrowserHelp::PageName() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return page_;
}

bool BrowserHelp::ReadFile(const std::string& name, std::string* bytes, std::string* type) const
{
    std::string folder;
    {
        std::lock_guard<std::mutex> hold(lock_);
        folder = folder_;
    }
    if (folder.empty() || name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos) return false;
    *type = TypeOf(name);
    if (type->empty()) return false;
    std::ifstream in(folder + "/" + name, std::ios::binary);
    if (!in) return false;
    std::ostringstream content;
    content << in.rdbuf();
    *bytes = content.str();
    return true;
}

}  // namespace browser
