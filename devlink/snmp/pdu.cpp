// Variable bindings, PDUs, targets and packets.
#include "devlink/snmp/pdu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "devlink/held.h"
#include "devlink/snmp/recycler.h"
#include "devlink/snmp/sharedblock.h"

namespace devlink {
namespace {

// The object as the given final class of this library; null for another implementation.
template <class T, class I>
T* as_ours(I* object) {
    // Only an object whose exact dynamic type is T passes; anything else gives null, and callers
    // then take the plain interface path.
    return object && typeid(*object) == typeid(T) ? static_cast<T*>(object) : nullptr;
}

// A new object of the same class holding a copy of the original (PDUs and targets).
template <class T>
T* clone_by_copy(const T* original, long* r) {
    auto* t = new (std::nothrow) T();
    if (!t) { set_result(r, PMC_E_NOMEM); return nullptr; }
    // A failed copy deletes the half-filled object and passes on the copy's result.
    long rr = t->copy_from(original);
    if (rr) { delete t; set_result(r, rr); return nullptr; }
    set_result(r, 0);
    return t;
}

// Two optional values are equal when both are absent or both hold the same.
bool values_equal(const IPmsValue* a, const IPmsValue* b) {
    if (!a || !b) return !a && !b;
    return a->equals(b);
}

// A name and its value, with the error mark of its answer.
class CVarBind final : public IPmsVarBind, public Recycled {
public:
    CVarBind() = default;
    // Takes over the holds on oid and value and records the block it was built in, which release
    // hands to release_object.
    CVarBind(CSharedBlock* block, IPmsOid* oid, IPmsValue* value) : oid_(oid), value_(value) { embedded_.block = block; }
    ~CVarBind() override {
        if (oid_) oid_->release();
        if (value_) value_->release();
    }
    void release() override { release_object(this, embedded_); }
    IPmsVarBind* clone(long* r) const override {
        auto* c = new (std::nothrow) CVarBind();
        if (!c) { set_result(r, PMC_E_NOMEM); return nullptr; }
        long rr = 0;
        // Copies are ordinary heap objects outside any block; on a failed clone, deleting c
        // releases what was already cloned.
        if (oid_ && !(c->oid_ = oid_->clone(&rr))) { delete c; set_result(r, rr); return nullptr; }
        if (value_ && !(c->value_ = value_->clone(&rr))) { delete c; set_result(r, rr); return nullptr; }
        c->error_ = error_;
        set_result(r, 0);
        return c;
    }
    bool equals(const IPmsVarBind* o) const override {
        if (!o) return false;
        const IPmsOid* a = oid_;
        const IPmsOid* b = o->get_oid();
        if (!a || !b) { if (a || b) return false; }
        else if (std::strcmp(a->get_text(), b->get_text()) != 0) return false;
        return values_equal(value_, o->get_value()) && error_ == o->get_error();
    }
    long set(IPmsOid* oid, IPmsValue* value) override {
        // A missing value is replaced by a new NULL-typed value, so after set the binding always
        // has one; if that creation fails, nothing changes.
        if (!value) {
            long r = 0;
            value = pms_create_value(PMS_NULL, &r);
            if (!value) return r;
        }
        // The old objects are released unless the same pointers come back, so setting a binding to
        // what it holds keeps them alive.
        if (oid_ && oid_ != oid) oid_->release();
        if (value_ && value_ != value) value_->release();
        oid_ = oid;
        value_ = value;
        return 0;
    }
    long set2(IPmsOid* oid, IPmsValue* value) override { return set(oid, value); }
    long detach(IPmsOid** oid, IPmsValue** value) override {
        // The OID and value may sit in this binding's block and are now released apart from it.
        // Null out-pointers release them here instead of handing them out.
        share_block();
        if (oid) *oid = oid_;
        else if (oid_) oid_->release();
        if (value) *value = value_;
        else if (value_) value_->release();
        oid_ = nullptr;
        value_ = nullptr;
        return 0;
    }
    long set_oid(IPmsOid* oid) override {
        if (oid_ && oid_ != oid) oid_->release();
        oid_ = oid;
        return 0;
    }
    long set_value(IPmsValue* value) override {
        if (value_ && value_ != value) value_->release();
        value_ = value;
        return 0;
    }
    IPmsOid* get_oid() const override { return oid_; }
    IPmsValue* get_value() const override { return value_; }
    long get_error() const override { return error_; }
    void set_error(long e) override { error_ = e; }
    // Its OID and value share its block, unless they came from elsewhere, which shared theirs.
    void share_block() {
        if (embedded_.block) embedded_.block->share();
    }

private:
    IPmsOid* oid_ = nullptr;
    IPmsValue* value_ = nullptr;
    long error_ = 0;
    EmbeddedIn embedded_;
};

// Room for the array of a small list inside the list itself, so the list of a usual single
// request needs no allocation of its own; larger arrays come from the recycler.
struct ListRoom {
    // Four bindings fit inside the list; a list that grows past them moves to the recycler.
    static constexpr size_t kBindings = 4;
    IPmsVarBind* slots[kBindings];
    // One room per list, held by at most one array at a time.
    bool used = false;
};

// Gives a list's first bindings the room inside the list, the rest from the heap.
class ListArrayAllocator {
public:
    using value_type = IPmsVarBind*;
    template <class U>
    struct rebind {
        // A vector may only ask this allocator for its element array.
        static_assert(std::is_same_v<U, IPmsVarBind*>, "a list's array holds bindings only");
        using other = ListArrayAllocator;
    };
    explicit ListArrayAllocator(ListRoom* room) : room_(room) {}
    IPmsVarBind** allocate(size_t n) {
        // Room is given only to the first array of four or fewer; growing from 4 to 8 takes a
        // recycler array, then hands the room back through deallocate.
        if (n <= ListRoom::kBindings && !room_->used) {
            room_->used = true;
            return room_->slots;
        }
        return RecyclerAllocator<IPmsVarBind*>().allocate(n);
    }
    void deallocate(IPmsVarBind** p, size_t n) noexcept {
        // The room is recognised by its address and only marked free.
        if (p == room_->slots) {
            room_->used = false;
            return;
        }
        RecyclerAllocator<IPmsVarBind*>().deallocate(p, n);
    }
    // Two allocators are equal only when they serve the same list's room.
    bool operator==(const ListArrayAllocator& o) const { return room_ == o.room_; }

private:
    ListRoom* room_;
};

// The bindings of a PDU, in order.
class CVarBindList final : public IPmsVarBindList, public Recycled {
public:
    CVarBindList() = default;
    explicit CVarBindList(CSharedBlock* block) { embedded_.block = block; }
    ~CVarBindList() override {
        // The list holds one reference on each of its bindings.
        for (auto* b : items_) b->release();
    }
    void release() override { release_object(this, embedded_); }
    // It may now be released on another thread than the PDU it shares its block with.
    void share_block() {
        if (embedded_.block) embedded_.block->share();
    }
    IPmsVarBindList* clone(long* r) const override { return sub_list_from(0, get_count(), r); }
    bool equals(const IPmsVarBindList* o) const override {
        if (!o || o->get_count() != get_count()) return false;
        for (long i = 0; i < get_count(); ++i)
            if (!items_[static_cast<size_t>(i)]->equals(o->get(i))) return false;
        return true;
    }
    long get_count() const override { return static_cast<long>(items_.size()); }
    long add(IPmsOid* oid, IPmsValue* value) override { return add_at(oid, value, false); }
    long append(IPmsVarBind* b) override {
        if (!b) return PMC_E_INVALID;
        try {
            // The first bindings go into the list's own room.
            if (items_.capacity() == 0) items_.reserve(ListRoom::kBindings);
            items_.push_back(b);
        } catch (...) {
            return PMC_E_NOMEM;
        }
        return 0;
    }
    long insert_front(IPmsOid* oid, IPmsValue* value) override { return add_at(oid, value, true); }
    long push_front(IPmsVarBind* b) override {
        if (!b) return PMC_E_INVALID;
        // Inserting at the front shifts every binding and may reallocate the array.
        try { items_.insert(items_.begin(), b); } catch (...) { return PMC_E_NOMEM; }
        return 0;
    }
    long remove(long index, IPmsVarBind** out) override {
        if (index < 0 || index >= get_count()) return PMC_E_INVALID;
        IPmsVarBind* b = items_[static_cast<size_t>(index)];
        items_.erase(items_.begin() + index);
        // A binding handed out is marked shared, since it may now be released away from this
        // list's block.
        if (out) *out = hand_over(b);
        else b->release();
        return 0;
    }
    long take_front_pair(IPmsOid** oid, IPmsValue** value) override {
        // The outputs are cleared first, so an empty list leaves them null.
        if (oid) *oid = nullptr;
        if (value) *value = nullptr;
        Held<IPmsVarBind> b(take_front());
        if (!b) return PMC_E_NOELEMENT;
        // Held then releases the binding, which detach has emptied.
        b->detach(oid, value);
        return 0;
    }
    IPmsVarBind* take_front() override {
        if (items_.empty()) return nullptr;
        IPmsVarBind* b = items_.front();
        items_.erase(items_.begin());
        return hand_over(b);
    }
    IPmsVarBind* get(long i) const override { return i >= 0 && i < get_count() ? items_[static_cast<size_t>(i)] : nullptr; }
    IPmsVarBindList* sub_list(long start, long count, long* r) const override {
        // The start must name a binding; the count is clipped by the loop, so start 1 and count 10
        // on 3 bindings copy 2.
        if (start < 0 || start >= get_count() || count < 0) { set_result(r, PMC_E_INVALID); return nullptr; }
        return sub_list_from(start, count, r);
    }
    IPmsVarBindList* split_front(long count, long* r) override {
        auto* l = new (std::nothrow) CVarBindList();
        if (!l) { set_result(r, PMC_E_NOMEM); return nullptr; }
        // The count is clamped to the list's size: 5 bindings and count 7 move all 5, a negative
        // count moves none.
        long n = count < 0 ? 0 : count > get_count() ? get_count() : count;
        try {
            l->items_.assign(items_.begin(), items_.begin() + n);
            for (IPmsVarBind* b : l->items_) hand_over(b);
        } catch (...) {
            delete l;
            set_result(r, PMC_E_NOMEM);
            return nullptr;
        }
        // The bindings leave this list only after the copy into the new one succeeded.
        items_.erase(items_.begin(), items_.begin() + n);
        set_result(r, 0);
        return l;
    }
    void mark_error(long status, long index) override {
        // The index is 1-based: index 2 gives the second binding the status and every other
        // PMS_ERROR_OTHER; index 0 marks them all PMS_ERROR_OTHER.
        for (long i = 0; i < get_count(); ++i) items_[static_cast<size_t>(i)]->set_error(i + 1 == index ? status : PMS_ERROR_OTHER);
    }
    void clear_errors(long status) override {
        for (auto* b : items_) b->set_error(status);
    }
    long reserve(size_t count) {
        // Lets the decoder size the array before it appends decoded bindings.
        try { items_.reserve(count); } catch (...) { return PMC_E_NOMEM; }
        return 0;
    }
    void truncate(long count) override {
        // A negative count removes nothing; bindings are released from the back down to count.
        while (get_count() > count && count >= 0) {
            items_.back()->release();
            items_.pop_back();
        }
    }

private:
    // A binding leaving this list may be released on another thread than its block's rest.
    static IPmsVarBind* hand_over(IPmsVarBind* b) {
        // Bindings of another implementation are returned untouched.
        if (auto* ours = as_ours<CVarBind>(b)) ours->share_block();
        return b;
    }
    // A new binding of oid and value at the front or the back; when it fails the caller keeps both.
    long add_at(IPmsOid* oid, IPmsValue* value, bool front) {
        if (!oid) return PMC_E_INVALID;
        long r = 0;
        Held<IPmsVarBind> b(pms_filled(pms_create_varbind(&r), &r, [&](IPmsVarBind* made) { return made->set(oid, value); }));
        if (!b) return PMC_E_NOMEM;
        r = front ? push_front(b.get()) : append(b.get());
        if (r == 0) b.take();  // the list holds it now
        else b->detach(nullptr, nullptr);
        return r;
    }
    IPmsVarBindList* sub_list_from(long start, long count, long* r) const {
        // On any failure the unique_ptr deletes the partial list, whose destructor releases the
        // clones appended so far; Held releases a clone that was not appended.
        std::unique_ptr<CVarBindList> l(new (std::nothrow) CVarBindList());
        if (!l) { set_result(r, PMC_E_NOMEM); return nullptr; }
        for (long i = start; i < get_count() && i - start < count; ++i) {
            long rr = 0;
            Held<IPmsVarBind> c(items_[static_cast<size_t>(i)]->clone(&rr));
            if (!c || l->append(c.get()) != 0) {
                set_result(r, rr ? rr : PMC_E_NOMEM);
                return nullptr;
            }
            c.take();  // the new list holds it now
        }
        set_result(r, 0);
        return l.release();
    }
    ListRoom room_;  // before items_, which may use it
    std::vector<IPmsVarBind*, ListArrayAllocator> items_{ListArrayAllocator(&room_)};
    EmbeddedIn embedded_;
};

// A PDU made by pms_create_pdu shares one allocation with the first list it makes for itself.
class CPdu final : public IPmsPdu, public Recycled {
public:
    CPdu() = default;
    explicit CPdu(CSharedBlock* block) { embedded_.block = block; }
    ~CPdu() override { clear_children(); }
    void release() override { release_object(this, embedded_); }
    void reset() override {
        // After reset the error status reads -1, while a new PDU starts with 0.
        clear_children();
        type_ = PMS_PDU_NONE;
        error_status_ = -1;
        error_index_ = 0;
    }
    IPmsPdu* clone(long* r) const override { return clone_by_copy(this, r); }
    long copy_from(const IPmsPdu* o) override {
        if (!o) return PMC_E_INVALID;
        long r = 0;
        // The list is cloned before anything changes, so a failed copy leaves this PDU's list
        // untouched.
        Held<IPmsVarBindList> l(o->get_varbinds() ? o->get_varbinds()->clone(&r) : nullptr);
        if (o->get_varbinds() && !l) return r;
        r = copy_header(o);
        if (r) return r;
        set_varbinds(l.take());
        return 0;
    }
    long copy_header(const IPmsPdu* o) override {
        if (!o) return PMC_E_INVALID;
        long r = 0;
        // Both header objects are cloned before any field is replaced; a failure leaves the header
        // as it was.
        Held<IPmsValue> ts(o->get_time_stamp() ? o->get_time_stamp()->clone(&r) : nullptr);
        if (o->get_time_stamp() && !ts) return r;
        Held<IPmsOid> trap(o->get_trap_oid() ? o->get_trap_oid()->clone(&r) : nullptr);
        if (o->get_trap_oid() && !trap) return r;
        type_ = o->get_type();
        request_id_ = o->get_request_id();
        error_status_ = o->get_error_status();
        error_index_ = o->get_error_index();
        if (time_stamp_) time_stamp_->release();
        if (trap_oid_) trap_oid_->release();
        time_stamp_ = ts.take();
        trap_oid_ = trap.take();
        return 0;
    }
    bool equals(const IPmsPdu* o) const override {
        // A PDU without a type never equals one, even itself.
        if (!o || type_ == PMS_PDU_NONE || o->get_type() != type_) return false;
        // Traps compare time stamp and trap OID; other types compare request id, error index and
        // error status.
        if (type_ == PMS_PDU_TRAP) {
            if (!values_equal(time_stamp_, o->get_time_stamp())) return false;
            if (!values_equal(trap_oid_, o->get_trap_oid())) return false;
        } else if (request_id_ != o->get_request_id() || error_index_ != o->get_error_index() ||
                   error_status_ != o->get_error_status()) {
            return false;
        }
        const IPmsVarBindList* a = varbinds_;
        const IPmsVarBindList* b = o->get_varbinds();
        if (!a || !b) return !a && !b;
        return a->equals(b);
    }
    long get_type() const override { return type_; }
    void set_type(long t) override { type_ = t; }
    IPmsVarBindList* get_varbinds() const override { return varbinds_; }
    void set_varbinds(IPmsVarBindList* l) override {
        // Takes over the caller's hold on l.
        if (varbinds_ && varbinds_ != l) varbinds_->release();
        varbinds_ = l;
    }
    IPmsVarBindList* take_varbinds() override {
        IPmsVarBindList* l = varbinds_;
        varbinds_ = nullptr;
        // The list may sit in this PDU's block and is now released on its own.
        if (auto* ours = as_ours<CVarBindList>(l)) ours->share_block();
        return l;
    }
    // Each adder first makes the list if missing, and gives PMC_E_NOMEM when that fails.
    long add(IPmsOid* oid, IPmsValue* value) override { return ensure() ? varbinds_->add(oid, value) : PMC_E_NOMEM; }
    long append(IPmsVarBind* b) override { return ensure() ? varbinds_->append(b) : PMC_E_NOMEM; }
    long insert_front(IPmsOid* oid, IPmsValue* value) override { return ensure() ? varbinds_->insert_front(oid, value) : PMC_E_NOMEM; }
    long push_front(IPmsVarBind* b) override { return ensure() ? varbinds_->push_front(b) : PMC_E_NOMEM; }
    long take_front_pair(IPmsOid** oid, IPmsValue** value) override {
        if (!varbinds_) {
            if (oid) *oid = nullptr;
            if (value) *value = nullptr;
            return PMC_E_NOELEMENT;
        }
        return varbinds_->take_front_pair(oid, value);
    }
    IPmsVarBind* take_front() override { return varbinds_ ? varbinds_->take_front() : nullptr; }
    long get_request_id() const override { return request_id_; }
    long get_error_status() const override { return error_status_; }
    long get_error_index() const override { return error_index_; }
    // The stored ids and codes are 32 bits; a wider long is narrowed.
    void set_request_id(long id) override { request_id_ = static_cast<int32_t>(id); }
    void set_error_status(long s) override { error_status_ = static_cast<int32_t>(s); }
    void set_error_index(long i) override { error_index_ = static_cast<int32_t>(i); }
    IPmsValue* get_time_stamp() const override { return time_stamp_; }
    IPmsOid* get_trap_oid() const override { return trap_oid_; }
    IPmsValue* take_time_stamp() override { IPmsValue* v = time_stamp_; time_stamp_ = nullptr; return v; }
    IPmsOid* take_trap_oid() override { IPmsOid* v = trap_oid_; trap_oid_ = nullptr; return v; }
    long set_time_stamp(IPmsValue* v) override {
        // Only a TimeTicks value is accepted; the PDU takes over its hold.
        if (!v || v->get_type() != PMS_TIMETICKS) return PMC_E_INVALID;
        if (time_stamp_ && time_stamp_ != v) time_stamp_->release();
        time_stamp_ = v;
        return 0;
    }
    long set_trap_oid(IPmsValue* v) override {
        // The value must be an OID; its OID interface is what is kept and released later.
        if (!v || v->get_type() != PMS_OID || !v->as_oid()) return PMC_E_INVALID;
        if (trap_oid_ && trap_oid_ != v->as_oid()) trap_oid_->release();
        trap_oid_ = v->as_oid();
        return 0;
    }

    // The PDU's list, made when it has none; null when out of memory.
    IPmsVarBindList* ensure() {
        if (varbinds_) return varbinds_;
        // The first list of a block PDU is built in slot 1 and counted in the block;
        // own_list_made_ keeps the slot from being used twice, so a later list comes from the
        // heap.
        if (embedded_.block && !own_list_made_) {
            own_list_made_ = true;
            embedded_.block->add_objects(1);
            return varbinds_ = new (embedded_.block->slot(1)) CVarBindList(embedded_.block);
        }
        // Null when the heap list cannot be made.
        return varbinds_ = pms_create_varbind_list(nullptr);
    }

private:
    void clear_children() {
        if (varbinds_) varbinds_->release();
        if (time_stamp_) time_stamp_->release();
        if (trap_oid_) trap_oid_->release();
        varbinds_ = nullptr;
        time_stamp_ = nullptr;
        trap_oid_ = nullptr;
    }
    long type_ = PMS_PDU_NONE;
    IPmsVarBindList* varbinds_ = nullptr;
    int32_t request_id_ = 0;
    int32_t error_status_ = 0;
    int32_t error_index_ = 0;
    IPmsValue* time_stamp_ = nullptr;
    IPmsOid* trap_oid_ = nullptr;
    EmbeddedIn embedded_;
    bool own_list_made_ = false;  // the block's list slot is used once
};

// ---------------------------------------------------------------------------------------------
class CTargetBase : public IPmsSnmpTarget, public Recycled {
public:
    ~CTargetBase() override {
        if (address_) address_->release();
    }
    void release() override { delete this; }
    // Each setter returns the value as stored, narrowed to 32 bits.
    long set_version(long v) override { return version_ = static_cast<int32_t>(v); }
    long set_timeout(long v) override { return timeout_ = static_cast<int32_t>(v); }
    long set_retries(long v) override { return retries_ = static_cast<int32_t>(v); }
    unsigned long set_max_size(unsigned long v) override { return max_size_ = static_cast<uint32_t>(v); }
    unsigned short set_port(unsigned short v) override { return port_ = v; }
    long get_version() const override { return version_; }
    long get_timeout() const override { return timeout_; }
    long get_retries() const override { return retries_; }
    unsigned long get_max_size() const override { return max_size_; }
    unsigned short get_port() const override { return port_; }
    // A clone of a is stored, and null clears it; a failed clone leaves the old address.
    long set_address(const IPmcNetworkAddress* a) override {
        IPmcNetworkAddress* c = nullptr;
        if (a) {
            long r = a->clone(&c);
            if (r) return r;
        }
        if (address_) address_->release();
        address_ = c;
        return 0;
    }
    IPmcNetworkAddress* get_address() const override { return address_; }
    IPmsCommunity* as_community() override { return nullptr; }
    const IPmsCommunity* as_community() const override { return nullptr; }
    IPmsUsm* as_usm() override { return nullptr; }
    const IPmsUsm* as_usm() const override { return nullptr; }

protected:
    long copy_common(const IPmsSnmpTarget* o) {
        version_ = static_cast<int32_t>(o->get_version());
        timeout_ = static_cast<int32_t>(o->get_timeout());
        retries_ = static_cast<int32_t>(o->get_retries());
        max_size_ = static_cast<uint32_t>(o->get_max_size());
        port_ = o->get_port();
        // The address is copied last, and its result is the result of the copy.
        return set_address(o->get_address());
    }
    int32_t version_ = -1;
    int32_t timeout_ = -1;
    int32_t retries_ = 0;
    uint32_t max_size_ = 0;
    IPmcNetworkAddress* address_ = nullptr;
    unsigned short port_ = 0;
};


// An SNMPv1/v2c target with its community.
class CCommunityTarget final : public CTargetBase, public IPmsCommunity {
public:
    long accept(IPmsTargetVisitor* v) override { return v ? v->visit_community_target(this) : PMC_E_INVALID; }
    // An absent community differs from an empty one: get_community gives null only after this.
    void clear_credentials() override { has_ = false; community_.clear(); }
    IPmsSnmpTarget* clone(long* r) const override { return clone_by_copy(this, r); }
    long copy_from(const IPmsSnmpTarget* o) override {
        if (!o) return PMC_E_INVALID;
        long r = copy_common(o);
        if (r) return r;
        const IPmsCommunity* c = o->as_community();
        if (!c) return PMC_E_INVALID;
        return set_community(c->get_community());
    }
    // Only the communities are compared; two absent ones are equal.
    bool equals(const IPmsSnmpTarget* o) const override {
        if (!o) return false;
        const IPmsCommunity* c = o->as_community();
        if (!c) return false;
        const char* a = get_community();
        const char* b = c->get_community();
        if (!a || !b) return !a && !b;
        return std::strcmp(a, b) == 0;
    }
    long get_kind() const override { return PMS_TARGET_COMMUNITY; }
    long query_interface(long iid, void** out) override {
        if (!out) return PMC_E_INVALID;
        *out = nullptr;
        // Ids 0 and 1 give the target interface, 2 and 3 the community one; any other id leaves
        // *out null and gives PMC_E_NOINTERFACE.
        if (iid == 0 || iid == 1) *out = static_cast<IPmsSnmpTarget*>(this);
        else if (iid == 2 || iid == 3) *out = static_cast<IPmsCommunity*>(this);
        return *out ? 0 : PMC_E_NOINTERFACE;
    }
    long set_community(const char* t) override {
        // A null community clears it rather than setting an empty one.
        if (!t) { clear_credentials(); return 0; }
        try { community_.assign(t); } catch (...) { return PMC_E_NOMEM; }
        has_ = true;
        return 0;
    }
    // The community with its length (the codec's path; the text may hold zero bytes).
    long set_community_bytes(const char* t, size_t n) {
        try { community_.assign(t, n); } catch (...) { return PMC_E_NOMEM; }
        has_ = true;
        return 0;
    }
    const char* get_community() const override { return has_ ? community_.c_str() : nullptr; }
    IPmsCommunity* as_community() override { return this; }
    const IPmsCommunity* as_community() const override { return this; }

private:
    std::string community_;
    bool has_ = false;
};

// An SNMPv3 target with the user's security settings and the agent's engine.
class CUsmTarget final : public CTargetBase, public IPmsUsm {
public:
    ~CUsmTarget() override {
        if (engine_) engine_->release();
    }
    long accept(IPmsTargetVisitor* v) override { return v ? v->visit_usm_target(this) : PMC_E_INVALID; }
    void clear_credentials() override {}
    IPmsSnmpTarget* clone(long* r) const override { return clone_by_copy(this, r); }
    long copy_from(const IPmsSnmpTarget* o) override {
        if (!o) return PMC_E_INVALID;
        long r = copy_common(o);
        if (r) return r;
        const IPmsUsm* u = o->as_usm();
        if (!u) return PMC_E_INVALID;
        set_user_name(u->get_user_name());
        level_ = u->get_security_level();
        auth_proto_ = u->get_auth_protocol();
        priv_proto_ = u->get_priv_protocol();
        set_auth_pass(u->get_auth_pass());
        set_priv_pass(u->get_priv_pass());
        set_context_name(u->get_context_name());
        IPmcBytes* e = u->get_engine_id();
        // A source without an engine id gives this target an empty one.
        return set_engine_id(e ? e->get_data() : nullptr, e ? e->get_length() : 0);
    }
    bool equals(const IPmsSnmpTarget* o) const override {
        if (!o) return false;
        const IPmsUsm* u = o->as_usm();
        if (!u) return false;
        // The engine id and the settings shared by every target are not part of this comparison.
        return user_ == u->get_user_name() && level_ == u->get_security_level() && auth_proto_ == u->get_auth_protocol() &&
               priv_proto_ == u->get_priv_protocol() && auth_ == u->get_auth_pass() && priv_ == u->get_priv_pass() &&
               context_ == u->get_context_name();
    }
    long get_kind() const override { return PMS_TARGET_USM; }
    long query_interface(long iid, void** out) override {
        if (!out) return PMC_E_INVALID;
        *out = nullptr;
        // Ids 0 and 1 give the target interface, 4 and 5 the user one.
        if (iid == 0 || iid == 1) *out = static_cast<IPmsSnmpTarget*>(this);
        else if (iid == 4 || iid == 5) *out = static_cast<IPmsUsm*>(this);
        return *out ? 0 : PMC_E_NOINTERFACE;
    }
    const char* get_user_name() const override { return user_.c_str(); }
    long get_security_level() const override { return level_; }
    long get_auth_protocol() const override { return auth_proto_; }
    long get_priv_protocol() const override { return priv_proto_; }
    const char* get_auth_pass() const override { return auth_.c_str(); }
    const char* get_priv_pass() const override { return priv_.c_str(); }
    const char* get_context_name() const override { return context_.c_str(); }
    IPmcBytes* get_engine_id() const override { return engine_; }
    long set_user_name(const char* n) override {
        // A user name longer than 32 bytes is rejected and the old one kept; null sets an empty
        // name.
        if (n && std::strlen(n) > 32) return PMC_E_INVALID;
        user_ = n ? n : "";
        return 0;
    }
    long set_security_level(long l) override { level_ = l; return 0; }
    long set_auth_protocol(long p) override { auth_proto_ = p; return 0; }
    long set_priv_protocol(long p) override { priv_proto_ = p; return 0; }
    long set_auth_pass(const char* p) override { auth_ = p ? p : ""; return 0; }
    long set_priv_pass(const char* p) override { priv_ = p ? p : ""; return 0; }
    long set_context_name(const char* n) override { context_ = n ? n : ""; return 0; }
    long set_engine_id(const void* d, long n) override {
        // The bytes object is made on first use and kept; null data sets a zero length whatever n
        // is.
        if (!engine_) {
            long r = 0;
            engine_ = pmc_create_bytes(&r);
            if (!engine_) return r;
        }
        return engine_->set(d, d ? n : 0);
    }
    IPmsUsm* as_usm() override { return this; }
    const IPmsUsm* as_usm() const override { return this; }

private:
    std::string user_, auth_, priv_, context_;
    long level_ = 0, auth_proto_ = 0, priv_proto_ = 0;
    IPmcBytes* engine_ = nullptr;
};

// A PDU and its target, owned together.
class CPacket final : public IPmsSnmpPacket {
public:
    ~CPacket() override {
        if (pdu_) pdu_->release();
        if (target_) target_->release();
    }
    void release() override { delete this; }
    IPmsSnmpPacket* clone(long* r) const override {
        auto* p = new (std::nothrow) CPacket();
        if (!p) { set_result(r, PMC_E_NOMEM); return nullptr; }
        long rr = 0;
        // Each part is cloned deeply; on failure deleting p releases what was already cloned.
        if (pdu_ && !(p->pdu_ = pdu_->clone(&rr))) { delete p; set_result(r, rr); return nullptr; }
        if (target_ && !(p->target_ = target_->clone(&rr))) { delete p; set_result(r, rr); return nullptr; }
        set_result(r, 0);
        return p;
    }
    bool equals(const IPmsSnmpPacket* o) const override {
        if (!o) return false;
        const IPmsSnmpTarget* ot = o->get_target();
        const IPmsPdu* op = o->get_pdu();
        // Two absent parts are equal; an absent one never equals a present one.
        bool t = (!target_ || !ot) ? (!target_ && !ot) : target_->equals(ot);
        bool p = (!pdu_ || !op) ? (!pdu_ && !op) : pdu_->equals(op);
        return t && p;
    }
    void set_target(IPmsSnmpTarget* t) override {
        // Takes over the caller's hold, releasing the old target unless it is the same.
        if (target_ && target_ != t) target_->release();
        target_ = t;
    }
    void set_pdu(IPmsPdu* p) override {
        if (pdu_ && pdu_ != p) pdu_->release();
        pdu_ = p;
    }
    // The caller takes over the hold, and the packet forgets the object.
    IPmsSnmpTarget* take_target() override { auto* t = target_; target_ = nullptr; return t; }
    IPmsPdu* take_pdu() override { auto* p = pdu_; pdu_ = nullptr; return p; }
    IPmsSnmpTarget* get_target() const override { return target_; }
    IPmsPdu* get_pdu() const override { return pdu_; }

private:
    IPmsPdu* pdu_ = nullptr;
    IPmsSnmpTarget* target_ = nullptr;
};

// A new object of the class, with the result code.
template <class T>
T* make(long* r) {
    // Every object comes from the heap with nothrow, so failure is PMC_E_NOMEM, never an
    // exception.
    T* t = new (std::nothrow) T();
    set_result(r, t ? PMC_OK : PMC_E_NOMEM);
    return t;
}

}  // namespace

// An empty binding.
IPmsVarBind* pms_create_varbind(long* r) { return make<CVarBind>(r); }

// A block for a fresh list's first count decoded bindings; null for a list that is not fresh
// or not ours (the decoder then fills it binding by binding).
CSharedBlock* pms_prepare_decoded_list(IPmsVarBindList* list, size_t count, long* r) {
    // The result is cleared first, so null with result 0 means fill binding by binding, and null
    // with PMC_E_NOMEM a failure.
    set_result(r, 0);
    auto* ours = as_ours<CVarBindList>(list);
    if (!ours || ours->get_count() != 0) return nullptr;
    // Reserving the whole count means no reallocation during decoding; four or fewer use the
    // list's own room.
    if (ours->reserve(count) != 0) {
        set_result(r, PMC_E_NOMEM);
        return nullptr;
    }
    return pms_create_decoded_block(count, r);
}

// Every binding takes three slots of the same size (pms_decoded_slot).
CSharedBlock* pms_create_decoded_block(size_t count, long* r) {
    // One slot size fits both a binding and a value; 10 bindings take 30 slots, and a count past
    // SIZE_MAX / 3 fails before the product can wrap.
    const size_t slot = std::max(slot_size_of<CVarBind>(), pms_value_slot_size());
    CSharedBlock* block = count <= SIZE_MAX / 3 ? CSharedBlock::create(slot, 3 * count) : nullptr;
    set_result(r, block ? PMC_OK : PMC_E_NOMEM);
    return block;
}

// A decoded binding made in its slots of the block and appended; the name is released on failure.
long pms_append_decoded_varbind(IPmsVarBindList* list, CSharedBlock* block, size_t index, IPmsOid* name,
                                const PmsDecodedValue& value) {
    // The name is held here, so it is released when making the value fails.
    Held<IPmsOid> held_name(name);
    long r = 0;
    IPmsValue* v = pms_create_decoded_value_in(value, block, pms_decoded_slot(block, index, PmsDecodedPart::Value), &r);
    if (!v) return r;
    // The binding is built in its own slot and takes the name and value; add_objects counts it in
    // the block.
    Held<IPmsVarBind> b(new (pms_decoded_slot(block, index, PmsDecodedPart::Binding)) CVarBind(block, held_name.take(), v));
    block->add_objects(1);
    // The list must be the library's own, as pms_prepare_decoded_list checked; if appending fails,
    // Held releases the binding with its name and value.
    r = static_cast<CVarBindList*>(list)->append(b.get());
    if (r == 0) b.take();  // the list holds it now
    return r;
}

// The objects of the library, each new and empty.
IPmsVarBindList* pms_create_varbind_list(long* r) { return make<CVarBindList>(r); }
// A new PDU in one allocation with the list it makes for itself.
IPmsPdu* pms_create_pdu(long* r) {
    // Two slots, each large enough for either object: slot 0 for the PDU, slot 1 for the list
    // ensure builds.
    CSharedBlock* block = CSharedBlock::create(std::max(slot_size_of<CPdu>(), slot_size_of<CVarBindList>()), 2);
    set_result(r, block ? PMC_OK : PMC_E_NOMEM);
    return block ? new (block->slot(0)) CPdu(block) : nullptr;  // the PDU takes over the creator's hold
}

// The PDU's list, made when it has none.
IPmsVarBindList* pms_pdu_varbinds(IPmsPdu* pdu, long* r) {
    // The PDU must not be null. A library PDU builds its list in its block; another implementation
    // is given a heap list through set_varbinds.
    IPmsVarBindList* list = pdu->get_varbinds();
    if (!list) {
        if (auto* ours = as_ours<CPdu>(pdu)) {
            list = ours->ensure();
        } else if ((list = pms_create_varbind_list(nullptr))) {
            pdu->set_varbinds(list);
        }
    }
    set_result(r, list ? PMC_OK : PMC_E_NOMEM);
    return list;
}
IPmsSnmpPacket* pms_create_packet(long* r) { return make<CPacket>(r); }
IPmsSnmpTarget* pms_create_usm_target(long* r) { return make<CUsmTarget>(r); }
IPmsSnmpPacketList* pms_create_packet_list(long* r) { return make<CPmcPtrList<IPmsSnmpPacket>>(r); }
// A target of the kind (community or USM).
IPmsSnmpTarget* pms_create_target(long kind, long* r) {
    // Only the community kind is made here; any other kind gives PMC_E_INVALID, and USM targets
    // come from pms_create_usm_target.
    if (kind != PMS_TARGET_COMMUNITY) { set_result(r, PMC_E_INVALID); return nullptr; }
    return make<CCommunityTarget>(r);
}

// Sets a community target's community from bytes of a given length (the decoder's path).
long pms_target_set_community_bytes(IPmsSnmpTarget* t, const char* data, size_t n) {
    // Only the library's own community target accepts counted bytes; any other target gives
    // PMC_E_INVALID.
    auto* c = as_ours<CCommunityTarget>(t);
    if (!c) return PMC_E_INVALID;
    return c->set_community_bytes(data, n);
}

}  // namespace devlink

// The library's export: an empty list of PDUs, as a walk fills it.
devlink::IPmcPtrList<devlink::IPmsPdu>* pms_create_pdu_list(long* result) {
    return devlink::make<devlink::CPmcPtrList<devlink::IPmsPdu>>(result);
}
