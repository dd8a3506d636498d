// The dispatcher hands a target to the session of its kind, creating that session on first use.
#include <mutex>
#include <new>

#include "devlink/held.h"
#include "devlink/log/log.h"
#include "devlink/session/session.h"

namespace devlink {

namespace {

// Holds one session of each kind, made when a target of that kind first comes.
class CSessionDispatcher final : public SessionDispatcher {
public:
    explicit CSessionDispatcher(IPmsSession* (*create_community)(long*)) : create_community_(create_community) {}
    void release() override { delete this; }

    long send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override {
        IPmsSession* s = nullptr;
        long r = select(target, &s);
        return r ? r : s->send_sync(pdu, target);
    }
    long send_sync(IPmsSnmpPacket* packet) override {
        IPmsSession* s = nullptr;
        long r = packet ? select(packet->get_target(), &s) : PMC_E_INVALID;
        return r ? r : s->send_sync(packet);
    }
    long send_broad_cast_sync(IPmsSnmpPacket* packet, IPmsSnmpPacketList** out) override {
        IPmsSession* s = nullptr;
        long r = packet ? select(packet->get_target(), &s) : PMC_E_INVALID;
        return r ? r : s->send_broad_cast_sync(packet, out);
    }
    long send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) override {
        PmcTrace trace(pmc_log_snmp(), "SessionDispatcher::send_broad_cast_sync");
        if (!pdu || !target || !out) return PMC_E_INVALID;
        IPmsSession* s = nullptr;
        long r = select(target, &s);
        return r ? r : s->send_broad_cast_sync(pdu, target, out);
    }

private:
    // USM targets with version 2 go to SNMPv3, community targets with version 0 or 1 to our codec.
    long select(const IPmsSnmpTarget* target, IPmsSession** out) {
        if (!target) return PMC_E_INVALID;
        const long kind = target->get_kind();
        const long version = target->get_version();
        Held<IPmsSession>* slot = nullptr;
        IPmsSession* (*create)(long*) = nullptr;
        if (kind == PMS_TARGET_USM && version == PMS_VERSION_V3) {
            slot = &v3_;
            create = pms_create_v3_session;
        } else if (kind == PMS_TARGET_COMMUNITY && (version == PMS_VERSION_V1 || version == PMS_VERSION_V2C)) {
            slot = &community_;
            create = create_community_;
        } else {
            return PMC_E_INVALID;
        }
        std::lock_guard<std::mutex> hold(lock_);
        long r = 0;
        if (!*slot) slot->reset(create(&r));
        *out = slot->get();
        return *out ? 0 : r;
    }

    std::mutex lock_;
    IPmsSession* (*const create_community_)(long*);
    Held<IPmsSession> community_;
    Held<IPmsSession> v3_;
};

}  // namespace

// A dispatcher with no session yet.
SessionDispatcher* pms_create_session_dispatcher(long* result) {
    auto* d = new (std::nothrow) CSessionDispatcher(pms_create_request_session);
    set_result(result, d ? PMC_OK : PMC_E_NOMEM);
    return d;
}

// A dispatcher whose community session keeps its socket for the whole walk.
SessionDispatcher* pms_create_walk_dispatcher(long* result) {
    auto* d = new (std::nothrow) CSessionDispatcher(pms_create_walk_request_session);
    set_result(result, d ? PMC_OK : PMC_E_NOMEM);
    return d;
}

}  // namespace devlink
