// devlink: common definitions of the device-communication library (export macro, result codes).
#pragma once

// Symbols the library offers to callers outside itself.
#define DEVLINK_EXPORT __attribute__((visibility("default")))

namespace devlink {

// Result codes shared by the whole library: 0 is success, every failure is negative.
inline constexpr long PMC_OK = 0;
inline constexpr long PMC_E_NOVALUE = -1;
inline constexpr long PMC_E_INVALID = -2;
inline constexpr long PMC_E_NOMEM = -3;
inline constexpr long PMC_E_NOINTERFACE = -4;
inline constexpr long PMC_E_UNSUPPORTED = -5;
inline constexpr long PMC_E_NOELEMENT = -7;
inline constexpr long PMC_E_NOTREADY = -8;
inline constexpr long PMC_E_NOLIBRARY = -10;
inline constexpr long PMC_E_SNMPLIB = -200;
inline constexpr long PMC_E_SOCKET = -201;
inline constexpr long PMC_E_BIND = -202;
inline constexpr long PMC_E_TIMEOUT = -203;
inline constexpr long PMC_E_RECEIVE = -204;
inline constexpr long PMC_E_SEND = -205;
inline constexpr long PMC_E_TOOBIG = -210;
inline constexpr long PMC_E_ENCODE_TOOBIG = -211;
inline constexpr long PMC_E_NOSPLIT = -212;
inline constexpr long PMC_E_SECURITY = -214;
inline constexpr long PMC_E_NOT_INCREASING = -216;  // a walk's answer does not follow the name asked
inline constexpr long PMC_E_WALK_LIMIT = -217;      // a walk passed its bound of answers
inline constexpr long PMC_E_DECODE = -250;
inline constexpr long PMC_E_REQID = -251;
inline constexpr long PMC_E_INDEX = -401;
// The agent answered with error-status s: -300 - s for the statuses 1..18, -319 for any other.
inline constexpr long PMC_E_AGENT_STATUS = -300;
inline constexpr long PMC_E_AGENT_STATUS_OTHER = -319;
inline constexpr long PMC_AGENT_STATUS_MAX = 18;  // the highest error-status an agent may send (inconsistentName)
inline constexpr long PMC_STATUS_TOO_BIG = 1;
inline constexpr long PMC_STATUS_NO_SUCH_NAME = 2;
inline constexpr long PMC_STATUS_NO_ACCESS = 6;

// Writes a result code through an optional out-parameter.
inline void set_result(long* out, long code) {
    if (out) *out = code;
}

// The result for an agent's non-zero error-status.
inline long pmc_agent_status_result(long status) {
    return status >= 1 && status <= PMC_AGENT_STATUS_MAX ? PMC_E_AGENT_STATUS - status : PMC_E_AGENT_STATUS_OTHER;
}

// The error-status a result stands for (PMC_AGENT_STATUS_MAX + 1 for another status); 0 when it is no agent status.
inline long pmc_agent_status_of(long result) {
    return result <= PMC_E_AGENT_STATUS - 1 && result >= PMC_E_AGENT_STATUS_OTHER ? PMC_E_AGENT_STATUS - result : 0;
}

}  // namespace devlink
