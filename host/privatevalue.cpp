#include "privatevalue.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/wstring.h"

namespace {

// Why a text is refused; thrown only inside this file.
struct Refusal {
    std::string why;
};

// A whole number from lo to hi as typed (decimal or 0x hex); a Refusal names the range otherwise.
long long Number(const std::string& text, long long lo, long long hi)
{
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || *end || errno || v < lo || v > hi)
        throw Refusal{"not a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ": \"" + text + "\""};
    return v;
}

// Appends the low n bytes of v, least significant first, as the record stores its fields.
void PutLittleEndian(std::vector<BYTE>* out, long long v, size_t n)
{
    for (size_t i = 0; i < n; ++i) out->push_back(static_cast<BYTE>((static_cast<unsigned long long>(v) >> (8 * i)) & 0xFF));
}

// The keyword's options as one comma-separated list for a refusal's message.
std::string OptionList(LPCSTR pszOptions)
{
    std::string s;
    for (DWORD i = 0; LPCSTR o = DmOptionName(pszOptions, i); ++i) s += (s.empty() ? "" : ", ") + std::string(o);
    return s;
}

// Text fields may hold passwords: the refusal names the field and the lengths, never the text.
Refusal TooLong(const DmKeywordEntry* e, size_t most, size_t given)
{
    return Refusal{std::string(e->pszKeyword) + " takes at most " + std::to_string(most) + " characters, not " +
                   std::to_string(given)};
}

// Text of a fixed-size field: it keeps its terminator.
std::vector<BYTE> FixedText(const DmKeywordEntry* e, const std::string& text)
{
    const DWORD size = DmKeywordSize(e);
    if (text.size() + 1 > size) throw TooLong(e, size - 1, text.size());
    std::vector<BYTE> out(size, 0);
    std::memcpy(out.data(), text.data(), text.size());
    return out;
}

// Text in the keyword's fixed wide field, NUL-padded; a Refusal when it does not fit.
std::vector<BYTE> FixedWideText(const DmKeywordEntry* e, const std::string& text)
{
    const std::u16string w = platform::Widen(text);
    const DWORD size = DmKeywordSize(e);
    if ((w.size() + 1) * 2 > size) throw TooLong(e, size / 2 - 1, w.size());
    std::vector<BYTE> out(size, 0);
    std::memcpy(out.data(), w.data(), w.size() * 2);
    return out;
}

// Exactly the keyword's number of bytes, typed as hex pairs; a Refusal otherwise.
std::vector<BYTE> HexBytes(const DmKeywordEntry* e, const std::string& text)
{
    const DWORD size = DmKeywordSize(e);
    if (text.size() != size * 2 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        throw Refusal{"give " + std::to_string(size) + " bytes in hexadecimal: \"" + text + "\""};
    std::vector<BYTE> out;
    for (size_t i = 0; i < text.size(); i += 2) out.push_back(static_cast<BYTE>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return out;
}

// The value in the external form of the keyword's type.
std::vector<BYTE> Parse(const DmKeywordEntry* e, const std::string& text)
{
    std::vector<BYTE> out;
    switch (e->dwType) {
    case DMT_BOOL: {
        long long v;
        if (text == "True" || text == "true" || text == "on") v = 1;
        else if (text == "False" || text == "false" || text == "off") v = 0;
        else v = Number(text, 0, 1);
        PutLittleEndian(&out, v, 4);
        return out;
    }
    case DMT_BYTE: PutLittleEndian(&out, Number(text, 0, 255), 1); return out;
    case DMT_CHAR: PutLittleEndian(&out, Number(text, -128, 127), 1); return out;
    case DMT_WORD: PutLittleEndian(&out, Number(text, 0, 65535), 2); return out;
    case DMT_SHORT: PutLittleEndian(&out, Number(text, -32768, 32767), 2); return out;
    case DMT_DWORD: PutLittleEndian(&out, Number(text, 0, 0xFFFFFFFFll), 4); return out;
    case DMT_LONG: PutLittleEndian(&out, Number(text, -2147483648ll, 2147483647ll), 4); return out;
    case DMT_STRING:
        if (!e->pszOptions && !e->pfnWriter) return FixedText(e, text);
        if (e->pszOptions && DmOptionIndex(e->pszOptions, text.c_str()) < 0)
            throw Refusal{"\"" + text + "\" is not an option of " + e->pszKeyword + " (" + OptionList(e->pszOptions) + ")"};
        out.assign(text.begin(), text.end());
        out.push_back(0);
        return out;
    case DMT_WSTRING: return FixedWideText(e, text);
    default: return HexBytes(e, text);  // DMT_BINARY
    }
}

}  // namespace

bool SetPrivateValue(OEMPrivateDevmode* pdm, const std::string& keyword, const std::string& text, std::string* error)
{
    const DmKeywordEntry* e = FindDmKeyword(keyword.c_str());
    if (!e) {
        *error = "unknown keyword \"" + keyword + "\"";
        return false;
    }
    try {
        const std::vector<BYTE> bytes = Parse(e, text);
        if (SetDmKeyword(pdm, keyword.c_str(), bytes.data())) return true;
        *error = "\"" + text + "\" is not a value of " + keyword;
    } catch (const Refusal& r) {
        *error = r.why;
    }
    return false;
}
