// The value factory: a value class for each type, made on the heap or in a slot of a shared
// block, and the OIDs and values made from text or a number.
#include "devlink/snmp/value.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "devlink/held.h"
#include "devlink/snmp/octetvalues.h"
#include "devlink/snmp/oidvalue.h"
#include "devlink/snmp/scalarvalues.h"
#include "devlink/snmp/sharedblock.h"

namespace devlink {

using namespace values;

namespace {

// Calls make(std::type_identity<Class>{}, constructor arguments...) for the value class of a type;
// *known tells whether the type has one.
template <class Make>
IPmsValue* make_value(long type, bool* known, Make&& make) {
    *known = true;
    switch (type) {
    case PMS_INTEGER: return make(std::type_identity<CInteger>{});
    case PMS_OCTET_STRING:
    case PMS_OPAQUE: return make(std::type_identity<COctets>{}, type);
    case PMS_NULL: return make(std::type_identity<CNull>{});
    case PMS_OID: return make(std::type_identity<COid>{});
    case PMS_IPADDRESS:
    case PMS_IPV6_ADDRESS:
    case PMS_UDP_ADDRESS:
    case PMS_IPX_ADDRESS: return make(std::type_identity<CFixed>{}, type);
    case PMS_COUNTER32:
    case PMS_GAUGE32:
    case PMS_TIMETICKS: return make(std::type_identity<CUnsigned>{}, type);
    case PMS_COUNTER64: return make(std::type_identity<CCounter64>{});
    case PMS_NO_SUCH_OBJECT:
    case PMS_NO_SUCH_INSTANCE:
    case PMS_END_OF_MIB_VIEW: return make(std::type_identity<CException>{}, type);
    default: *known = false; return nullptr;
    }
}

constexpr size_t kValueSlot = std::max({slot_size_of<CInteger>(), slot_size_of<COctets>(), slot_size_of<CNull>(),
                                        slot_size_of<COid>(), slot_size_of<CFixed>(), slot_size_of<CUnsigned>(),
                                        slot_size_of<CCounter64>(), slot_size_of<CException>()});

}  // namespace

// The largest value class, so one slot size serves every type.
size_t pms_value_slot_size() { return kValueSlot; }

// A new value of the type with its empty content.
IPmsValue* pms_create_value(long type, long* r) {
    bool known = false;
    IPmsValue* v = make_value(type, &known, [](auto cls, auto... args) -> IPmsValue* {
        return new (std::nothrow) typename decltype(cls)::type(args...);
    });
    set_result(r, !known ? PMC_E_INVALID : v ? PMC_OK : PMC_E_NOMEM);
    return v;
}

// A value made in its slot of a shared block from what the decoder read.
IPmsValue* pms_create_decoded_value_in(const PmsDecodedValue& d, CSharedBlock* block, void* slot, long* r) {
    bool known = false;
    long taken = 0;
    IPmsValue* v = make_value(d.type, &known, [&](auto cls, auto... args) -> IPmsValue* {
        using Class = typename decltype(cls)::type;
        auto* c = new (slot) Class(args...);
        taken = c->take_decoded(d);
        if (taken) {
            c->~Class();
            return nullptr;
        }
        c->embed_in(block);
        block->add_objects(1);
        return c;
    });
    set_result(r, !known ? PMC_E_INVALID : taken == PMC_E_NOMEM ? PMC_E_NOMEM : taken ? PMC_E_DECODE : 0);
    return v;
}

// Our OID's sub-identifiers, for the decoder to read into in place.
SubIdArray* pms_oid_subids_to_decode(IPmsOid* oid) {
    return oid && typeid(*oid) == typeid(COid) ? static_cast<COid*>(oid)->subids() : nullptr;
}

// An empty OID in its slot of a shared block, its sub-identifiers handed out to be filled.
IPmsOid* pms_create_decoded_oid_in(CSharedBlock* block, void* slot, SubIdArray** ids) {
    auto* o = new (slot) COid();
    o->embed_in(block);
    block->add_objects(1);
    *ids = o->subids();
    return o;
}

// A value of the type from its text; PMC_E_INVALID when the text does not fit the type.
IPmsValue* pms_create_value_from_text(const char* text, long type, long* r) {
    if (!text) { set_result(r, PMC_E_INVALID); return nullptr; }
    return pms_filled(pms_create_value(type, r), r,
                      [&](IPmsValue* v) { return v->set_text(text) != 0 || !v->is_valid() ? PMC_E_INVALID : PMC_OK; });
}

// A value of the type from a number.
IPmsValue* pms_create_value_from_number(long number, long type, long* r) {
    return pms_filled(pms_create_value(type, r), r, [&](IPmsValue* v) { return v->set_int32(number); });
}

// An OID from its text; PMC_E_INVALID for a text that is not a valid OID.
IPmsOid* pms_create_oid(const char* text, long* r) {
    if (!text) { set_result(r, PMC_E_INVALID); return nullptr; }
    return pms_filled(pms_create_empty_oid(r), r, [&](IPmsOid* o) {
        return o->set_oid_text(text, static_cast<long>(std::strlen(text))) != 0 || !o->is_valid() ? PMC_E_INVALID : PMC_OK;
    });
}

// An OID of no sub-identifiers.
IPmsOid* pms_create_empty_oid(long* r) {
    COid* o = new (std::nothrow) COid();
    set_result(r, o ? PMC_OK : PMC_E_NOMEM);
    return o;
}

}  // namespace devlink
