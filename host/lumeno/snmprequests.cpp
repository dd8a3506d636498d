#include "snmprequests.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "cli.h"
#include "devlink/facade/getdata.h"
#include "devlink/held.h"
#include "devlink/session/bulkwalk.h"
#include "devlink/session/session.h"
#include "snmpformat.h"
#include "snmpsetvalue.h"

using namespace devlink;

namespace lumeno {

namespace {

// The agent as a message names it: host:port.
std::string Where(const SnmpOptions& o) { return o.host + ":" + std::to_string(o.port); }

// The failure a library result stands for, in the words of the common SNMP tools.
[[noreturn]] void Fail(const SnmpOptions& o, long code)
{
    if (const long status = pmc_agent_status_of(code)) throw Failure(SnmpPacketError(status, ""));
    switch (code) {
    case PMC_E_TIMEOUT: throw Failure("Timeout: no answer from " + Where(o));
    case PMC_E_SECURITY: throw Failure("Authentication failure (user " + o.user + ")");
    case PMC_E_NOSPLIT: throw Failure("A value from " + Where(o) + " does not fit in one message");
    case PMC_E_INVALID: throw Failure("Request refused before sending (invalid agent, OID or security settings)");
    case PMC_E_NOT_INCREASING:
        throw Failure("Error: OID not increasing (the agent at " + Where(o) +
                      " answered a name that does not follow the one asked)");
    case PMC_E_WALK_LIMIT:
        throw Failure("Walk ended after " + std::to_string(PMC_WALK_MAX_ANSWERS) + " answers: the agent at " + Where(o) +
                      " never left the subtree");
    case PMC_E_SOCKET:
    case PMC_E_BIND: throw Failure("Cannot open a UDP socket for " + Where(o));
    case PMC_E_SEND: throw Failure("Cannot send to " + Where(o) + " (no route or no network)");
    case PMC_E_RECEIVE: throw Failure("Cannot receive from " + Where(o));
    case PMC_E_NOMEM: throw Failure(std::strerror(ENOMEM));
    case PMC_E_TOOBIG:
    case PMC_E_ENCODE_TOOBIG: throw Failure("The request to " + Where(o) + " is too big for one message");
    case PMC_E_DECODE:
    case PMC_E_REQID: throw Failure("The answer from " + Where(o) + " cannot be read (malformed or not ours)");
    default: throw Failure("SNMP request to " + Where(o) + " failed: unexpected failure (code " + std::to_string(code) + ")");
    }
}

// The target of the request: community or user-based by the version, with its address and settings.
Held<IPmsSnmpTarget> MakeTarget(const SnmpOptions& o)
{
    Held<IPmsSnmpTarget> t(o.version == PMS_VERSION_V3 ? pms_create_usm_target(nullptr) : pms_create_target(PMS_TARGET_COMMUNITY, nullptr));
    Held<IPmcNetworkAddress> a(pmc_create_network_address(nullptr));
    if (!t || !a) throw Failure("out of memory");
    a->set(o.address.c_str(), o.kind, o.port);
    t->set_address(a.get());
    t->set_version(o.version);
    t->set_timeout(o.timeoutMs);
    t->set_retries(o.retries);
    t->set_max_size(PMC_IP_MESSAGE_MAX);
    if (IPmsUsm* u = t->as_usm()) {
        if (u->set_user_name(o.user.c_str()) != 0) throw UsageError("user name longer than 32 characters");
        u->set_security_level(o.level);
        u->set_auth_protocol(o.authProtocol);
        u->set_priv_protocol(o.privProtocol);
        u->set_auth_pass(o.authPass.c_str());
        u->set_priv_pass(o.privPass.c_str());
        u->set_context_name(o.context.c_str());
    } else if (t->as_community()->set_community(o.community.c_str()) != 0) {
        throw UsageError("community longer than 255 characters");
    }
    return t;
}

// An OID as typed; throws UsageError when it is not one.
Held<IPmsOid> MakeOid(const std::string& text)
{
    Held<IPmsOid> oid(pms_create_oid(text.c_str(), nullptr));
    if (oid && oid->is_valid()) return oid;
    throw UsageError("bad OID \"" + text + "\"");
}

// A request PDU of the type with a binding for each OID (values null unless given).
Held<IPmsPdu> MakePdu(long type, const std::vector<std::string>& oids, std::vector<Held<IPmsValue>> values = {})
{
    Held<IPmsPdu> pdu(pms_create_pdu(nullptr));
    if (!pdu) throw Failure("out of memory");
    pdu->set_type(type);
    for (size_t i = 0; i < oids.size(); ++i) {
        Held<IPmsOid> oid = MakeOid(oids[i]);
        Held<IPmsValue> value = i < values.size() ? std::move(values[i]) : Held<IPmsValue>();
        if (pdu->add(oid.get(), value.get()) != 0) throw Failure("out of memory");
        oid.take();  // the PDU holds them now
        value.take();
    }
    return pdu;
}

// Sends the PDU; a failure of the exchange itself ends the command.
void Exchange(const SnmpOptions& o, IPmsPdu* pdu, IPmsSnmpTarget* target)
{
    Held<SessionDispatcher> d(pms_create_session_dispatcher(nullptr));
    if (!d) throw Failure("out of memory");
    if (const long r = d->send_sync(pdu, target)) Fail(o, r);
}

// Writes a line whole, whatever bytes it holds.
void PrintLine(const std::string& line)
{
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Prints every binding of an answer, one line each.
void PrintBindings(const IPmsPdu* pdu)
{
    const IPmsVarBindList* list = pdu->get_varbinds();
    for (long i = 0; list && i < list->get_count(); ++i) PrintLine(SnmpBindingLine(list->get(i)));
}

// The name the agent's error-index points at, empty when it points at none.
std::string FailedName(const IPmsPdu* answer, const std::vector<std::string>& names)
{
    const long index = answer->get_error_index();
    return index >= 1 && index <= static_cast<long>(names.size()) ? names[static_cast<size_t>(index - 1)] : "";
}

// The name of an answer's first binding, empty when there is none.
std::string FirstName(const IPmsPdu* answer)
{
    const IPmsVarBindList* bindings = answer ? answer->get_varbinds() : nullptr;
    const IPmsVarBind* binding = bindings ? bindings->get(0) : nullptr;
    const IPmsOid* name = binding ? binding->get_oid() : nullptr;
    return name && name->get_text() ? name->get_text() : "";
}

// SNMPv1 answers a GetNext past the end of the agent's view with noSuchName, which snmpwalk
// shows as "End of MIB". The facade's walk ends there without saying why, so the last name
// printed is asked once more to tell the end of the view from the end of the subtree.
void PrintEndOfView(const SnmpOptions& o, const std::string& last)
{
    constexpr long kNoSuchName = 2;
    if (last.empty()) return;
    Held<IPmsSnmpTarget> target = MakeTarget(o);
    Held<IPmsPdu> pdu = MakePdu(PMS_PDU_GETNEXT, {last});
    Exchange(o, pdu.get(), target.get());
    if (pdu->get_error_status() == kNoSuchName) PrintLine("End of MIB");
}

// GetNext walk through the get-data facade, as the driver's callers walk (SNMPv1).
long FacadeWalk(const SnmpOptions& o, long* printed)
{
    long r = 0;
    Held<IPmcGetData> data(pmc_create_get_data(&r));
    if (!data) throw Failure("out of memory");
    if (data->set_community(o.community.c_str()) < 0) throw UsageError("community longer than 255 characters");
    r = data->open(o.address.c_str(), o.kind, o.port, o.version, o.user.c_str(), o.level, o.authProtocol, o.privProtocol,
                   o.authPass.c_str(), o.privPass.c_str(), o.context.c_str(), o.timeoutMs, o.retries, 0);
    if (r) Fail(o, r);
    Held<IPmcPtrList<IPmsPdu>> list(pms_create_pdu_list(nullptr));
    if (!list) throw Failure("out of memory");
    r = data->add_get_oid(o.rest[0].c_str(), false);
    if (r == 0) r = data->walk(list.get(), o.rest[0].c_str());
    auto* it = list->create_iterator(nullptr);
    const IPmsPdu* last = nullptr;
    for (IPmsPdu* pdu; it && (pdu = list->get(it)) != nullptr; list->next(it), ++*printed) PrintBindings(last = pdu);
    if (it) list->release_iterator(it);
    if (r == 0) PrintEndOfView(o, FirstName(last));
    return r == PMC_E_NOELEMENT ? 0 : r;
}

// A walk that found nothing below its OID shows what a GET of the OID itself answers (a value,
// or SNMPv2's "No Such Object"), as snmpwalk does for a walk of one instance.
void PrintGetOfBase(const SnmpOptions& o)
{
    Held<IPmsSnmpTarget> target = MakeTarget(o);
    Held<IPmsPdu> pdu = MakePdu(PMS_PDU_GET, {o.rest[0]});
    Held<SessionDispatcher> d(pms_create_session_dispatcher(nullptr));
    if (d && d->send_sync(pdu.get(), target.get()) == 0 && pdu->get_error_status() == 0) PrintBindings(pdu.get());
}

}  // namespace

void SnmpGet(const SnmpOptions& o, long pduType)
{
    Held<IPmsSnmpTarget> target = MakeTarget(o);
    std::vector<std::string> names = o.rest;
    std::vector<std::string> refusals;
    while (!names.empty()) {
        Held<IPmsPdu> pdu = MakePdu(pduType, names);
        Exchange(o, pdu.get(), target.get());
        const long error = pdu->get_error_status();
        if (error == 0) {
            PrintBindings(pdu.get());
            break;
        }
        const std::string failed = FailedName(pdu.get(), names);
        if (failed.empty()) throw Failure(SnmpPacketError(error, ""));
        // Asked again without it, as Net-SNMP's tools do; reported once the others are printed.
        refusals.push_back(SnmpPacketError(error, failed));
        names.erase(names.begin() + (pdu->get_error_index() - 1));
    }
    if (refusals.empty()) return;
    std::fflush(stdout);
    for (size_t i = 0; i + 1 < refusals.size(); ++i) std::fprintf(stderr, "lumeno: %s\n", refusals[i].c_str());
    throw Failure(refusals.back());
}

void SnmpWalk(const SnmpOptions& o, bool bulk)
{
    MakeOid(o.rest[0]);  // a bad OID is a usage error before anything is sent
    long printed = 0;
    long r = 0;
    if (bulk) {
        Held<IPmsSnmpTarget> target = MakeTarget(o);
        r = pms_bulk_walk(target.get(), o.rest[0].c_str(), o.repetitions, [&printed](const IPmsVarBind* binding) {
            PrintLine(SnmpBindingLine(binding));
            ++printed;
        });
    } else {
        r = FacadeWalk(o, &printed);
    }
    if (r) Fail(o, r);
    if (printed == 0) PrintGetOfBase(o);
}

void SnmpSet(const SnmpOptions& o)
{
    std::vector<std::string> names;
    std::vector<Held<IPmsValue>> held;
    for (size_t i = 0; i + 2 < o.rest.size(); i += 3) {
        MakeOid(o.rest[i]);  // every name is checked before the PDU takes the values
        names.push_back(o.rest[i]);
        held.push_back(MakeSetValue(o.rest[i + 1], o.rest[i + 2]));
    }
    Held<IPmsSnmpTarget> target = MakeTarget(o);
    Held<IPmsPdu> pdu = MakePdu(PMS_PDU_SET, names, std::move(held));
    Exchange(o, pdu.get(), target.get());
    if (const long error = pdu->get_error_status()) throw Failure(SnmpPacketError(error, FailedName(pdu.get(), names)));
    PrintBindings(pdu.get());
}

void SnmpDiscover(const SnmpOptions& o)
{
    Held<IPmsSnmpTarget> target = MakeTarget(o);
    Held<IPmsPdu> pdu = MakePdu(PMS_PDU_GET, o.rest.empty() ? std::vector<std::string>{"1.3.6.1.2.1.1.1.0"} : o.rest);
    Held<SessionDispatcher> d(pms_create_session_dispatcher(nullptr));
    if (!d) throw Failure("out of memory");
    IPmsSnmpPacketList* found = nullptr;
    if (const long r = d->send_broad_cast_sync(pdu.get(), target.get(), &found)) Fail(o, r);
    Held<IPmsSnmpPacketList> answers(found);
    auto* it = found->create_iterator(nullptr);
    for (IPmsSnmpPacket* p; it && (p = found->get(it)) != nullptr; found->next(it)) {
        const IPmcNetworkAddress* a = p->get_target()->get_address();
        std::printf("%s:%u\n", a && a->get_text() ? a->get_text() : "?", a ? a->get_port() : 0);
        PrintBindings(p->get_pdu());
    }
    if (it) found->release_iterator(it);
    if (found->size() == 0) std::printf("No agent answered at %s\n", Where(o).c_str());
}

}  // namespace lumeno
