#include "devlink/facade/getdata.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "devlink/addr/address.h"
#include "devlink/held.h"
#include "devlink/session/session.h"
#include "devlink/snmp/oidorder.h"

namespace devlink {

namespace {


// The largest message for the address kind, or the size asked when it is smaller.
unsigned long max_size_for(long kind, unsigned long asked) {
    const unsigned long limit = (kind == PMC_ADDR_IPV4 || kind == PMC_ADDR_IPV6) ? PMC_IP_MESSAGE_MAX : PMC_IPX_MESSAGE_MAX;
    return asked == 0 || asked > limit ? limit : asked;
}

// One printer at a time: the target and the request PDU that get, set and walk reuse.
class CGetData final : public IPmcGetData {
public:
    CGetData() { std::strcpy(community_, "public"); }
    void release() override { delete this; }

    long set_community(const char* text) override {
        if (!text) return PMC_E_INVALID;
        const size_t length = std::strlen(text);
        if (length > static_cast<size_t>(PMC_COMMUNITY_MAX)) return PMC_E_INVALID;
        std::memcpy(community_, text, length + 1);
        return static_cast<long>(length + 1);
    }

    long open(const char* address, long kind, unsigned short port, long version, const char* user, long level,
              long auth_protocol, long priv_protocol, const char* auth_pass, const char* priv_pass, const char* context,
              long timeout_ms, long retries, unsigned long max_size) override;

    long add_get_oid(const char* text, bool append_zero) override {
        if (!pdu_ || !text) return PMC_E_INVALID;
        long r = 0;
        Held<IPmsOid> oid(pms_create_oid(text, &r));
        if (!oid) return r;
        if (append_zero) r = oid->append_subid(0);
        if (r == 0) r = pdu_->add(oid.get(), nullptr);
        if (r == 0) oid.take();  // the PDU holds it now
        return r;
    }

    long add_set_integer(const char* text, const char* instance, long number) override {
        if (!pdu_ || !text) return PMC_E_INVALID;
        long r = 0;
        Held<IPmsOid> oid(pms_create_oid(text, &r));
        if (!oid) return r;
        if (instance && *instance) {
            r = oid->append_text(instance);
            if (r == 0 && !oid->is_valid()) r = PMC_E_INVALID;
        }
        Held<IPmsValue> value(r ? nullptr : pms_create_value_from_number(number, PMS_INTEGER, &r));
        if (value) r = pdu_->add(oid.get(), value.get());
        if (r) return r;
        oid.take();  // the PDU holds both now
        value.take();
        return 0;
    }

    long set() override {
        long r = send(PMS_PDU_SET);
        if (r) return r;
        const long status = pdu_->get_error_status();
        if (status == PMC_STATUS_NO_SUCH_NAME || status == PMC_STATUS_NO_ACCESS) return PMC_E_NOELEMENT;
        return status ? pmc_agent_status_result(status) : 0;
    }

    long walk(IPmcPtrList<IPmsPdu>* list, const char* base) override;

    long get_string(char* text, long size) override {
        if (!text || size <= 0) return PMC_E_INVALID;
        *text = 0;
        const IPmsValue* value = nullptr;
        long r = get_first_value(&value);
        if (r) return r;
        long format = 0;
        Held<IPmcBytes> bytes(value->to_text(&format));
        if (!bytes) return format;
        if (format) return r;
        if (bytes->get_length() >= size) return PMC_E_INVALID;
        std::memcpy(text, bytes->get_data() ? bytes->get_data() : "", static_cast<size_t>(bytes->get_length()) + 1);
        return 0;
    }

    long get_integers(int32_t* values, long count) override {
        if (!values || count <= 0) return PMC_E_INVALID;
        long r = send(PMS_PDU_GET);
        if (r) return r;
        const IPmsVarBindList* list = pdu_->get_varbinds();
        for (long i = 0; i < count; ++i) {
            const IPmsVarBind* binding = list ? list->get(i) : nullptr;
            if (!binding || !binding->get_value()) return PMC_E_NOELEMENT;
            values[i] = integer_of(binding->get_value());
        }
        return 0;
    }

    long get_integer(int32_t* value) override { return get_integers(value, 1); }

    long get_address_kind(const char* text, long* kind) override {
        if (!text || !kind) return PMC_E_INVALID;
        long r = 0;
        IPmcAddressService* service = pmc_address_service(&r);
        return service ? service->get_kind(text, kind) : r;
    }

private:
    // Only INTEGER values give their number; any other type reads as -1.
    static int32_t integer_of(const IPmsValue* value) {
        if (value->get_type() != PMS_INTEGER) return -1;
        return static_cast<int32_t>(value->get_int32(nullptr));
    }

    long get_first_value(const IPmsValue** first) {
        long r = send(PMS_PDU_GET);
        if (r) return r;
        const IPmsVarBindList* list = pdu_->get_varbinds();
        const IPmsVarBind* binding = list ? list->get(0) : nullptr;
        if (!binding || !binding->get_value()) return PMC_E_NOELEMENT;
        *first = binding->get_value();
        return 0;
    }

    IPmsSnmpTarget* target() const { return version_ == PMS_VERSION_V3 ? usm_.get() : community_target_.get(); }

    // One request of its own: a fresh dispatcher, so a fresh socket.
    long send(long type) {
        long r = 0;
        Held<SessionDispatcher> dispatcher(pms_create_session_dispatcher(&r));
        if (!dispatcher) return r;
        return send_through(dispatcher.get(), type);
    }

    // Sends the facade's PDU as a request of the type through the dispatcher given.
    long send_through(SessionDispatcher* dispatcher, long type) {
        if (!pdu_ || !target()) return PMC_E_INVALID;
        pdu_->set_type(type);
        return dispatcher->send_sync(pdu_.get(), target());
    }

    Held<IPmsSnmpTarget> make_target(long version, const IPmcNetworkAddress* address, long timeout_ms, long retries,
                                const char* user, long level, long auth_protocol, long priv_protocol,
                                const char* auth_pass, const char* priv_pass, const char* context, long* result);

    Held<IPmsPdu> pdu_;
    Held<IPmsSnmpTarget> community_target_;
    Held<IPmsSnmpTarget> usm_;
    Held<IPmcNetworkAddress> address_;
    char community_[PMC_COMMUNITY_MAX + 1];
    long version_ = 0;
};

// A target of the version's kind with the timeout, retries and credentials; the facade speaks
// SNMPv1 to community targets.
Held<IPmsSnmpTarget> CGetData::make_target(long version, const IPmcNetworkAddress* address, long timeout_ms,
                                           long retries, const char* user, long level, long auth_protocol,
                                           long priv_protocol, const char* auth_pass, const char* priv_pass,
                                           const char* context, long* result) {
    Held<IPmsSnmpTarget> t(version == PMS_VERSION_V3 ? pms_create_usm_target(result)
                                                     : pms_create_target(PMS_TARGET_COMMUNITY, result));
    if (!t) return t;
    t->set_timeout(timeout_ms);
    t->set_retries(retries);
    long r = 0;
    if (version == PMS_VERSION_V3) {
        t->set_version(PMS_VERSION_V3);
        r = t->set_address(address);
        IPmsUsm* usm = t->as_usm();
        // A name above 32 characters leaves the name empty; the agent then refuses the request.
        if (usm->set_user_name(user) != 0) usm->set_user_name("");
        usm->set_security_level(level);
        usm->set_auth_protocol(auth_protocol);
        usm->set_priv_protocol(priv_protocol);
        usm->set_auth_pass(auth_pass);
        usm->set_priv_pass(priv_pass);
        usm->set_context_name(context);
    } else {
        t->set_version(PMS_VERSION_V1);  // the facade always speaks SNMPv1 to community targets
        r = t->as_community()->set_community(community_);
        if (r == 0) r = t->set_address(address);
    }
    set_result(result, r);
    if (r) t.reset();
    return t;
}

// Replaces the printer only when every part of the new one could be made.
long CGetData::open(const char* text, long kind, unsigned short port, long version, const char* user, long level,
                    long auth_protocol, long priv_protocol, const char* auth_pass, const char* priv_pass,
                    const char* context, long timeout_ms, long retries, unsigned long max_size) {
    long r = 0;
    Held<IPmcNetworkAddress> address(pmc_create_network_address(&r));
    if (!address) return r;
    r = address->set(text, kind, port);
    if (r) return r;
    Held<IPmsSnmpTarget> t = make_target(version, address.get(), timeout_ms, retries, user, level, auth_protocol,
                                         priv_protocol, auth_pass, priv_pass, context, &r);
    if (!t) return r;
    Held<IPmsPdu> pdu(pms_create_pdu(&r));
    if (!pdu) return r;
    t->set_max_size(max_size_for(kind, max_size));
    // The new printer replaces whatever the facade had open.
    community_target_.reset();
    usm_.reset();
    address_ = std::move(address);
    version_ = version;
    (version == PMS_VERSION_V3 ? usm_ : community_target_) = std::move(t);
    pdu_ = std::move(pdu);
    return 0;
}

// One GetNext after another from base, each answer's PDU to the caller's list.
long CGetData::walk(IPmcPtrList<IPmsPdu>* list, const char* base_text) {
    if (!list || !base_text || !pdu_) return PMC_E_INVALID;
    long r = 0;
    Held<IPmsOid> base(pms_create_oid(base_text, &r));
    if (!base) return r;
    Held<IPmsOid> asked(base->clone(&r));  // the name the last GetNext started from
    if (!asked) return r;
    // The walk's requests share one dispatcher, so one socket, as one conversation with the agent.
    Held<SessionDispatcher> dispatcher(pms_create_walk_dispatcher(&r));
    if (!dispatcher) return r;
    for (long answers = 0;; ++answers) {
        if (answers == PMC_WALK_MAX_ANSWERS) return PMC_E_WALK_LIMIT;
        r = send_through(dispatcher.get(), PMS_PDU_GETNEXT);
        if (r) return r;
        const long status = pdu_->get_error_status();
        // SNMPv1 ends the MIB with noSuchName; every other status is a failure.
        if (status) return status == PMC_STATUS_NO_SUCH_NAME ? 0 : pmc_agent_status_result(status);
        Held<IPmsPdu> answer(pdu_->clone(&r));
        if (!answer) return r;
        const IPmsVarBind* first = answer->get_varbinds() ? answer->get_varbinds()->get(0) : nullptr;
        if (!first || !first->get_oid()) return PMC_E_NOELEMENT;
        const long relation = base->compare(first->get_oid(), nullptr);
        if (relation != PMS_OID_GIVEN_BELOW && relation != PMS_OID_THIS_BELOW) return 0;
        // An agent that answers a name again, or an earlier one, would keep the walk going round.
        if (!pms_oid_follows(asked.get(), first->get_oid())) return PMC_E_NOT_INCREASING;
        asked.reset(first->get_oid()->clone(&r));
        if (!asked) return r;
        r = list->push_back(answer.get());
        if (r) return r;
        answer.take();  // the caller's list holds it now
    }
}

}  // namespace

}  // namespace devlink

// The library's export: a new facade with no printer open.
devlink::IPmcGetData* pmc_create_get_data(long* result) {
    auto* g = new (std::nothrow) devlink::CGetData();
    devlink::set_result(result, g ? devlink::PMC_OK : devlink::PMC_E_NOMEM);
    return g;
}
