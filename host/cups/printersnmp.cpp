/*
 * Sends SNMP GET requests over devlink and turns the replies into Answers maps. MakeTarget and
 * MakeGet build a community target and a request whose bindings carry no values. SnmpGet sends
 * that request to one agent, while SnmpDiscover broadcasts it and reads each packet that comes
 * back. Both read replies through ReadAnswers, so key form and dropped objects are handled alike.
 */
#include "printersnmp.h"

#include "devlink/devlink.h"
#include "devlink/held.h"
#include "devlink/session/session.h"

using namespace devlink;

namespace cupsbackend {

namespace {

constexpr long kMaxMessage = 1400;
constexpr long kRetries = 1;

// A community target for the agent; null when its address is not one devlink knows.
Held<IPmsSnmpTarget> MakeTarget(const Agent& agent)
{
    // A failed address lookup or a kind of 0 gives an empty Held, which makes both callers stop
    // before any request is built.
    long kind = 0;
    IPmcAddressService* service = pmc_address_service(nullptr);
    if (!service || service->get_kind(agent.host.c_str(), &kind) != 0 || kind == 0) return {};
    Held<IPmsSnmpTarget> t(pms_create_target(PMS_TARGET_COMMUNITY, nullptr));
    Held<IPmcNetworkAddress> a(pmc_create_network_address(nullptr));
    if (!t || !a) return {};
    a->set(agent.host.c_str(), kind, agent.port);
    t->set_address(a.get());
    t->set_version(PMS_VERSION_V2C);
    t->set_timeout(agent.timeoutMs);
    t->set_retries(kRetries);
    t->set_max_size(kMaxMessage);
    t->as_community()->set_community(agent.community.c_str());
    return t;
}

// A GET request of the OIDs with NULL values.
Held<IPmsPdu> MakeGet(const std::vector<std::string>& oids)
{
    Held<IPmsPdu> pdu(pms_create_pdu(nullptr));
    if (!pdu) return {};
    pdu->set_type(PMS_PDU_GET);
    for (const std::string& text : oids)
        if (IPmsOid* oid = pms_create_oid(text.c_str(), nullptr)) pdu->add(oid, nullptr);
    return pdu;
}

// A value as text: strings as their bytes, numbers in decimal; empty for an exception.
std::string ValueText(const IPmsValue* v)
{
    const long type = v->get_type();
    if (type == PMS_NO_SUCH_OBJECT || type == PMS_NO_SUCH_INSTANCE || type == PMS_END_OF_MIB_VIEW) return "";
    // Octet strings are copied by their reported length, not up to a NUL, so zero bytes inside
    // them, as in error-state bitmaps, are kept.
    if (type == PMS_OCTET_STRING) {
        long length = 0;
        const unsigned char* data = v->get_octets(&length, nullptr);
        return data && length > 0 ? std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(length)) : "";
    }
    Held<IPmcBytes> b(v->to_text(nullptr));
    return b && b->get_data() ? std::string(b->get_data(), static_cast<size_t>(b->get_length())) : "";
}

// The answered bindings of a response.
Answers ReadAnswers(const IPmsPdu* pdu)
{
    Answers answers;
    const IPmsVarBindList* list = pdu->get_varbinds();
    for (long i = 0; list && i < list->get_count(); ++i) {
        const IPmsVarBind* b = list->get(i);
        const IPmsValue* v = b->get_value();
        std::string oid = b->get_oid() && b->get_oid()->get_text() ? b->get_oid()->get_text() : "";
        // Keys lose a leading dot, so ".1.3.6" is stored as "1.3.6", the form callers look up.
        if (!oid.empty() && oid[0] == '.') oid.erase(0, 1);
        const std::string text = v ? ValueText(v) : "";
        // noSuchObject and noSuchInstance bindings are left out, but an endOfMibView binding stays
        // in with empty text.
        if (!oid.empty() && v && v->get_type() != PMS_NO_SUCH_OBJECT && v->get_type() != PMS_NO_SUCH_INSTANCE) answers[oid] = text;
    }
    return answers;
}

}  // namespace

bool SnmpGet(const Agent& agent, const std::vector<std::string>& oids, Answers* answers)
{
    Held<IPmsSnmpTarget> target = MakeTarget(agent);
    Held<IPmsPdu> pdu = target ? MakeGet(oids) : Held<IPmsPdu>();
    if (!pdu) return false;
    Held<SessionDispatcher> dispatcher(pms_create_session_dispatcher(nullptr));
    // The answers are read back from the same PDU object after send_sync; a transport failure or a
    // nonzero error status returns false and leaves *answers untouched.
    const long r = dispatcher->send_sync(pdu.get(), target.get());
    if (r != 0 || pdu->get_error_status() != 0) return false;
    *answers = ReadAnswers(pdu.get());
    return true;
}

std::vector<Found> SnmpDiscover(const Agent& broadcast, const std::vector<std::string>& oids)
{
    std::vector<Found> found;
    Held<IPmsSnmpTarget> target = MakeTarget(broadcast);
    Held<IPmsPdu> pdu = target ? MakeGet(oids) : Held<IPmsPdu>();
    if (!pdu) return found;
    IPmsSnmpPacketList* answered = nullptr;
    Held<SessionDispatcher> dispatcher(pms_create_session_dispatcher(nullptr));
    const long r = dispatcher->send_broad_cast_sync(pdu.get(), target.get(), &answered);
    Held<IPmsSnmpPacketList> packets(answered);
    // A setup or send failure gives an empty vector, the same result as a broadcast nobody
    // answered.
    if (r != 0 || !packets) return found;
    auto* it = packets->create_iterator(nullptr);
    for (IPmsSnmpPacket* p; it && (p = packets->get(it)) != nullptr; packets->next(it)) {
        const IPmcNetworkAddress* a = p->get_target()->get_address();
        if (!a || !a->get_text()) continue;
        found.push_back({a->get_text(), static_cast<int>(a->get_port()), ReadAnswers(p->get_pdu())});
    }
    if (it) packets->release_iterator(it);
    return found;
}

}  // namespace cupsbackend
