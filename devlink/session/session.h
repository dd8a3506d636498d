// Request sessions: a synchronous exchange of one PDU with an agent, and a broadcast that
// collects one answer per responding address. The dispatcher picks the session for a target.
#pragma once

#include "devlink/devlink.h"
#include "devlink/session/sessionclock.h"
#include "devlink/snmp/pdu.h"

namespace devlink {

// Sends requests to agents of one kind and waits for their answers.
class IPmsSession {
public:
    virtual void release() = 0;
    // On success the PDU holds the answer and the target the address it came from.
    virtual long send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) = 0;
    virtual long send_sync(IPmsSnmpPacket* packet) = 0;
    virtual long send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) = 0;
    // On success *out holds one packet per answering agent (empty when nobody answered).
    virtual long send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) = 0;
    virtual ~IPmsSession() = default;  // destroy
};

// Sends as a session does, through the session of the target's kind.
class SessionDispatcher : public IPmsSession {};

SessionDispatcher* pms_create_session_dispatcher(long* result);
// A dispatcher for one walk: its community session keeps one socket for all the walk's requests
// instead of a fresh one per request, which costs several system calls and a port each.
SessionDispatcher* pms_create_walk_dispatcher(long* result);

// The two session kinds: SNMPv1/v2c community targets, and SNMPv3 USM targets.
IPmsSession* pms_create_request_session(long* result);
IPmsSession* pms_create_v3_session(long* result);
// A community session that counts its waits against the given clock, which must outlive it.
IPmsSession* pms_create_request_session_with_clock(const IPmsSessionClock* clock, long* result);
// A community session that keeps its socket from one request to the next (for walks).
IPmsSession* pms_create_walk_request_session(long* result);

}  // namespace devlink
