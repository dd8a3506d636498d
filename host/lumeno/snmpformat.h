// SNMP values and agent errors printed the way Net-SNMP's tools print them with numeric names,
// so that output of `lumeno snmp` reads like (and compares with) snmpget's.
#pragma once

#include <string>

#include "devlink/snmp/pdu.h"

namespace lumeno {

// "TYPE: value" of one value: STRING in quotes, Hex-STRING, Timeticks: (N) d:hh:mm:ss.cc, OID: .1.3...
std::string SnmpValueText(const devlink::IPmsValue* value);
// "OID = TYPE: value" of one binding, without a line break.
std::string SnmpBindingLine(const devlink::IPmsVarBind* binding);
// The name of an agent's error-status ("badValue"), "unknown error" for any other number.
const char* SnmpErrorName(long status);
// The one-line report of an agent's refusal: "Error in packet. Reason: NAME. Failed object: OID".
std::string SnmpPacketError(long status, const std::string& failedOid);

}  // namespace lumeno
