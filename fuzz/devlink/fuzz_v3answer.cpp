// The SNMPv3 answer conversion: a Net-SNMP answer PDU of any content (its bindings read by
// Net-SNMP's own PDU parser, as after decryption; user, context, engine ID and level from the
// input) into our PDU and target, both fresh and reused.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "devlink/session/v3convert.h"

using namespace devlink;

namespace {

// Fills the security fields Net-SNMP's message layer would, from the input.
void SetSecurity(netsnmp_pdu* answer, FuzzedDataProvider& in, std::string* user, std::string* context,
                 std::vector<u_char>* engine)
{
    answer->version = SNMP_VERSION_3;
    answer->securityLevel = in.ConsumeIntegralInRange<int>(0, 4);
    *user = in.ConsumeRandomLengthString(40);
    *context = in.ConsumeRandomLengthString(40);
    *engine = in.ConsumeBytes<u_char>(in.ConsumeIntegralInRange<size_t>(0, 40));
    answer->securityName = user->data();
    answer->securityNameLen = user->size();
    answer->contextName = context->data();
    answer->contextNameLen = context->size();
    answer->securityEngineID = engine->empty() ? nullptr : engine->data();
    answer->securityEngineIDLen = engine->size();
}

}  // namespace

// Net-SNMP's parser reports every malformed PDU on its log; the fuzzer needs no such lines.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    snmp_disable_log();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static IPmsPdu* reused_pdu = pms_create_pdu(nullptr);
    static IPmsSnmpTarget* reused_target = pms_create_usm_target(nullptr);
    FuzzedDataProvider in(data, size);
    std::string user, context;
    std::vector<u_char> engine;
    netsnmp_pdu* answer = snmp_pdu_create(SNMP_MSG_RESPONSE);
    SetSecurity(answer, in, &user, &context, &engine);
    std::vector<u_char> body = in.ConsumeRemainingBytes<u_char>();
    size_t length = body.size();
    const bool parsed = snmp_pdu_parse(answer, body.data(), &length) == 0;

    IPmsPdu* pdu = pms_create_pdu(nullptr);
    IPmsSnmpTarget* target = pms_create_usm_target(nullptr);
    pms_v3_read_answer(answer, pdu, target);
    if (parsed) pms_v3_read_answer(answer, reused_pdu, reused_target);
    pdu->release();
    target->release();

    // The security fields point into our strings: Net-SNMP must not free them.
    answer->securityName = nullptr;
    answer->contextName = nullptr;
    answer->securityEngineID = nullptr;
    snmp_free_pdu(answer);
    return 0;
}
