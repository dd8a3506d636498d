// One-time token and session cookie, compared in constant time.
#include "sessiontoken.h"

#include <cstdio>

namespace browser {

namespace {

// 32 random bytes become 64 hexadecimal characters.
constexpr size_t kSecretBytes = 32;
constexpr const char* kCookieName = "lumeno_session";

// Compares two secrets without stopping at the first difference.
bool SameSecret(const std::string& a, const std::string& b)
{
    // Different lengths return at once; only the content is compared without an early exit.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Every byte pair is XORed and ORed into diff, so one differing byte anywhere leaves diff
    // nonzero.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

// The value of one cookie in a Cookie header ("a=1; b=2"), or empty.
std::string CookieValue(const std::string& header, const std::string& name)
{
    size_t at = 0;
    while (at < header.size()) {
        // When no ';' follows, find gives npos and min turns it into the header's end, so the last
        // cookie is read too.
        const size_t end = std::min(header.find(';', at), header.size());
        std::string part = header.substr(at, end - at);
        const size_t start = part.find_first_not_of(' ');
        if (start != std::string::npos) part = part.substr(start);
        // The match needs "name=", so for "a=1; lumeno_session=abc" this returns "abc", while a
        // cookie merely starting with the name does not match.
        if (part.compare(0, name.size() + 1, name + "=") == 0) return part.substr(name.size() + 1);
        at = end + 1;
    }
    return {};
}

}  // namespace

std::string RandomHex()
{
    unsigned char bytes[kSecretBytes];
    std::FILE* source = std::fopen("/dev/urandom", "rb");
    if (!source) return {};
    const size_t got = std::fread(bytes, 1, sizeof bytes, source);
    std::fclose(source);
    if (got != sizeof bytes) return {};
    std::string hex;
    static const char digits[] = "0123456789abcdef";
    for (unsigned char b : bytes) {
        // Each byte gives its high then its low four bits, so 0xA3 becomes "a3".
        hex.push_back(digits[b >> 4]);
        hex.push_back(digits[b & 15]);
    }
    return hex;
}

SessionToken::SessionToken() : token_(RandomHex()), session_(RandomHex()) {}

bool SessionToken::Redeem(const std::string& token)
{
    std::lock_guard<std::mutex> hold(lock_);
    // The token is refused when either secret is empty, after End, or on any try after the first
    // success.
    if (!Valid() || redeemed_ || ended_ || !SameSecret(token, token_)) return false;
    redeemed_ = true;
    return true;
}

bool SessionToken::Admits(const std::string& cookieHeader) const
{
    std::lock_guard<std::mutex> hold(lock_);
    // A cookie is admitted only after Redeem has succeeded and before End.
    return Valid() && redeemed_ && !ended_ && SameSecret(CookieValue(cookieHeader, kCookieName), session_);
}

std::string SessionToken::CookieHeader() const
{
    // HttpOnly keeps the cookie from the page's scripts, and SameSite=Strict keeps browsers from
    // sending it with requests started by other sites.
    return std::string(kCookieName) + "=" + session_ + "; Path=/; HttpOnly; SameSite=Strict";
}

void SessionToken::End()
{
    std::lock_guard<std::mutex> hold(lock_);
    ended_ = true;
}

}  // namespace browser
