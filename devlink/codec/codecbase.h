// What the built-in codec's encoder and decoder share, and how the registry reaches them.
#pragma once

#include "devlink/codec/codec.h"

namespace devlink {

// The shared visitor plumbing: counter32/timeticks forward to gauge32, ipaddress/ipv6 to octets.
class CCodecBase : public IPmsCodec, public IPmsVisitor {
public:
    void release() override { delete this; }
    long visit_usm_target(IPmsSnmpTarget*) override { return PMC_E_UNSUPPORTED; }
    long process_v2_trap(IPmsPdu*) override { return PMC_E_UNSUPPORTED; }
    long visit_counter32(IPmsValue* v) override { return visit_gauge32(v); }
    long visit_timeticks(IPmsValue* v) override { return visit_gauge32(v); }
    long visit_ipaddress(IPmsValue* v) override { return visit_octets(v); }
    long visit_ipv6_address(IPmsValue* v) override { return visit_octets(v); }
    long visit_udp_address(IPmsValue*) override { return PMC_E_UNSUPPORTED; }
    long visit_ipx_address(IPmsValue*) override { return PMC_E_UNSUPPORTED; }
    // The part of a PDU before its bindings: the SNMPv1 trap's fields (a trap PDU of the other
    // versions is not supported), else the request header.
    long process_header_of(IPmsPdu* pdu, long type) {
        if (type != PMS_PDU_TRAP) return process_pdu_header(pdu);
        return version_ == PMS_VERSION_V1 ? process_v1_trap(pdu) : PMC_E_UNSUPPORTED;
    }
    long version_ = 0;
};

// The built-in codec's encoder and decoder as objects of their own, for the codec factory.
IPmsCodec* pms_new_encoder(IPmsRawPacket* buffer, long* result);
IPmsCodec* pms_new_decoder(IPmsRawPacket* buffer, long translate_kind, bool header_only, long* result);
// One message through the built-in codec with the codec on the stack: no heap object per
// message on the common path. *bindings (optional) is how many bindings the encoder wrote.
long pms_encode_with_built_in(IPmsSnmpPacket* packet, IPmsRawPacket* buffer, long* bindings);
long pms_decode_with_built_in(IPmsRawPacket* buffer, IPmsSnmpPacket* packet, long translate_kind);

}  // namespace devlink
