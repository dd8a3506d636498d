// A GetBulk walk of a subtree (SNMPv2c and SNMPv3 targets): each answer carries many names, so
// a walk of thousands of names takes a fraction of the round trips of a GetNext walk.
#pragma once

#include <functional>

#include "devlink/devlink.h"
#include "devlink/snmp/pdu.h"

namespace devlink {

inline constexpr long PMS_BULK_DEFAULT_REPETITIONS = 10;

// Receives each binding of the subtree in order, and last the agent's endOfMibView binding when
// the agent's view ends inside the subtree; the binding is valid during the call only.
using PmsWalkVisitor = std::function<void(const IPmsVarBind* binding)>;

// Walks the subtree below base with GetBulk requests of the given max-repetitions (1 or more).
// Ends with 0 at the subtree's end or the end of the agent's view; with the session's result,
// the agent's status (pmc_agent_status_result), PMC_E_NOT_INCREASING when an answer's name does
// not sort after the one asked, PMC_E_WALK_LIMIT past PMC_WALK_MAX_ANSWERS names, PMC_E_INVALID
// for a bad base, a SNMPv1 target or repetitions below 1.
long pms_bulk_walk(IPmsSnmpTarget* target, const char* base, long repetitions, const PmsWalkVisitor& visit);

}  // namespace devlink
