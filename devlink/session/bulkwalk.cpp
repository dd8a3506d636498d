#include "session/bulkwalk.h"

#include "facade/getdata.h"
#include "session/session.h"
#include "snmp/oidorder.h"

namespace devlink {

namespace {

constexpr long kVersionV1 = 0;

// Releases what the walk holds, however it ends.
struct WalkState {
    IPmsOid* base = nullptr;
    IPmsOid* asked = nullptr;
    IPmsPdu* pdu = nullptr;
    SessionDispatcher* dispatcher = nullptr;
    ~WalkState() {
        if (base) base->release();
        if (asked) asked->release();
        if (pdu) pdu->release();
        if (dispatcher) dispatcher->release();
    }
};

// Makes the PDU one GetBulk for the names after asked.
long prepare_request(WalkState* s, long repetitions) {
    long r = 0;
    IPmsVarBindList* list = pms_pdu_varbinds(s->pdu, &r);
    if (!list) return r;
    list->truncate(0);
    IPmsOid* from = s->asked->clone(&r);
    if (!from) return r;
    r = s->pdu->add(from, nullptr);
    if (r) {
        from->release();
        return r;
    }
    s->pdu->set_type(PMS_PDU_GETBULK);
    s->pdu->set_error_status(0);  // non-repeaters
    s->pdu->set_error_index(repetitions);
    return 0;
}

// Hands the answer's bindings inside the subtree to visit; *done when the walk has ended.
long take_answer(WalkState* s, const PmsWalkVisitor& visit, long* answers, bool* done) {
    const IPmsVarBindList* list = s->pdu->get_varbinds();
    const long count = list ? list->get_count() : 0;
    const IPmsOid* last = nullptr;
    *done = count == 0;
    for (long i = 0; i < count && !*done; ++i) {
        const IPmsVarBind* binding = list->get(i);
        const IPmsOid* name = binding->get_oid();
        const IPmsValue* value = binding->get_value();
        if (!name || !pms_oid_below(s->base, name)) {
            *done = true;
            break;
        }
        if (value && value->get_type() == PMS_END_OF_MIB_VIEW) {  // shown, as the common tools show it
            visit(binding);
            *done = true;
            break;
        }
        if (!pms_oid_follows(last ? last : s->asked, name)) return PMC_E_NOT_INCREASING;
        if (*answers == PMC_WALK_MAX_ANSWERS) return PMC_E_WALK_LIMIT;
        ++*answers;
        visit(binding);
        last = name;
    }
    if (*done || !last) return 0;
    long r = 0;
    IPmsOid* next = last->clone(&r);
    if (!next) return r;
    s->asked->release();
    s->asked = next;
    return 0;
}

}  // namespace

long pms_bulk_walk(IPmsSnmpTarget* target, const char* base, long repetitions, const PmsWalkVisitor& visit) {
    if (!target || !base || repetitions < 1 || target->get_version() == kVersionV1) return PMC_E_INVALID;
    WalkState s;
    long r = 0;
    s.base = pms_create_oid(base, &r);
    if (!s.base) return r;
    if (!s.base->is_valid()) return PMC_E_INVALID;
    s.asked = s.base->clone(&r);
    if (s.asked && r == 0) s.pdu = pms_create_pdu(&r);
    if (s.pdu) s.dispatcher = pms_create_walk_dispatcher(&r);
    if (!s.dispatcher) return r;
    long answers = 0;
    for (bool done = false; !done;) {
        r = prepare_request(&s, repetitions);
        if (r == 0) r = s.dispatcher->send_sync(s.pdu, target);
        if (r) return r;
        if (const long status = s.pdu->get_error_status()) return pmc_agent_status_result(status);
        r = take_answer(&s, visit, &answers, &done);
        if (r) return r;
    }
    return 0;
}

}  // namespace devlink
