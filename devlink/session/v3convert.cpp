/*
 * Converts between the program's SNMP objects and Net-SNMP's for SNMPv3 exchanges. V3SessionSpec
 * fills a netsnmp_session: for_probe resets it and sets version, retries, timeout and peer, and
 * from_target builds on that with user, keys, context and engine id. pms_v3_build_pdu turns a
 * request PDU into a netsnmp_pdu, and pms_v3_read_answer writes an answer back into the PDU and
 * target. The session's name fields point into the spec's own strings (peer_, user_, context_,
 * engine_id_), so those strings must stay unchanged while the session is in use.
 */
#include "devlink/session/v3convert.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "devlink/addr/address.h"
#include "devlink/held.h"
#include "devlink/log/log.h"

namespace devlink {

namespace {

// Bounds the stack arrays in add_binding and pms_v3_build_pdu; pms_v3_parse_oid refuses a name
// with more sub-identifiers than this.
constexpr size_t kOidMax = 128;  // sub-identifiers of one name

// The library's security level of ours; -1 for a level we do not have.
long security_level_of(long level) {
    // A -1 result makes set_keys fail with PMC_E_INVALID.
    switch (level) {
    case PMS_LEVEL_NO_AUTH: return SNMP_SEC_LEVEL_NOAUTH;
    case PMS_LEVEL_AUTH_NO_PRIV: return SNMP_SEC_LEVEL_AUTHNOPRIV;
    case PMS_LEVEL_AUTH_PRIV: return SNMP_SEC_LEVEL_AUTHPRIV;
    default: return -1;
    }
}

// The library's PDU command of our PDU type.
long command_of(long type) {
    // Response, Inform and Report have no case, so pms_v3_build_pdu answers them with
    // PMC_E_UNSUPPORTED; our Trap goes out as an SNMPv2 trap.
    switch (type) {
    case PMS_PDU_GET: return SNMP_MSG_GET;
    case PMS_PDU_GETNEXT: return SNMP_MSG_GETNEXT;
    case PMS_PDU_SET: return SNMP_MSG_SET;
    case PMS_PDU_GETBULK: return SNMP_MSG_GETBULK;
    case PMS_PDU_TRAP: return SNMP_MSG_TRAP2;
    default: return -1;
    }
}

// Our PDU type of the library's command.
long type_of_command(int command) {
    // An unknown command does not fail; the PDU just gets PMS_PDU_NONE as its type.
    switch (command) {
    case SNMP_MSG_GET: return PMS_PDU_GET;
    case SNMP_MSG_GETNEXT: return PMS_PDU_GETNEXT;
    case SNMP_MSG_RESPONSE: return PMS_PDU_RESPONSE;
    case SNMP_MSG_SET: return PMS_PDU_SET;
    case SNMP_MSG_GETBULK: return PMS_PDU_GETBULK;
    case SNMP_MSG_INFORM: return PMS_PDU_INFORM;
    case SNMP_MSG_TRAP2: return PMS_PDU_TRAP;
    case SNMP_MSG_REPORT: return PMS_PDU_REPORT;
    default: return PMS_PDU_NONE;
    }
}

// Our value type for an answer variable's ASN.1 type; 0 for a type we do not know.
long value_type_of(u_char asn) {
    // A 0 result makes read_binding fail with PMC_E_NOLIBRARY; Gauge and Unsigned32 both come back
    // as PMS_GAUGE32.
    switch (asn) {
    case ASN_INTEGER: return PMS_INTEGER;
    case ASN_OCTET_STR: case 0xC4: return PMS_OCTET_STRING;
    case ASN_NULL: return PMS_NULL;
    case ASN_OBJECT_ID: return PMS_OID;
    case ASN_IPADDRESS: return PMS_IPADDRESS;
    case ASN_COUNTER: return PMS_COUNTER32;
    case ASN_GAUGE: case ASN_UINTEGER: return PMS_GAUGE32;
    case ASN_TIMETICKS: return PMS_TIMETICKS;
    case ASN_OPAQUE: return PMS_OPAQUE;
    case ASN_COUNTER64: return PMS_COUNTER64;
    case SNMP_NOSUCHOBJECT: return PMS_NO_SUCH_OBJECT;
    case SNMP_NOSUCHINSTANCE: return PMS_NO_SUCH_INSTANCE;
    case SNMP_ENDOFMIBVIEW: return PMS_END_OF_MIB_VIEW;
    default: return 0;
    }
}

// The dotted text of the library's OID.
std::string oid_text(const oid* name, size_t length) {
    std::string text;
    char part[24];
    for (size_t i = 0; i < length; ++i) {
        // Only the first sub-identifier goes without a leading dot, so {1,3,6} gives "1.3.6"; 24
        // bytes hold any 64-bit number with its dot and terminator.
        std::snprintf(part, sizeof part, i ? ".%lu" : "%lu", static_cast<unsigned long>(name[i]));
        text += part;
    }
    return text;
}

// Adds one binding with the value's content as Net-SNMP takes it.
long add_binding(netsnmp_pdu* request, const oid* name, size_t length, const IPmsValue* value) {
    // A binding without a value goes out as NULL, as a Get's bindings do.
    const long type = value ? value->get_type() : PMS_NULL;
    netsnmp_variable_list* added = nullptr;
    switch (type) {
    case PMS_NULL:
        added = snmp_add_null_var(request, name, length);
        break;
    case PMS_INTEGER: {
        // The library reads an INTEGER from a long of sizeof(long) bytes, so the 32-bit value is
        // widened first.
        long number = value->get_int32(nullptr);
        added = snmp_pdu_add_variable(request, name, length, ASN_INTEGER, &number, sizeof number);
        break;
    }
    case PMS_COUNTER32: case PMS_GAUGE32: case PMS_TIMETICKS: {
        u_long number = value->get_uint32(nullptr);
        const u_char asn = type == PMS_COUNTER32 ? ASN_COUNTER : type == PMS_GAUGE32 ? ASN_GAUGE : ASN_TIMETICKS;
        added = snmp_pdu_add_variable(request, name, length, asn, &number, sizeof number);
        break;
    }
    case PMS_OCTET_STRING: case PMS_OPAQUE: case PMS_IPADDRESS: {
        long size = 0;
        const unsigned char* bytes = value->get_octets(&size, nullptr);
        const u_char asn = type == PMS_OCTET_STRING ? ASN_OCTET_STR : type == PMS_OPAQUE ? ASN_OPAQUE : ASN_IPADDRESS;
        // A missing buffer is replaced by a pointer to an empty string, so the library is not
        // handed a null pointer.
        added = snmp_pdu_add_variable(request, name, length, asn, bytes ? bytes : reinterpret_cast<const unsigned char*>(""),
                                      static_cast<size_t>(size));
        break;
    }
    case PMS_OID: {
        // The value's dotted text is parsed into at most kOidMax sub-identifiers; the library
        // wants the length in bytes, count times sizeof(oid).
        oid sub[kOidMax];
        size_t count = kOidMax;
        // as_oid is not const, hence the cast.
        const IPmsOid* o = const_cast<IPmsValue*>(value)->as_oid();
        if (!o || !pms_v3_parse_oid(o->get_text(), sub, &count)) return PMC_E_INVALID;
        added = snmp_pdu_add_variable(request, name, length, ASN_OBJECT_ID, sub, count * sizeof(oid));
        break;
    }
    case PMS_COUNTER64: {
        // Net-SNMP's counter64 holds the high word first, then the low one.
        struct counter64 number {value->get_high32(nullptr), value->get_low32(nullptr)};
        added = snmp_pdu_add_variable(request, name, length, ASN_COUNTER64, &number, sizeof number);
        break;
    }
    default:
        return PMC_E_UNSUPPORTED;
    }
    // Any case that reaches here with no variable added is taken as an allocation failure.
    if (!added) {
        pms_netsnmp_log_error("snmp_add_var", 0, SNMPERR_MALLOC, nullptr);
        return PMC_E_NOMEM;
    }
    return 0;
}

// An answer variable's content into a value of its type.
long set_content(IPmsValue* value, const netsnmp_variable_list* v) {
    switch (value->get_type()) {
    // A missing integer pointer reads as 0.
    case PMS_INTEGER: return value->set_int32(v->val.integer ? *v->val.integer : 0);
    case PMS_COUNTER32: case PMS_GAUGE32: case PMS_TIMETICKS:
        // Only the low 32 bits are kept: a long of 0x100000005 becomes 5.
        return value->set_uint32(v->val.integer ? static_cast<unsigned long>(*v->val.integer) & 0xFFFFFFFFul : 0);
    case PMS_OCTET_STRING: case PMS_OPAQUE: case PMS_IPADDRESS:
        return value->set_octets(v->val.string, static_cast<long>(v->val_len));
    case PMS_OID: {
        // val_len counts bytes, so it is divided by sizeof(oid): with 8-byte oids, 56 bytes give 7
        // sub-identifiers.
        const size_t count = v->val.objid ? v->val_len / sizeof(oid) : 0;
        return value->set_text(oid_text(v->val.objid, count).c_str());
    }
    case PMS_COUNTER64:
        // A Counter64 without content counts as a broken answer.
        if (!v->val.counter64) return PMC_E_DECODE;
        value->set_high32(v->val.counter64->high & 0xFFFFFFFFul);
        return value->set_low32(v->val.counter64->low & 0xFFFFFFFFul);
    default:
        return 0;  // NULL and the exception types carry nothing
    }
}

// An answer variable into a binding: its name and a value of its type.
long read_binding(IPmsVarBind* binding, const netsnmp_variable_list* v) {
    // An ASN.1 type with no mapping ends the whole read with PMC_E_NOLIBRARY.
    const long type = value_type_of(v->type);
    if (!type) return PMC_E_NOLIBRARY;
    long r = 0;
    const std::string name = oid_text(v->name, v->name_length);
    // An existing OID object is rewritten in place; a binding without one gets a new one.
    if (IPmsOid* o = binding->get_oid()) {
        r = o->set_oid_text(name.c_str(), static_cast<long>(name.size()));
    } else {
        IPmsOid* created = pms_create_oid(name.c_str(), &r);
        if (created) binding->set_oid(created);
    }
    if (r) return r;
    IPmsValue* value = binding->get_value();
    // A value of another type cannot take the new content, so it is replaced by a new value of the
    // answer's type.
    if (!value || value->get_type() != type) {
        value = pms_create_value(type, &r);
        if (!value) return r;
        binding->set_value(value);
    }
    return set_content(value, v);
}

// The answer's variables into the PDU's list, reusing the bindings it has.
long read_bindings(const netsnmp_pdu* answer, IPmsPdu* pdu) {
    long r = 0;
    IPmsVarBindList* list = pdu->get_varbinds();
    if (!list) {
        list = pms_create_varbind_list(&r);
        if (!list) return r;
        pdu->set_varbinds(list);
    }
    long count = 0;
    // Bindings are matched by position: the i-th variable overwrites the i-th binding, and new
    // ones are appended past the end.
    for (const netsnmp_variable_list* v = answer->variables; v; v = v->next_variable, ++count) {
        IPmsVarBind* binding = list->get(count);
        if (!binding) {
            Held<IPmsVarBind> added(pms_create_varbind(&r));
            if (!added) return r;
            if ((r = list->append(added.get())) != 0) return r;
            // take() gives up the Held only after append succeeded; on failure the Held still
            // frees it.
            binding = added.take();  // the list holds it now
        }
        if ((r = read_binding(binding, v)) != 0) return r;
    }
    // Drops bindings left from a longer earlier list: with 5 bindings and an answer of 3, bindings
    // 3 and 4 go.
    list->truncate(count);
    // Reads the PDU's error status, so pms_v3_read_answer must set it before calling this.
    if (pdu->get_error_status() != 0) list->mark_error(pdu->get_error_status(), pdu->get_error_index());
    else list->clear_errors(0);
    return 0;
}

// The answer's security parameters and sender into the target.
long read_target(const netsnmp_pdu* answer, IPmsSnmpTarget* target) {
    IPmsUsm* usm = target->as_usm();
    if (!usm || answer->version != SNMP_VERSION_3) return PMC_E_INVALID;
    // Our levels are taken to be one below the library's; anything outside our three is refused.
    const long level = answer->securityLevel - 1;
    if (level < PMS_LEVEL_NO_AUTH || level > PMS_LEVEL_AUTH_PRIV) return PMC_E_INVALID;
    target->set_version(PMS_VERSION_V3);
    // The library's names carry an explicit length, so the string is built from pointer and
    // length.
    std::string name(answer->securityName ? answer->securityName : "", answer->securityNameLen);
    usm->set_user_name(name.c_str());
    usm->set_security_level(level);
    std::string context(answer->contextName ? answer->contextName : "", answer->contextNameLen);
    usm->set_context_name(context.c_str());
    usm->set_engine_id(answer->securityEngineID, static_cast<long>(answer->securityEngineIDLen));
    std::string text;
    unsigned short port = 0;
    // Without a known sender the target keeps its address and the read still succeeds.
    if (!pms_netsnmp_sender(answer, &text, &port)) return 0;
    long r = 0;
    Held<IPmcNetworkAddress> from(pmc_create_network_address(&r));
    if (!from) return r;
    // The port is set whatever set_text returns; only set_text's result decides whether the
    // address is stored.
    r = from->set_text(text.c_str());
    from->set_port(port);
    if (r == 0) r = target->set_address(from.get());
    return r;
}

// The key a pass phrase gives under the authentication protocol's hash, into key (of *length
// bytes, then the key's); an empty or absent pass phrase gives no key.
long make_key(oid* auth, const char* pass, u_char* key, size_t* length) {
    // *length becomes 0 here, so the session carries no key.
    if (!pass || !*pass) {
        *length = 0;
        return 0;
    }
    // On entry *length is the key buffer's capacity; generate_Ku overwrites it with the key's
    // length.
    const int e = generate_Ku(auth, USM_AUTH_PROTO_MD5_LEN, reinterpret_cast<const u_char*>(pass), std::strlen(pass), key, length);
    if (e == SNMPERR_SUCCESS) return 0;
    pms_netsnmp_log_error("generate_Ku", 0, e, nullptr);
    return pms_netsnmp_map_error(e);
}

}  // namespace

// Our OID text as the library's sub-identifiers; false for one that is not numeric.
bool pms_v3_parse_oid(const char* text, oid* out, size_t* length) {
    // The whole text is checked first; the loop below then only splits it at dots.
    if (!text || !pms_oid_text_valid(text, static_cast<long>(std::strlen(text)))) return false;
    size_t count = 0;
    for (const char* p = text; *p;) {
        // More sub-identifiers than *length (the array's capacity) fails instead of writing past
        // out.
        if (count == *length) return false;
        char* end = nullptr;
        unsigned long sub = std::strtoul(p, &end, 10);
        // A sub-identifier above 32 bits is refused: "1.3.4294967296" fails.
        if (end == p || sub > 0xFFFFFFFFul) return false;
        out[count++] = sub;
        p = *end == '.' ? end + 1 : end;
    }
    *length = count;
    // A name of one sub-identifier, such as "1", is refused even though it parsed.
    return count >= 2;
}

// The peer name the library opens: the address in its transport's form, with the port.
long V3SessionSpec::set_peer(const IPmsSnmpTarget* target) {
    // The address's own port wins over the target's; with both 0 no port is appended and the
    // library's default applies.
    const IPmcNetworkAddress* a = target->get_address();
    if (!a || !a->get_text()) return PMC_E_INVALID;
    const unsigned port = a->get_port() ? a->get_port() : target->get_port();
    const char* text = a->get_text();
    switch (a->get_kind()) {
    // IPv4 goes as plain text, IPv6 in brackets after a udp6 prefix, IPX after an ipx prefix with
    // a slash before the port, e.g. "udp6:[::1]:161".
    case PMC_ADDR_IPV4: peer_.assign(text); break;
    case PMC_ADDR_IPV6: peer_.assign("udp6:[").append(text).append("]"); break;
    case PMC_ADDR_IPX: peer_.assign("ipx:").append(text); break;
    default: return PMC_E_INVALID;
    }
    if (port) peer_.append(a->get_kind() == PMC_ADDR_IPX ? "/" : ":").append(std::to_string(port));
    // peername points into peer_, so peer_ must not change while the session is open.
    session_.peername = peer_.data();
    return 0;
}

// The security level, protocols and keys of the user.
long V3SessionSpec::set_keys(const IPmsUsm* usm) {
    // The level goes into the session before any keys, and a no-auth user needs no protocols or
    // keys.
    const long level = security_level_of(usm->get_security_level());
    if (level < 0) return PMC_E_INVALID;
    session_.securityLevel = static_cast<int>(level);
    if (level == SNMP_SEC_LEVEL_NOAUTH) return 0;
    oid* auth = usm->get_auth_protocol() == PMS_AUTH_MD5 ? usmHMACMD5AuthProtocol
              : usm->get_auth_protocol() == PMS_AUTH_SHA ? usmHMACSHA1AuthProtocol : nullptr;
    if (!auth) return PMC_E_INVALID;
    session_.securityAuthProto = auth;
    session_.securityAuthProtoLen = USM_AUTH_PROTO_MD5_LEN;
    // Capacity in, key length out; make_key rewrites it.
    session_.securityAuthKeyLen = sizeof session_.securityAuthKey;
    long r = make_key(auth, usm->get_auth_pass(), session_.securityAuthKey, &session_.securityAuthKeyLen);
    if (r) return r;
    // Auth-no-priv stops here with no privacy protocol or key set.
    if (level != SNMP_SEC_LEVEL_AUTHPRIV) return 0;
    oid* priv = usm->get_priv_protocol() == PMS_PRIV_DES ? usmDESPrivProtocol
              : usm->get_priv_protocol() == PMS_PRIV_AES ? usmAESPrivProtocol : nullptr;
    if (!priv) return PMC_E_INVALID;
    session_.securityPrivProto = priv;
    session_.securityPrivProtoLen = USM_PRIV_PROTO_DES_LEN;
    // The privacy key is made with the authentication protocol's hash.
    session_.securityPrivKeyLen = sizeof session_.securityPrivKey;
    return make_key(auth, usm->get_priv_pass(), session_.securityPrivKey, &session_.securityPrivKeyLen);
}

// A request session's settings: the probe's, with the user and context.
long V3SessionSpec::from_target(const IPmsSnmpTarget* target) {
    // for_probe must come first: it resets the whole session with snmp_sess_init, which would wipe
    // anything set before it.
    long r = for_probe(target);
    const IPmsUsm* usm = target->as_usm();
    if (r) return r;
    user_ = usm->get_user_name() ? usm->get_user_name() : "";
    // An empty user name leaves the library's default security name in place.
    if (!user_.empty()) {
        session_.securityName = user_.data();
        session_.securityNameLen = user_.size();
    }
    if ((r = set_keys(usm)) != 0) return r;
    context_ = usm->get_context_name() ? usm->get_context_name() : "";
    if (!context_.empty()) {
        session_.contextName = context_.data();
        session_.contextNameLen = context_.size();
    }
    const IPmcBytes* engine = usm->get_engine_id();
    // The engine id is copied into engine_id_ so the session's pointer stays valid after the
    // target changes.
    if (engine && engine->get_length() > 0) {
        engine_id_.assign(engine->get_data(), static_cast<size_t>(engine->get_length()));
        session_.securityEngineID = reinterpret_cast<u_char*>(engine_id_.data());
        session_.securityEngineIDLen = engine_id_.size();
    }
    return 0;
}

// A probe session's settings: version, retries, timeout and peer.
long V3SessionSpec::for_probe(const IPmsSnmpTarget* target) {
    if (!target || !target->as_usm()) return PMC_E_INVALID;
    // The reset comes before the version check, so even a refused target leaves a freshly
    // initialised session.
    snmp_sess_init(&session_);
    if (target->get_version() != PMS_VERSION_V3) return PMC_E_INVALID;
    session_.version = SNMP_VERSION_3;
    session_.retries = static_cast<int>(target->get_retries());
    // The target's milliseconds become microseconds: 1500 becomes 1500000.
    session_.timeout = target->get_timeout() * 1000L;  // Net-SNMP counts microseconds
    session_.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
    // We find the engine ourselves, so that no wait happens inside snmp_sess_open.
    session_.flags |= SNMP_FLAGS_DONT_PROBE;
    return set_peer(target);
}

// Our request as the library's PDU.
netsnmp_pdu* pms_v3_build_pdu(const IPmsPdu* pdu, long* result) {
    const long command = command_of(pdu->get_type());
    if (command < 0) {
        set_result(result, PMC_E_UNSUPPORTED);
        return nullptr;
    }
    netsnmp_pdu* request = snmp_pdu_create(static_cast<int>(command));
    if (!request) {
        pms_netsnmp_log_error("snmp_pdu_create", 0, SNMPERR_MALLOC, nullptr);
        set_result(result, PMC_E_NOMEM);
        return nullptr;
    }
    // The answer is matched to this request by the request-id copied here.
    request->reqid = pdu->get_request_id();
    if (command == SNMP_MSG_GETBULK) {  // a GetBulk carries its two counts where the status and index stand
        request->non_repeaters = pdu->get_error_status();
        request->max_repetitions = pdu->get_error_index();
    }
    const IPmsVarBindList* list = pdu->get_varbinds();
    // One bad OID or value frees the partly built PDU and fails the whole request.
    for (long i = 0; list && i < list->get_count(); ++i) {
        const IPmsVarBind* binding = list->get(i);
        oid name[kOidMax];
        size_t length = kOidMax;
        if (!binding->get_oid() || !pms_v3_parse_oid(binding->get_oid()->get_text(), name, &length)) {
            pms_netsnmp_log_error("snmp_parse_oid", 0, SNMPERR_BAD_NAME, nullptr);
            snmp_free_pdu(request);
            set_result(result, PMC_E_INVALID);
            return nullptr;
        }
        long r = add_binding(request, name, length, binding->get_value());
        if (r) {
            snmp_free_pdu(request);
            set_result(result, r);
            return nullptr;
        }
    }
    set_result(result, 0);
    return request;
}

// The library's answer into our PDU and target.
long pms_v3_read_answer(const netsnmp_pdu* answer, IPmsPdu* pdu, IPmsSnmpTarget* target) {
    // The target is read first, so a non-v3 answer or a bad security level fails before the PDU is
    // touched.
    long r = read_target(answer, target);
    if (r) return r;
    pdu->set_type(type_of_command(answer->command));
    pdu->set_request_id(answer->reqid);
    // A status outside our range, e.g. one above PMC_AGENT_STATUS_MAX, becomes PMS_ERROR_OTHER.
    pdu->set_error_status(answer->errstat >= 0 && answer->errstat <= PMC_AGENT_STATUS_MAX ? answer->errstat : PMS_ERROR_OTHER);
    pdu->set_error_index(answer->errindex);
    // Bindings come last because read_bindings marks the list with the error status set just
    // above.
    return read_bindings(answer, pdu);
}

}  // namespace devlink
