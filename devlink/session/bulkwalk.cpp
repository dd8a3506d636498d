#include "devlink/session/bulkwalk.h"

#include <utility>

#include "devlink/facade/getdata.h"
#include "devlink/held.h"
#include "devlink/session/session.h"
#include "devlink/snmp/oidorder.h"

namespace devlink {

namespace {

// What the walk holds, released however it ends.
struct WalkState {
    Held<IPmsOid> base;
    Held<IPmsOid> asked;
    Held<IPmsPdu> pdu;
    Held<SessionDispatcher> dispatcher;
};

// Makes the PDU one GetBulk for the names after asked.
long prepare_request(WalkState* s, long repetitions) {
    long r = 0;
    IPmsVarBindList* list = pms_pdu_varbinds(s->pdu.get(), &r);
    if (!list) return r;
    list->truncate(0);
    Held<IPmsOid> from(s->asked->clone(&r));
    if (!from) return r;
    r = s->pdu->add(from.get(), nullptr);
    if (r) return r;
    from.take();  // the PDU holds it now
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
        if (!name || !pms_oid_below(s->base.get(), name)) {
            *done = true;
            break;
        }
        if (value && value->get_type() == PMS_END_OF_MIB_VIEW) {  // shown, as the common tools show it
            visit(binding);
            *done = true;
            break;
        }
        if (!pms_oid_follows(last ? last : s->asked.get(), name)) return PMC_E_NOT_INCREASING;
        if (*answers == PMC_WALK_MAX_ANSWERS) return PMC_E_WALK_LIMIT;
        ++*answers;
        visit(binding);
        last = name;
    }
    if (*done || !last) return 0;
    long r = 0;
    Held<IPmsOid> next(last->clone(&r));
    if (!next) return r;
    s->asked = std::move(next);
    return 0;
}

}  // namespace

// GetBulk requests from the base until an answer leaves the subtree; each binding inside goes to
// visit as it comes.
long pms_bulk_walk(IPmsSnmpTarget* target, const char* base, long repetitions, const PmsWalkVisitor& visit) {
    if (!target || !base || repetitions < 1 || target->get_version() == PMS_VERSION_V1) return PMC_E_INVALID;
    WalkState s;
    long r = 0;
    s.base.reset(pms_create_oid(base, &r));
    if (!s.base) return r;
    if (!s.base->is_valid()) return PMC_E_INVALID;
    s.asked.reset(s.base->clone(&r));
    if (s.asked && r == 0) s.pdu.reset(pms_create_pdu(&r));
    if (s.pdu) s.dispatcher.reset(pms_create_walk_dispatcher(&r));
    if (!s.dispatcher) return r;
    long answers = 0;
    for (bool done = false; !done;) {
        r = prepare_request(&s, repetitions);
        if (r == 0) r = s.dispatcher->send_sync(s.pdu.get(), target);
        if (r) return r;
        if (const long status = s.pdu->get_error_status()) return pmc_agent_status_result(status);
        r = take_answer(&s, visit, &answers, &done);
        if (r) return r;
    }
    return 0;
}

}  // namespace devlink
