// The values held in a number or in nothing: INTEGER, the unsigned 32-bit types, Counter64,
// NULL and the exceptions of SNMPv2 (noSuchObject, noSuchInstance, endOfMibView).
#pragma once

#include <cinttypes>
#include <cstdio>
#include <cstdlib>

#include "devlink/snmp/valuebase.h"

namespace devlink::values {

// INTEGER: a signed 32-bit number, its index form one sub-identifier.
class CInteger final : public CValueImpl<CInteger> {
public:
    CInteger() : CValueImpl(PMS_INTEGER) {}
    long accept(IPmsVisitor* v) override { return v ? v->visit_integer(this) : PMC_E_INVALID; }
    long reset() override { v_ = 0; return 0; }
    bool same_content(const CInteger& o) const { return v_ == o.v_; }
    long get_int32(long* r) const override { set_result(r, 0); return v_; }
    // Keeps only the low 32 bits of the long, so 0x100000001 stores 1 and 0xFFFFFFFF stores -1.
    long set_int32(long v) override { v_ = static_cast<int32_t>(v); return 0; }
    // The decoder hands INTEGER over as its raw 32 bits in low, so a low of 0xFFFFFFFF becomes -1
    // here.
    long take_decoded(const PmsDecodedValue& d) { v_ = static_cast<int32_t>(d.low); return 0; }
    long format_text(IPmcBytes* out) const override {
        if (!out) return PMC_E_INVALID;
        char buf[24];
        // 24 bytes hold the longest form, "-2147483648", with room to spare; n is the count of
        // characters written.
        int n = std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(v_));
        return out->set(buf, n);
    }
    long set_text(const char* t) override {
        if (!t) return PMC_E_INVALID;
        // Text that is not a number reads as 0 and is still accepted, since the method returns 0
        // either way.
        v_ = static_cast<int32_t>(std::atol(t));
        return 0;
    }
    long index_subids(SubIds& ids, bool) const override {
        // A negative value goes into the index as its unsigned 32-bit pattern, so -1 becomes
        // 4294967295; read_index undoes this.
        ids.assign(1, static_cast<unsigned long>(static_cast<uint32_t>(v_)));
        return 0;
    }
    long read_index(const SubIds& ids, bool, long, long* used) override {
        // The value is cleared first, so a failed read leaves 0 rather than the old content.
        v_ = 0;
        if (ids.empty()) return PMC_E_INDEX;
        v_ = static_cast<int32_t>(static_cast<uint32_t>(ids[0]));
        *used = 1;
        return 0;
    }
    int32_t v_ = 0;
};

// Counter32, Gauge32 and TimeTicks: an unsigned 32-bit number; each also answers as Gauge32.
class CUnsigned final : public CValueImpl<CUnsigned> {
public:
    explicit CUnsigned(long type) : CValueImpl(type) {}
    long accept(IPmsVisitor* v) override {
        if (!v) return PMC_E_INVALID;
        // Gauge32, and any type other than these two, falls through to visit_gauge32.
        if (type_ == PMS_COUNTER32) return v->visit_counter32(this);
        if (type_ == PMS_TIMETICKS) return v->visit_timeticks(this);
        return v->visit_gauge32(this);
    }
    long reset() override { v_ = 0; return 0; }
    bool same_content(const CUnsigned& o) const { return v_ == o.v_; }
    unsigned long get_uint32(long* r) const override { set_result(r, 0); return v_; }
    long set_uint32(unsigned long v) override { v_ = static_cast<uint32_t>(v); return 0; }
    long take_decoded(const PmsDecodedValue& d) { v_ = d.low; return 0; }
    long format_text(IPmcBytes* out) const override {
        if (!out) return PMC_E_INVALID;
        char buf[24];
        int n = std::snprintf(buf, sizeof buf, "%lu", static_cast<unsigned long>(v_));
        return out->set(buf, n);
    }
    long set_text(const char* t) override {
        if (!t) return PMC_E_INVALID;
        // Only base 10 is read, and the result keeps its low 32 bits, so "4294967296" stores 0.
        v_ = static_cast<uint32_t>(std::strtoul(t, nullptr, 10));
        return 0;
    }
    long index_subids(SubIds& ids, bool) const override {
        ids.assign(1, v_);
        return 0;
    }
    long read_index(const SubIds& ids, bool, long, long* used) override {
        v_ = 0;
        if (ids.empty()) return PMC_E_INDEX;
        v_ = static_cast<uint32_t>(ids[0]);
        *used = 1;
        return 0;
    }
    uint32_t v_ = 0;
protected:
    // All three types answer to pms_iid_of_type(PMS_GAUGE32), that is 0xF0000042, whatever their
    // own type.
    unsigned long family_interface() const override { return pms_iid_of_type(PMS_GAUGE32); }
};

// Counter64: two 32-bit halves, as the interface hands them out.
class CCounter64 final : public CValueImpl<CCounter64> {
public:
    CCounter64() : CValueImpl(PMS_COUNTER64) {}
    long accept(IPmsVisitor* v) override { return v ? v->visit_counter64(this) : PMC_E_INVALID; }
    long reset() override { hi_ = lo_ = 0; return 0; }
    bool same_content(const CCounter64& o) const { return hi_ == o.hi_ && lo_ == o.lo_; }
    // Only the low half comes back, so 2^32 + 5 reads as 5.
    unsigned long get_uint32(long* r) const override { set_result(r, 0); return lo_; }
    unsigned long get_high32(long* r) const override { set_result(r, 0); return hi_; }
    unsigned long get_low32(long* r) const override { set_result(r, 0); return lo_; }
    // The high half is cleared so that the whole value equals v afterwards.
    long set_uint32(unsigned long v) override { lo_ = static_cast<uint32_t>(v); hi_ = 0; return 0; }
    long set_high32(unsigned long v) override { hi_ = static_cast<uint32_t>(v); return 0; }
    long set_low32(unsigned long v) override { lo_ = static_cast<uint32_t>(v); return 0; }
    long take_decoded(const PmsDecodedValue& d) {
        hi_ = d.high;
        lo_ = d.low;
        return 0;
    }
    // Text form: the 64-bit number in decimal (what snmp_add_var wants for type 'C').
    long format_text(IPmcBytes* out) const override {
        if (!out) return PMC_E_INVALID;
        char buf[24];
        // The halves join into one number: hi_ 1 and lo_ 5 print as 4294967301, and 2^64-1 needs
        // just 20 digits.
        int n = std::snprintf(buf, sizeof buf, "%" PRIu64, (static_cast<uint64_t>(hi_) << 32) | lo_);
        return out->set(buf, n);
    }
    long set_text(const char* t) override {
        if (!t) return PMC_E_INVALID;
        const char* p = t;
        while (*p == ' ') ++p;
        // At least one digit is required, so "" and "-1" are rejected.
        if (*p < '0' || *p > '9') return PMC_E_INVALID;
        uint64_t v = 0;
        for (; *p >= '0' && *p <= '9'; ++p) {
            uint64_t nv = v * 10 + static_cast<uint64_t>(*p - '0');
            // A wrapped product is caught because it falls below 10 times v: with
            // "18446744073709551616", the last digit turns 1844674407370955161 into 2^64, which
            // wraps to 0, and 0/10 differs from v.
            if (nv / 10 != v) return PMC_E_INVALID;
            v = nv;
        }
        // Anything after the digits, such as "12 " or "12x", is rejected, leaving the old value in
        // place.
        if (*p) return PMC_E_INVALID;
        // The number is split to match the two halves that get_high32 and get_low32 hand out.
        hi_ = static_cast<uint32_t>(v >> 32);
        lo_ = static_cast<uint32_t>(v);
        return 0;
    }
    uint32_t hi_ = 0, lo_ = 0;
};

// NULL: no content, the value a request's bindings carry.
class CNull final : public CValueImpl<CNull> {
public:
    CNull() : CValueImpl(PMS_NULL) {}
    long accept(IPmsVisitor* v) override { return v ? v->visit_null(this) : PMC_E_INVALID; }
    // A NULL has no content to clear.
    long reset() override { return 0; }
    bool same_content(const CNull&) const { return true; }
    long get_length() const override { return 0; }
    long take_decoded(const PmsDecodedValue&) { return 0; }
};

// noSuchObject, noSuchInstance and endOfMibView: an answer in place of a value.
class CException final : public CValueImpl<CException> {
public:
    explicit CException(long type) : CValueImpl(type) {}
    long accept(IPmsVisitor* v) override { return v ? v->visit_exception(this) : PMC_E_INVALID; }
    long reset() override { return 0; }
    bool same_content(const CException&) const { return true; }
    long get_length() const override { return 0; }
    long take_decoded(const PmsDecodedValue&) { return 0; }
protected:
    // All three exceptions share PMS_IID_EXCEPTION instead of an identifier per type, just as
    // accept sends all of them to visit_exception.
    unsigned long family_interface() const override { return PMS_IID_EXCEPTION; }
};

}  // namespace devlink::values
