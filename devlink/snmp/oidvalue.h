// The OBJECT IDENTIFIER value: its sub-identifiers, and its text kept as given when it is not
// canonical, with the prefix and index operations of the table walks.
#pragma once

#include <cstring>
#include <string>

#include "devlink/held.h"
#include "devlink/snmp/oidtext.h"
#include "devlink/snmp/subids.h"
#include "devlink/snmp/valuebase.h"

namespace devlink::values {

// The sub-identifiers are the value; a text that is not canonical is kept as given beside them,
// so that what a caller wrote reads back the same.
class COid final : public CValueImpl<COid, IPmsOid> {
public:
    COid() : CValueImpl(PMS_OID) {}
    long accept(IPmsVisitor* v) override { return v ? v->visit_oid(this) : PMC_E_INVALID; }
    // Clears to an empty canonical OID; setting text_made_ false makes the next get_text build the
    // text from the numbers rather than return a text kept from a raw value.
    long reset() override {
        ids_.clear();
        form_ = OidTextForm::Canonical;
        text_made_ = false;
        return 0;
    }
    // A text that is not in canonical form is kept as given, so only texts compare it equal.
    bool same_content(const COid& o) const {
        // When either side is raw, its kept text is what it means, so the texts decide: "1.02" and
        // "1.2" read to the same numbers {1,2} but are not equal here. Two canonical values
        // compare their sub-identifier arrays.
        if (raw() || o.raw()) return std::strcmp(get_text(), o.get_text()) == 0;
        return ids_ == o.ids_;
    }
    IPmsOid* as_oid() override { return this; }
    // Only a raw value can be invalid, when its kept text fails pms_oid_text_valid; "1.02" fails
    // there because a component starting with 0 must be that 0 alone.
    bool is_valid() const override { return !raw() || pms_oid_text_valid(text_.data(), static_cast<long>(text_.size())); }
    unsigned long get_uint32(long* r) const override {
        // An empty OID has no first sub-identifier: the result is PMC_E_NOTREADY and the return
        // has all bits set.
        if (ids_.empty()) { set_result(r, PMC_E_NOTREADY); return static_cast<unsigned long>(-1L); }
        set_result(r, 0);
        return ids_[0];
    }
    long set_uint32(unsigned long v) override {
        char buf[24];
        // The number goes through the text path, so where unsigned long is wider than 32 bits a
        // value above 2^32-1 is capped by read_oid_text and the OID turns raw with the digits kept
        // as written.
        int n = std::snprintf(buf, sizeof buf, "%lu", v);
        return set_oid_text(buf, n);
    }
    long format_text(IPmcBytes* out) const override {
        if (!out) return PMC_E_INVALID;
        return out->set(get_text(), get_text_length());
    }
    long set_text(const char* t) override { return set_oid_text(t ? t : "", t ? static_cast<long>(std::strlen(t)) : 0); }
    const unsigned char* get_octets(long* length, long* r) const override {
        // get_text runs first because it fills text_ when the cache is not made; the length taken
        // from text_.size() then matches the returned pointer, and is 0 when making the text
        // failed.
        const char* t = get_text();
        if (length) *length = static_cast<long>(text_.size());
        set_result(r, 0);
        return reinterpret_cast<const unsigned char*>(t);
    }
    long set_octets(const void* data, long length) override {
        // A negative length, or a null pointer with bytes to read, is rejected; a null pointer
        // with length 0 gives an empty OID.
        if (length < 0 || (!data && length > 0)) return PMC_E_INVALID;
        return set_oid_text(static_cast<const char*>(data), length);
    }
    long get_length() const override { return get_count(); }
    long get_element(long i, long* r) const override {
        long n = get_count();
        if (n == 0) { set_result(r, PMC_E_NOTREADY); return -1; }
        if (i < 0 || i >= n) { set_result(r, PMC_E_NOELEMENT); return -1; }
        set_result(r, 0);
        return static_cast<long>(ids_[static_cast<size_t>(i)]);
    }
    long index_subids(SubIds& ids, bool implied) const override {
        ids.clear();
        // Unless implied, the count leads: 1.3.6 encodes as {3,1,3,6}, or {1,3,6} when implied.
        if (!implied) ids.push_back(ids_.size());
        ids.insert(ids.end(), ids_.data(), ids_.data() + ids_.size());
        return 0;
    }
    long read_index(const SubIds& ids, bool implied, long count, long* used) override {
        // Cleared first so that nothing from the old value mixes with the index. index_span gives
        // the start and length of this OID's part of ids; a non-zero return there gives
        // PMC_E_INDEX, and *used reports pos + n entries consumed.
        reset();
        size_t pos = 0, n = 0;
        if (index_span(ids, implied, count, &pos, &n)) return PMC_E_INDEX;
        for (size_t i = 0; i < n; ++i) append_subid(ids[pos + i]);
        *used = static_cast<long>(pos + n);
        return 0;
    }
    void* own_interface(unsigned long iid) override {
        // Either the interface id of the OID type or the bare type code finds this object; any
        // other id gives null.
        if (iid == pms_iid_of_type(PMS_OID) || iid == static_cast<unsigned long>(PMS_OID)) return static_cast<IPmsOid*>(this);
        return nullptr;
    }

    // IPmsOid. Relations compare the texts character by character, as they always have.
    long compare_text(const char* t, long* r) const override {
        if (!t) { set_result(r, PMC_E_INVALID); return -1; }
        set_result(r, 0);
        const char* a = get_text();
        const char* b = t;
        while (*a && *b) {
            // The first differing character decides, by character code, not by number: this "1.10"
            // against given "1.9" compares '1' with '9' and gives PMS_OID_LESS.
            if (*a != *b) return static_cast<unsigned char>(*b) < static_cast<unsigned char>(*a) ? PMS_OID_GREATER : PMS_OID_LESS;
            ++a;
            ++b;
        }
        // This text is longer: "1.3.6" against "1.3" continues with a point, so this lies below
        // the given; "1.30" against "1.3" gives PMS_OID_GREATER.
        if (*a) return *a == '.' ? PMS_OID_THIS_BELOW : PMS_OID_GREATER;
        if (!*b) return PMS_OID_EQUAL;
        // The given text is longer: a point next means the given lies below this one, as "1.3.6"
        // against this "1.3".
        return *b == '.' ? PMS_OID_GIVEN_BELOW : PMS_OID_LESS;
    }
    long compare(const IPmsOid* o, long* r) const override {
        if (!o) { set_result(r, PMC_E_INVALID); return -1; }
        return compare_text(o->get_text(), r);
    }
    long strip_prefix_text(const char* t) override {
        if (!t) return PMC_E_INVALID;
        long r = 0;
        // Only a t equal to this text, or a prefix of it ending at a point, is accepted.
        long rel = compare_text(t, &r);
        if (r || (rel != PMS_OID_EQUAL && rel != PMS_OID_THIS_BELOW)) return PMC_E_INVALID;
        long n = 0;
        if (*t) {
            n = 1;
            for (const char* p = t; *p; ++p) n += *p == '.';
        }
        return remove(0, n);
    }
    long strip_prefix(const IPmsOid* o) override { return o ? strip_prefix_text(o->get_text()) : PMC_E_INVALID; }
    long append_text(const char* t) override {
        if (!t) return PMC_E_INVALID;
        if (!*t) return 0;
        SubIdArray more;
        long len = static_cast<long>(std::strlen(t));
        // With this value canonical and t canonical, the numbers are appended directly; otherwise
        // the two texts are joined with a point and read again, so the result may become raw.
        if (!raw() && read_oid_text(t, len, more) == OidTextForm::Canonical)
            return guarded([&] {
                for (size_t i = 0; i < more.size(); ++i) ids_.push_back(more[i]);
            });
        // A text in another form joins the text as given.
        const char* current = get_text();
        std::string joined;
        if (guarded([&] { joined = std::string(current) + (*current ? "." : "") + t; })) return PMC_E_NOMEM;
        return set_oid_text(joined.data(), static_cast<long>(joined.size()));
    }
    long append_subid(unsigned long id) override {
        // A raw value, or a number past 32 bits, goes through the text so that its digits survive
        // as written.
        if (raw() || id > 0xFFFFFFFFul) {
            char buf[24];
            std::snprintf(buf, sizeof buf, "%lu", id);
            return append_text(buf);
        }
        return guarded([&] { ids_.push_back(static_cast<uint32_t>(id)); });
    }
    long append_oid(const IPmsOid* o) override {
        if (!o) return PMC_E_INVALID;
        long n = 0;
        bool exact = false;
        const uint32_t* more = o->get_subids(&n, &exact);
        // A source that is raw, invalid or inexact joins by its text, keeping its form; only exact
        // numbers are copied across directly.
        if (raw() || !o->as_value()->is_valid() || !exact) return append_text(o->get_text());
        return guarded([&] {
            for (long i = 0; i < n; ++i) ids_.push_back(more[i]);
        });
    }
    long append_value_text(long type, const char* t, bool implied) override {
        long r = 0;
        // The text becomes a value of the given type, whose index encoding is then appended; a
        // failed creation returns its result code.
        Held<IPmsValue> v(pms_create_value_from_text(t, type, &r));
        if (!v) return r;
        return append_index(v.get(), implied);
    }
    long append_index(const IPmsValue* v, bool implied) override {
        if (!v) return PMC_E_INVALID;
        return v->append_index_to(this, implied);
    }
    IPmsOid* new_prefix(long count, long* r) override {
        if (count < 0 || count > get_count()) { set_result(r, PMC_E_INVALID); return nullptr; }
        // The new OID takes the first count numbers, and this one loses them only when pms_filled
        // gives a filled object back.
        IPmsOid* c = pms_filled(pms_create_empty_oid(r), r, [&](IPmsOid* o) { return o->set_subids(ids_.data(), count); });
        if (c) remove(0, count);
        return c;
    }
    long take_prefix_into(IPmsValue* v, long count) override {
        if (!v || count < 0 || count > get_count()) return PMC_E_INVALID;
        std::string prefix;
        // The prefix reaches v as canonical text made from the numbers, and the numbers are
        // removed only after v has accepted it.
        if (guarded([&] { prefix = text_of(ids_.data(), static_cast<size_t>(count)); })) return PMC_E_NOMEM;
        long r = v->set_text(prefix.c_str());
        if (r) return r;
        return remove(0, count);
    }
    unsigned long take_first_subid(long* r) override {
        if (ids_.empty()) { set_result(r, PMC_E_NOTREADY); return static_cast<unsigned long>(-1L); }
        unsigned long v = ids_[0];
        remove(0, 1);
        set_result(r, 0);
        return v;
    }
    IPmcBytes* take_prefix_bytes(long count, long* r) override {
        return pms_filled(pmc_create_bytes(r), r, [&](IPmcBytes* b) { return take_prefix_into_bytes(b, count); });
    }
    long take_prefix_into_bytes(IPmcBytes* b, long count) override {
        if (!b || count < 0 || count > get_count()) return PMC_E_INVALID;
        std::string prefix;
        if (guarded([&] { prefix = text_of(ids_.data(), static_cast<size_t>(count)); })) return PMC_E_NOMEM;
        long r = b->set(prefix.data(), static_cast<long>(prefix.size()));
        if (r) return r;
        return remove(0, count);
    }
    IPmsValue* take_index_value(long type, bool implied, long count, long* r) override {
        return pms_filled(pms_create_value(type, r), r, [&](IPmsValue* v) { return take_index_into(v, implied, count); });
    }
    long take_index_into(IPmsValue* v, bool implied, long count) override {
        if (!v) return PMC_E_INVALID;
        long r = v->read_index_from(this, implied, count);
        if (r) return r;
        // An implied index with a given count consumes that count; otherwise the value says how
        // many sub-identifiers its index took.
        long used = (implied && count != -1) ? count : v->get_index_length(implied);
        if (used > 0) remove(0, used);
        return 0;
    }
    // Removing from an OID kept in another text form leaves it in canonical form.
    long remove(long start, long count) override {
        long n = get_count();
        // A start outside the numbers is invalid, except removing nothing from an empty OID.
        if (start < 0 || start >= n) return (start == 0 && n == 0 && count == 0) ? 0 : PMC_E_INVALID;
        // A negative or too large count takes the whole tail: with 5 numbers, start 2 and count 10
        // remove 3.
        if (count < 0 || start + count > n) count = n - start;
        if (count == 0) return 0;
        ids_.erase(static_cast<size_t>(start), static_cast<size_t>(count));
        // A removal always leaves the value canonical, so the text is made again from the
        // remaining numbers.
        changed();
        return 0;
    }
    IPmsValue* peek_index_value(long type, bool implied, long* r) const override {
        return pms_filled(pms_create_value(type, r), r, [&](IPmsValue* v) { return peek_index_into(v, implied); });
    }
    long peek_index_into(IPmsValue* v, bool implied) const override {
        if (!v) return PMC_E_INVALID;
        // The same read as take_index_into with count -1, but this OID keeps its numbers.
        return v->read_index_from(this, implied, -1);
    }
    long set_from_index(const IPmsValue* v, bool implied) override {
        if (!v) return PMC_E_INVALID;
        return v->write_index_to(this, implied);
    }
    IPmsValue* as_value() override { return this; }
    const IPmsValue* as_value() const override { return this; }
    // The text is made on demand and kept until the next change.
    const char* get_text() const override {
        // A raw value keeps text_made_ true from set_oid_text, so only a canonical value's text is
        // made here.
        if (!text_made_) {
            try {
                text_ = text_of(ids_.data(), ids_.size());
            } catch (...) {
                // On allocation failure the empty string is returned and text_made_ stays false,
                // so the next call tries again.
                text_.clear();
                return "";
            }
            text_made_ = true;
        }
        return text_.c_str();
    }
    long get_text_length() const override { return static_cast<long>(std::strlen(get_text())); }
    long get_count() const override { return static_cast<long>(ids_.size()); }
    long set_oid_text(const char* t, long length) override {
        // A null text or negative length reads as an empty OID.
        if (!t || length < 0) length = 0;
        return guarded([&] {
            form_ = read_oid_text(t, length, ids_);
            // A raw text is kept exactly and marked made, so get_text returns it; for a canonical
            // one guarded drops the cache instead.
            if (raw()) {
                text_.assign(t, static_cast<size_t>(length));
                text_made_ = true;
            }
        });
    }
    const uint32_t* get_subids(long* count, bool* exact) const override {
        if (count) *count = static_cast<long>(ids_.size());
        // Only the Other form is inexact; a Numbers text such as "1.02" still means exactly its
        // numbers.
        if (exact) *exact = form_ != OidTextForm::Other;
        return ids_.data();
    }
    long set_subids(const uint32_t* ids, long count) override {
        if (count < 0 || (!ids && count > 0)) return PMC_E_INVALID;
        // Numbers set directly always make the value canonical.
        return guarded([&] {
            ids_.assign(ids, static_cast<size_t>(count));
            form_ = OidTextForm::Canonical;
            text_made_ = false;
        });
    }
    long take_decoded(const PmsDecodedValue& d) {
        return set_subids(static_cast<const uint32_t*>(d.data), static_cast<long>(d.length));
    }
    // The numbers, for the decoder to write in place; the text is made from them afterwards.
    SubIdArray* subids() {
        // The change mark comes before handing out the array, so text made before the decoder
        // writes is never returned.
        changed();
        return &ids_;
    }

private:
    // Both Numbers and Other count as raw: their text is kept as given.
    bool raw() const { return form_ != OidTextForm::Canonical; }
    void changed() {
        form_ = OidTextForm::Canonical;
        text_made_ = false;
    }
    // Runs a change that may run out of memory; the text is made again afterwards.
    template <class F>
    long guarded(F&& change) {
        // Any exception from the change becomes PMC_E_NOMEM; after success a canonical value's
        // cache is dropped, while a raw one keeps the text just stored.
        try {
            change();
        } catch (...) {
            return PMC_E_NOMEM;
        }
        if (!raw()) text_made_ = false;
        return 0;
    }
    SubIdArray ids_;
    // Decides whether text_ holds the given text or the cache.
    OidTextForm form_ = OidTextForm::Canonical;
    mutable std::string text_;  // the text as given while raw(), else the cache
    mutable bool text_made_ = false;
};

}  // namespace devlink::values
