// Why a live detection could not open its printer: the device-query library only says that it
// failed, so the SNMPv3 case asks the agent once more to tell refused credentials from silence
// (without privacy, since an agent drops what it cannot decrypt without a word).
#pragma once

#include <cstdint>
#include <string>

namespace lumeno {

// The SNMP settings of a detection, as the device-query library takes them.
struct DetectSnmp {
    std::string community;
    int32_t version = 1;  // 1 or 3
    std::string user, level = "noAuthNoPriv", authProto = "MD5", authPass, privProto = "DES", privPass;
};

// The one-line error for a device that did not open on the port through the library: an
// authentication failure when an SNMPv3 agent refuses the user or its pass phrases, else
// "cannot reach the printer".
std::string OpenFailureMessage(const std::string& port, const std::string& library, const DetectSnmp& snmp);

}  // namespace lumeno
