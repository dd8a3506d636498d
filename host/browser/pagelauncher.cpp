// Web addresses to the page, everything else to the launcher before.
#include "pagelauncher.h"

#include <array>
#include <cctype>

namespace browser {

namespace {

// ShellExecute's answer for a request carried out.
constexpr INT_PTR kLaunched = 33;
// The prefixes are lowercase because StartsWithNoCase lowers only the text's letters before
// comparing.
constexpr std::array<const char*, 3> kWebSchemes = {"http://", "https://", "mailto:"};
constexpr size_t kMaxAddress = 2048;

// True when text starts with prefix, letters compared without case.
bool StartsWithNoCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::string& file)
{
    // An address over 2048 bytes or holding any byte below 0x20 or 0x7F is refused before its
    // scheme is looked at.
    if (file.size() > kMaxAddress) return false;
    for (char c : file) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    for (const char* scheme : kWebSchemes) {
        if (StartsWithNoCase(file, scheme) && file.size() > std::string(scheme).size()) return true;
    }
    return false;
}

void PageLauncher::SetFallback(platform::ui::LauncherService* fallback)
{
    std::lock_guard<std::mutex> hold(lock_);
    fallback_ = fallback;
}

INT_PTR PageLauncher::Launch(const platform::ui::LaunchRequest& request)
{
    std::unique_lock<std::mutex> hold(lock_);
    // Any other verb or address goes to the fallback, or to desktop_ when none is set; the lock is
    // released first, so a slow launch does not hold up Revision or Address.
    if (request.verb != "open" || !IsWebAddress(request.file)) {
        platform::ui::LauncherService* other = fallback_ ? fallback_ : &desktop_;
        hold.unlock();
        return other->Launch(request);
    }
    // Only the latest address is kept, and the answer claims success without starting anything
    // here; after the first address Revision reads 1.
    address_ = request.file;
    ++revision_;
    return kLaunched;
}

unsigned PageLauncher::Revision() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return revision_;
}

std::string PageLauncher::Address() const
{
    std::lock_guard<std::mutex> hold(lock_);
    return address_;
}

}  // namespace browser
