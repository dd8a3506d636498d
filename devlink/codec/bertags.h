// The BER bytes the codec writes and reads: the value tags are the value types of snmp/value.h
// (a type is its own tag), the rest are the message's structure and the encoding's bit fields.
#pragma once

#include "devlink/snmp/pdu.h"
#include "devlink/snmp/value.h"

namespace devlink {

// The tag byte of a value type.
constexpr unsigned char ber_tag(long type) { return static_cast<unsigned char>(type); }

inline constexpr unsigned char BER_INTEGER = ber_tag(PMS_INTEGER);
inline constexpr unsigned char BER_OCTET_STRING = ber_tag(PMS_OCTET_STRING);
inline constexpr unsigned char BER_NULL = ber_tag(PMS_NULL);
inline constexpr unsigned char BER_OID = ber_tag(PMS_OID);
inline constexpr unsigned char BER_IPADDRESS = ber_tag(PMS_IPADDRESS);
inline constexpr unsigned char BER_TIMETICKS = ber_tag(PMS_TIMETICKS);
inline constexpr unsigned char BER_COUNTER64 = ber_tag(PMS_COUNTER64);
inline constexpr unsigned char BER_SEQUENCE = 0x30;
// A PDU's tag is this plus its type (context-specific, constructed).
inline constexpr unsigned char BER_PDU_BASE = 0xA0;
// The SNMPv2 trap's tag; the library reads it, like the SNMPv1 one, as PMS_PDU_TRAP.
inline constexpr unsigned char BER_V2_TRAP = 0xA7;

// True for the PDU types with a tag of their own (all but the SNMPv2 trap's place).
constexpr bool ber_pdu_type_known(long type) {
    return type >= PMS_PDU_GET && type <= PMS_PDU_REPORT && type != BER_V2_TRAP - BER_PDU_BASE;
}

// A length byte with this bit set counts the length bytes that follow (the long form).
inline constexpr unsigned char BER_LONG_LENGTH = 0x80;
inline constexpr unsigned char BER_LENGTH_COUNT = 0x7F;
// A sub-identifier is written in groups of seven bits; all but the last have this bit set.
inline constexpr unsigned char BER_MORE_GROUPS = 0x80;
inline constexpr unsigned char BER_GROUP_BITS = 0x7F;

// The SNMPv1 trap's generic code for enterprise-specific traps; codes 0..5 are the standard
// traps, numbered 1..6 under PMS_SNMP_TRAPS in SNMPv2.
inline constexpr long PMS_TRAP_ENTERPRISE_SPECIFIC = 6;
inline constexpr const char* PMS_SNMP_TRAPS = "1.3.6.1.6.3.1.1.5";

}  // namespace devlink
