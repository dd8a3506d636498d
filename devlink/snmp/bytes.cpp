/*
 * Keeps a growable byte buffer behind IPmcBytes. Setting, appending and comparing all work on one
 * heap block that reserve enlarges by doubling, and every write puts a zero after the last byte so
 * get_data can be read as C text. New bytes come from pmc_create_bytes, copies from
 * pmc_create_bytes_from, which fills empty bytes with set; clone goes the same way.
 */
#include "devlink/snmp/bytes.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "devlink/held.h"

namespace devlink {
namespace {

// Bytes with a terminating zero kept after them, so text reads straight from them.
class CPmcBytes final : public IPmcBytes {
public:
    ~CPmcBytes() override { std::free(data_); }
    void release() override { delete this; }
    long get_length() const override { return len_; }
    // Null whenever the length is zero, even if a block is held, so passing it on into append or
    // equals takes their null-with-zero-length path.
    const char* get_data() const override { return len_ ? data_ : nullptr; }
    long set(const void* data, long length) override {
        // A zero or negative length, or null data, empties the bytes but keeps the block; the zero
        // is written only if a block exists, since bytes never filled have none.
        if (length <= 0 || !data) {
            len_ = 0;
            if (data_) data_[0] = 0;
            return 0;
        }
        if (!reserve(length)) return PMC_E_NOMEM;
        std::memmove(data_, data, static_cast<size_t>(length));
        len_ = length;
        // reserve asked for one byte more than the length, so this terminating zero always has
        // room.
        data_[len_] = 0;
        return 0;
    }
    long set_text(const char* text) override { return set(text, text ? static_cast<long>(std::strlen(text)) : 0); }
    long append(const void* data, long length) override {
        if (length <= 0 || !data) return 0;
        // Growth keeps the current bytes: realloc carries them over and the new data goes after
        // len_.
        if (!reserve(len_ + length)) return PMC_E_NOMEM;
        std::memmove(data_ + len_, data, static_cast<size_t>(length));
        len_ += length;
        data_[len_] = 0;
        return 0;
    }
    long append_text(const char* text) override { return text ? append(text, static_cast<long>(std::strlen(text))) : 0; }
    long append_bytes(const IPmcBytes* other) override {
        if (!other) return PMC_E_INVALID;
        // Empty other bytes give null data and zero length, which append treats as nothing to add.
        return append(other->get_data(), other->get_length());
    }
    IPmcBytes* clone(long* result) const override { return pmc_create_bytes_from(data_, len_, result); }
    bool equals(const void* data, long length) const override {
        // Lengths must match first; two empty values are equal whatever data points to.
        if (length != len_) return false;
        return len_ == 0 || (data && std::memcmp(data_, data, static_cast<size_t>(len_)) == 0);
    }
    bool equals_text(const char* text) const override {
        return equals(text, text ? static_cast<long>(std::strlen(text)) : 0);
    }
    bool equals_bytes(const IPmcBytes* other) const override {
        return other && equals(other->get_data(), other->get_length());
    }

private:
    bool reserve(long n) {
        // One spare byte is kept for the zero: asking for 20 on an empty object starts at 16,
        // which is less than 21, so it doubles to 32.
        if (n + 1 <= cap_) return true;
        long cap = cap_ ? cap_ : 16;
        while (cap < n + 1) cap *= 2;
        char* p = static_cast<char*>(std::realloc(data_, static_cast<size_t>(cap)));
        // On failure the old block, length and capacity are left as they were, and callers report
        // PMC_E_NOMEM.
        if (!p) return false;
        data_ = p;
        cap_ = cap;
        return true;
    }
    char* data_ = nullptr;
    long len_ = 0;
    long cap_ = 0;
};

}  // namespace

// Empty bytes.
IPmcBytes* pmc_create_bytes(long* result) {
    auto* b = new (std::nothrow) CPmcBytes();
    set_result(result, b ? PMC_OK : PMC_E_NOMEM);
    return b;
}

// A copy of the data.
IPmcBytes* pmc_create_bytes_from(const void* data, long length, long* result) {
    // The copy starts empty and is filled by set, so a null or non-positive length gives empty
    // bytes.
    return pms_filled(pmc_create_bytes(result), result, [&](IPmcBytes* b) { return b->set(data, length); });
}

}  // namespace devlink
