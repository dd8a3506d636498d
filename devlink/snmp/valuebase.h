// What every value class shares: the interface's defaults (an operation a type does not have
// answers -5), query_interface, the index forms through index_subids/read_index, and the clone,
// assign and equals that each class gets from its same_content.
#pragma once

#include <new>
#include <vector>

#include "devlink/snmp/recycler.h"
#include "devlink/snmp/sharedblock.h"
#include "devlink/snmp/value.h"

namespace devlink::values {

using SubIds = std::vector<unsigned long>;

// Where the elements of a variable-length index start in ids (*pos) and how many there are (*n):
// a length first, or when implied count of them (all when count is -1 or more than there are).
// PMC_E_INDEX when the length is missing or runs past the end.
inline long index_span(const SubIds& ids, bool implied, long count, size_t* pos, size_t* n) {
    if (implied) {
        *pos = 0;
        *n = (count < 0 || static_cast<size_t>(count) > ids.size()) ? ids.size() : static_cast<size_t>(count);
        return 0;
    }
    if (ids.empty()) return PMC_E_INDEX;
    *pos = 1;
    *n = ids[0];
    return *n > ids.size() - 1 ? PMC_E_INDEX : 0;
}

// The defaults of IPmsValue for one value class of type I (the value or the OID interface):
// recycled memory, a place in a shared block, and -5 for what the type does not offer.
template <class I>
class CValueBase : public I, public Recycled {
public:
    explicit CValueBase(long type) : type_(type) {}
    void release() override { release_object(this, embedded_); }
    void embed_in(CSharedBlock* block) { embedded_.block = block; }
    long get_type() const override { return type_; }
    IPmsOid* as_oid() override { return nullptr; }
    long query_interface(unsigned long iid, void** out) override {
        if (!out) return PMC_E_INVALID;
        *out = nullptr;
        if (iid == PMS_IID_VALUE || iid == PMS_IID_VALUE_SHORT) {
            *out = static_cast<IPmsValue*>(this);
            return 0;
        }
        void* p = own_interface(iid);
        if (p) {
            *out = p;
            return 0;
        }
        return PMC_E_NOINTERFACE;
    }
    bool is_valid() const override { return true; }
    long get_int32(long* r) const override { return unsupported(r, -1L); }
    unsigned long get_uint32(long* r) const override { return unsupported(r, static_cast<unsigned long>(-1L)); }
    IPmcBytes* to_text(long* r) const override {
        IPmcBytes* b = pmc_create_bytes(r);
        if (!b) return nullptr;
        set_result(r, format_text(b));
        return b;
    }
    long format_text(IPmcBytes* out) const override { return out ? PMC_E_UNSUPPORTED : PMC_E_INVALID; }
    const unsigned char* get_octets(long* length, long* r) const override {
        if (length) *length = 0;
        set_result(r, PMC_E_UNSUPPORTED);
        return nullptr;
    }
    IPmcBytes* to_octets(long* r) const override {
        IPmcBytes* b = pmc_create_bytes(r);
        if (!b) return nullptr;
        set_result(r, copy_octets(b));
        return b;
    }
    long copy_octets(IPmcBytes* out) const override {
        if (!out) return PMC_E_INVALID;
        long len = 0, r = 0;
        const unsigned char* p = get_octets(&len, &r);
        if (r) return r;
        return out->set(p, len);
    }
    unsigned short get_uint16(long* r) const override { return unsupported(r, static_cast<unsigned short>(0xFFFF)); }
    unsigned long get_high32(long* r) const override { return unsupported(r, static_cast<unsigned long>(-1L)); }
    unsigned long get_low32(long* r) const override { return unsupported(r, static_cast<unsigned long>(-1L)); }
    long set_int32(long) override { return PMC_E_UNSUPPORTED; }
    long set_uint32(unsigned long) override { return PMC_E_UNSUPPORTED; }
    long set_text(const char*) override { return PMC_E_UNSUPPORTED; }
    long set_text_from(const IPmcBytes* b) override {
        if (!b) return PMC_E_INVALID;
        return set_text(b->get_data() ? b->get_data() : "");
    }
    long set_octets(const void*, long) override { return PMC_E_UNSUPPORTED; }
    long set_octets_from(const IPmcBytes* b) override {
        if (!b) return PMC_E_INVALID;
        return set_octets(b->get_data(), b->get_length());
    }
    long set_uint16(unsigned short) override { return PMC_E_UNSUPPORTED; }
    long set_high32(unsigned long) override { return PMC_E_UNSUPPORTED; }
    long set_low32(unsigned long) override { return PMC_E_UNSUPPORTED; }
    long get_length() const override { return 1; }
    long get_index_length(bool implied) const override {
        SubIds ids;
        if (index_subids(ids, implied) != 0) return -1;
        return static_cast<long>(ids.size());
    }
    long get_element(long, long* r) const override { return unsupported(r, -1L); }
    long append_index_to(IPmsOid* oid, bool implied) const override {
        if (!oid) return PMC_E_INVALID;
        SubIds ids;
        long r = index_subids(ids, implied);
        if (r) return r;
        for (unsigned long id : ids) {
            r = oid->append_subid(id);
            if (r) return r;
        }
        return 0;
    }
    long write_index_to(IPmsOid* oid, bool implied) const override {
        if (!oid) return PMC_E_INVALID;
        SubIds ids;
        long r = index_subids(ids, implied);  // check first: a refused value leaves the OID alone
        if (r) return r;
        oid->set_oid_text("", 0);
        return append_index_to(oid, implied);
    }
    long read_index_from(const IPmsOid* oid, bool implied, long count) override {
        if (!oid) return PMC_E_INVALID;
        long n = 0;
        const uint32_t* own = oid->get_subids(&n, nullptr);
        SubIds ids(own, own + n);
        long used = 0;
        return read_index(ids, implied, count, &used);
    }

    // The index form's sub-identifiers; -5 when the type has none.
    virtual long index_subids(SubIds&, bool) const { return PMC_E_UNSUPPORTED; }
    virtual long read_index(const SubIds&, bool, long, long*) { return PMC_E_UNSUPPORTED; }

protected:
    template <class T>
    static T unsupported(long* r, T v) {
        set_result(r, PMC_E_UNSUPPORTED);
        return v;
    }
    // The interfaces of the value's own type and of the family it also answers as.
    virtual void* own_interface(unsigned long iid) {
        if (iid == pms_iid_of_type(type_) || iid == family_interface()) return static_cast<IPmsValue*>(this);
        return nullptr;
    }
    virtual unsigned long family_interface() const { return pms_iid_of_type(type_); }
    long type_;
    EmbeddedIn embedded_;
};

// Clone, assign and equals for a concrete class D with a same_content(const D&) member.
template <class D, class I = IPmsValue>
class CValueImpl : public CValueBase<I> {
public:
    using CValueBase<I>::CValueBase;
    using CValueBase<I>::type_;
    I* clone(long* r) const override {
        D* d = new (std::nothrow) D(*static_cast<const D*>(this));
        set_result(r, d ? PMC_OK : PMC_E_NOMEM);
        return d;
    }
    long assign(const IPmsValue* other) override {
        if (!other || other->get_type() != type_) return PMC_E_INVALID;
        const D* o = dynamic_cast<const D*>(other);
        if (!o) return PMC_E_INVALID;
        if (o == this) return 0;
        try {
            *static_cast<D*>(this) = *o;
        } catch (...) {
            return PMC_E_NOMEM;
        }
        return 0;
    }
    bool equals(const IPmsValue* other) const override {
        if (!other || other->get_type() != type_) return false;
        const D* o = dynamic_cast<const D*>(other);
        return o && static_cast<const D*>(this)->same_content(*o);
    }
};

}  // namespace devlink::values
