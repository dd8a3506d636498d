// The value of a `lumeno snmp set` from its type letter and text, as snmpset takes them:
// i INTEGER, u Unsigned32, t TimeTicks, a IpAddress, o OBJECT IDENTIFIER, s STRING,
// x hex bytes, d decimal bytes.
#pragma once

#include <string>

#include "devlink/held.h"
#include "devlink/snmp/pdu.h"

namespace lumeno {

// A new value; throws UsageError naming the type and text when the
// letter is unknown or the text does not fit the type.
devlink::Held<devlink::IPmsValue> MakeSetValue(const std::string& type, const std::string& text);

}  // namespace lumeno
