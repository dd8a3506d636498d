// The one-time token in the page's URL, and the session it opens. The first request that shows
// the token gets a session cookie and uses the token up; every later request needs the cookie.
#pragma once

#include <mutex>
#include <string>

namespace browser {

// A random hexadecimal string of 32 bytes' worth, from the kernel's random source; empty when
// that source cannot be read.
std::string RandomHex();

class SessionToken {
public:
    // Both secrets are drawn at once; Valid() is false when the random source failed.
    SessionToken();
    bool Valid() const { return !token_.empty() && !session_.empty(); }
    const std::string& Token() const { return token_; }

    // True once for the token: the caller then hands out the session cookie.
    bool Redeem(const std::string& token);
    // True when a Cookie header carries this session.
    bool Admits(const std::string& cookieHeader) const;
    // The Set-Cookie header value that opens the session.
    std::string CookieHeader() const;
    // Ends the session: every request after this is refused.
    void End();

private:
    mutable std::mutex lock_;
    std::string token_;
    std::string session_;
    bool redeemed_ = false;
    bool ended_ = false;
};

}  // namespace browser
