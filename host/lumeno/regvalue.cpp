/*
 * Converts between the text a user types or reads and the bytes the store keeps for a typed value.
 * Strings are kept as NUL-terminated UTF-16, DWORDs as four native-order bytes and binary as raw
 * bytes. EncodeRegData picks an encoder from the type word, and RegDataText decodes by the stored
 * type, so a value written as multi_sz reads back in the same \0-separated form.
 */
#include "regvalue.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.h"
#include "platform/wstring.h"

namespace lumeno {

namespace {

// The UTF-16 text of a value's bytes, an odd last byte dropped.
std::u16string WideOf(const std::vector<BYTE>& data)
{
    // Two bytes make one character, so 5 bytes give 2 characters; memcpy is skipped when there is
    // nothing to copy.
    std::u16string text(data.size() / 2, u'\0');
    if (!text.empty()) std::memcpy(text.data(), data.data(), text.size() * 2);
    return text;
}

// A DWORD as typed, decimal or 0x hex; throws BadValue for anything else.
DWORD ParseDword(const std::string& text)
{
    errno = 0;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // Base 0 lets strtoull read a 0x prefix. The checks refuse empty text, a minus sign (which
    // strtoull would wrap), trailing characters, a range error and anything past 32 bits, so
    // 4294967296 fails.
    if (text.empty() || text[0] == '-' || *end || errno || v > 0xFFFFFFFFull)
        throw BadValue("not a 32-bit number: \"" + text + "\"");
    return static_cast<DWORD>(v);
}

// Bytes typed as hex pairs, spaces and commas allowed between them; throws BadValue otherwise.
std::vector<BYTE> ParseBinary(const std::string& text)
{
    std::string digits;
    for (char c : text)
        if (c != ' ' && c != ',') digits.push_back(c);
    // Separators are stripped first, so "0a, 1B" and "0a1b" both give bytes 0A 1B. An odd digit
    // count fails, and empty text yields no bytes.
    if (digits.size() % 2 || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw BadValue("not hexadecimal bytes: \"" + text + "\"");
    std::vector<BYTE> out;
    for (size_t i = 0; i < digits.size(); i += 2) out.push_back(static_cast<BYTE>(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return out;
}

// The bytes of UTF-16 text as the store keeps them.
std::vector<BYTE> WideBytes(const std::u16string& text)
{
    std::vector<BYTE> out(text.size() * 2);
    if (!out.empty()) std::memcpy(out.data(), text.data(), out.size());
    return out;
}

// Strings of a multi_sz value are separated by the two characters \0, as reg.exe takes them.
std::u16string ParseMultiSz(const std::string& text)
{
    std::u16string out;
    size_t start = 0;
    for (;;) {
        const size_t sep = text.find("\\0", start);
        out += platform::Widen(text.substr(start, sep == std::string::npos ? std::string::npos : sep - start));
        out.push_back(u'\0');
        if (sep == std::string::npos) break;
        start = sep + 2;
    }
    // Each piece ends in a NUL and one more NUL ends the list: "a\0b" becomes a, NUL, b, NUL, NUL,
    // and empty text becomes two NULs.
    out.push_back(u'\0');
    return out;
}

}  // namespace

const char* RegTypeName(DWORD type)
{
    switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return "REG_NONE";
    }
}

std::string RegDataText(DWORD type, const std::vector<BYTE>& data)
{
    char buffer[16];
    switch (type) {
    case REG_SZ:
    case REG_EXPAND_SZ: {
        std::u16string text = WideOf(data);
        // Anything from the first NUL on, the terminator included, is dropped.
        if (const size_t end = text.find(u'\0'); end != std::u16string::npos) text.resize(end);
        return platform::Narrow(text);
    }
    case REG_MULTI_SZ: {
        std::u16string text = WideOf(data);
        while (!text.empty() && text.back() == u'\0') text.pop_back();
        std::string out;
        // Trailing NULs were trimmed, so only separators remain, and each becomes the two
        // characters \0: stored "a\0b\0\0" prints as a\0b.
        for (char16_t c : text) out += c ? platform::Narrow(std::u16string(1, c)) : "\\0";
        return out;
    }
    case REG_DWORD:
        // Only exactly four bytes print as a number, in native byte order, so 2A 00 00 00 shows as
        // 0x2a on a little-endian host; other sizes fall through to hex pairs.
        if (data.size() == 4) {
            DWORD v;
            std::memcpy(&v, data.data(), 4);
            std::snprintf(buffer, sizeof buffer, "0x%x", v);
            return buffer;
        }
        [[fallthrough]];
    default: {
        std::string out;
        for (BYTE b : data) {
            std::snprintf(buffer, sizeof buffer, "%02X", b);
            out += buffer;
        }
        return out;
    }
    }
}

std::vector<BYTE> EncodeRegData(const std::string& type, const std::string& text, DWORD* regType)
{
    if (type == "sz") {
        *regType = REG_SZ;
        // The terminating NUL is stored along with the text.
        return WideBytes(platform::Widen(text) + u'\0');
    }
    if (type == "dword") {
        *regType = REG_DWORD;
        const DWORD v = ParseDword(text);
        std::vector<BYTE> out(4);
        std::memcpy(out.data(), &v, 4);
        return out;
    }
    if (type == "binary") {
        *regType = REG_BINARY;
        return ParseBinary(text);
    }
    if (type == "multi_sz") {
        *regType = REG_MULTI_SZ;
        return WideBytes(ParseMultiSz(text));
    }
    throw UsageError("TYPE is one of sz, dword, binary, multi_sz: \"" + type + "\"");
}

}  // namespace lumeno
