#include "devlink/snmp/oidtext.h"

#include "devlink/snmp/value.h"

namespace devlink {

// Reads dotted text into sub-identifiers: the digits between points, each capped at 2^32-1
// (other characters are skipped), and tells the text's form.
OidTextForm read_oid_text(const char* t, long len, SubIdArray& out) {
    out.clear();
    if (len <= 0) return OidTextForm::Canonical;
    OidTextForm form = OidTextForm::Canonical;
    uint64_t cur = 0;
    long digits = 0;
    bool leading_zero = false;
    for (long i = 0; i <= len; ++i) {
        char c = i < len ? t[i] : '.';
        if (c == '.') {
            if (digits == 0) form = OidTextForm::Other;
            else if (leading_zero && digits > 1 && form == OidTextForm::Canonical) form = OidTextForm::Numbers;
            out.push_back(static_cast<uint32_t>(cur));
            cur = 0;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (digits++ == 0) leading_zero = c == '0';
            cur = cur * 10 + static_cast<uint64_t>(c - '0');
            if (cur > 0xFFFFFFFFull) {
                cur = 0xFFFFFFFFull;
                form = OidTextForm::Other;
            }
        } else {
            form = OidTextForm::Other;
        }
    }
    return form;
}

// The dotted-decimal text of n sub-identifiers.
std::string text_of(const uint32_t* ids, size_t n) {
    std::string text;
    text.reserve(n * 4);
    char buf[12];
    for (size_t i = 0; i < n; ++i) {
        char* e = buf + sizeof buf;
        char* p = e;
        uint32_t v = ids[i];
        do {
            *--p = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v);
        if (i) *--p = '.';
        text.append(p, static_cast<size_t>(e - p));
    }
    return text;
}

// Digits of the base, up to the first other character.
bool parse_u32(const char*& p, unsigned long max, unsigned long& out, int base) {
    const char* s = p;
    unsigned long v = 0;
    int digits = 0;
    for (;;) {
        int d;
        char c = *s;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else break;
        v = v * static_cast<unsigned long>(base) + static_cast<unsigned long>(d);
        if (v > max) return false;
        ++s;
        ++digits;
    }
    if (!digits) return false;
    p = s;
    out = v;
    return true;
}

// Numbers between single points, none with a leading zero, as the canonical text has them.
bool pms_oid_text_valid(const char* t, long len) {
    if (len <= 0) return true;
    if (!t) return false;
    long i = 0;
    for (;;) {
        if (i >= len || t[i] < '0' || t[i] > '9') return false;
        if (t[i] == '0') {
            ++i;
        } else {
            while (i < len && t[i] >= '0' && t[i] <= '9') ++i;
        }
        if (i == len) return true;
        if (t[i] != '.') return false;
        ++i;
    }
}

}  // namespace devlink
