// The SNMPv1/v2c session: our own codec over a fresh datagram socket per request.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "devlink/codec/codec.h"
#include "devlink/held.h"
#include "devlink/log/log.h"
#include "devlink/session/datagramtrace.h"
#include "devlink/session/fragment.h"
#include "devlink/session/requestid.h"
#include "devlink/session/sessionbase.h"
#include "devlink/session/sessionclock.h"
#include "devlink/socket/datagram.h"

namespace devlink {

namespace {

// The largest UDP payload: a GetBulk answer of many repetitions fills far more than one Ethernet frame.
constexpr long kReceiveBufferSize = 65535;

// The channel the exchanges are logged to.
IPmcLogChannel* L() { return pmc_log_snmp(); }

// An address's text for the log; empty for none.
const char* text_of(const IPmcNetworkAddress* a) { return a && a->get_text() ? a->get_text() : ""; }

// Hands a datagram to the observer, with the peer as text.
void observe(bool sent, const void* data, long length, const IPmcNetworkAddress* peer) {
    if (!pms_datagram_observed()) return;
    const std::string where = std::string(text_of(peer)) + ":" + std::to_string(peer ? peer->get_port() : 0);
    pms_observe_datagram(sent, data, static_cast<size_t>(length), where.c_str());
}

// Milliseconds left of a wait, counted down as datagrams arrive. Counted against a deadline:
// datagrams less than a millisecond apart must not each round their time away, or a flood of
// them would hold the wait open for ever.
class WaitBudget {
public:
    WaitBudget(const IPmsSessionClock* clock, long ms)
        : clock_(clock), remaining_(ms), deadline_(clock->now() + std::chrono::milliseconds(ms)) {}
    long remaining() const { return remaining_; }
    void charge() {
        auto left = deadline_ - clock_->now();
        remaining_ = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count());
    }
private:
    const IPmsSessionClock* clock_;
    long remaining_;
    std::chrono::steady_clock::time_point deadline_;
};

// One received datagram, trimmed to its length, with the address it came from.
struct Datagram {
    Held<IPmsRawPacket> raw;
    Held<IPmcNetworkAddress> source;
};

// Exchanges over a datagram socket made for each request, retried per the target.
class CRequestSession final : public CSessionBase {
public:
    CRequestSession(const IPmsSessionClock* clock, bool keep_socket) : clock_(clock), keep_socket_(keep_socket) {}
    using CSessionBase::send_broad_cast_sync;
    using CSessionBase::send_sync;

    long send_sync(IPmsPdu* pdu, IPmsSnmpTarget* target) override {
        if (!pdu || !target || !target->get_address()) return PMC_E_INVALID;
        long r = keep_socket(target) ? 0 : renew_socket(target);
        return r ? r : exchange_with_fragmentation(pdu, target);
    }

    long send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) override;

private:
    // A walk's session goes on with its socket while the target keeps its address kind and port.
    bool keep_socket(const IPmsSnmpTarget* target) const {
        const IPmcNetworkAddress* local = socket_ ? socket_->get_local_address() : nullptr;
        return keep_socket_ && local && local->get_kind() == target->get_address()->get_kind() &&
               (target->get_port() == 0 || target->get_port() == local->get_port());
    }

    // Every request gets a new local port, unless the target fixes it.
    long renew_socket(const IPmsSnmpTarget* target) {
        socket_.reset();
        DataGramSocket* socket = nullptr;
        const long r = pmc_create_datagram_socket(target->get_address()->get_kind(), target->get_port(), &socket);
        socket_.reset(socket);
        return r;
    }

    long exchange_with_fragmentation(IPmsPdu* pdu, IPmsSnmpTarget* target) {
        long fragments = 0;
        long r = single_exchange(pdu, target, &fragments);
        return fragments ? process_fragments(pdu, target, fragments) : r;
    }

    long process_fragments(IPmsPdu* pdu, IPmsSnmpTarget* target, long n);
    long encode(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsRawPacket* raw, long* fragments);
    long single_exchange(IPmsPdu* pdu, IPmsSnmpTarget* target, long* fragments);
    long receive(long timeout_ms, Datagram* datagram);
    long send_request(const IPmsRawPacket* request, const IPmcNetworkAddress* destination);

    const IPmsSessionClock* clock_;
    const bool keep_socket_;
    Held<DataGramSocket> socket_;
};

// Encodes with a new request-id; when the request does not fit, how many parts it should go in.
long CRequestSession::encode(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsRawPacket* raw, long* fragments) {
    pdu->set_request_id(pms_next_request_id());
    long written = 0;
    long r = pms_codec_registry()->encode(pdu, target, raw, &written);
    if (r == PMC_E_ENCODE_TOOBIG) {
        const IPmsVarBindList* list = pdu->get_varbinds();
        *fragments = pms_fragment_count(list ? list->get_count() : 0, written);
    }
    return r;
}

// Sends the encoded request to the destination.
long CRequestSession::send_request(const IPmsRawPacket* request, const IPmcNetworkAddress* destination) {
    long r = socket_->send(request->get_position(), request->get_remaining(), destination);
    if (r == 0) observe(true, request->get_position(), request->get_remaining(), destination);
    return r;
}

// The next datagram within the time left, in a buffer of its own size.
long CRequestSession::receive(long timeout_ms, Datagram* datagram) {
    auto* buffer = static_cast<unsigned char*>(std::malloc(kReceiveBufferSize));
    if (!buffer) return PMC_E_NOMEM;
    long length = 0;
    IPmcNetworkAddress* source = nullptr;
    long r = socket_->receive(buffer, kReceiveBufferSize, timeout_ms, &length, &source);
    datagram->source.reset(source);
    if (r == 0) {
        // Kept in a buffer of exactly its length.
        auto* trimmed = static_cast<unsigned char*>(std::realloc(buffer, length > 0 ? static_cast<size_t>(length) : 1));
        if (trimmed) buffer = trimmed;
        datagram->raw.reset(pms_create_raw_packet(&r));
    }
    if (!datagram->raw) {
        std::free(buffer);
        return r;
    }
    datagram->raw->attach(buffer, length, PMS_OWNER_HEAP);
    observe(false, buffer, length, datagram->source.get());
    return 0;
}

// Sends and waits, retrying, until the answer to this request-id comes; other datagrams are
// skipped. *fragments asks for a split when the request or its answer is too big.
long CRequestSession::single_exchange(IPmsPdu* pdu, IPmsSnmpTarget* target, long* fragments) {
    *fragments = 0;
    long r = 0;
    Held<IPmsRawPacket> request(pms_create_raw_packet(&r));
    if (!request) return r;
    r = encode(pdu, target, request.get(), fragments);
    if (r) return r;
    const long sent_id = pdu->get_request_id();
    const IPmcNetworkAddress* destination = target->get_address();
    Held<IPmcNetworkAddress> answered_from;
    PMC_LOG(L(), PMC_LOG_INFO, "_send_and_receive(): timeout= %ld, retries=%ld", target->get_timeout(), target->get_retries());
    bool done = false;
    for (long attempt = 0; attempt <= target->get_retries() && !done; ++attempt) {
        PMC_LOG(L(), PMC_LOG_DEBUG, "_send_and_receive(): try %ld, destination=%s", attempt, text_of(destination));
        r = send_request(request.get(), destination);
        if (r) break;
        r = PMC_E_TIMEOUT;
        for (WaitBudget wait(clock_, target->get_timeout()); wait.remaining() > 0 && !done; wait.charge()) {
            Datagram datagram;
            long got = receive(wait.remaining(), &datagram);
            if (got == PMC_E_TIMEOUT) {
                PMC_LOG(L(), PMC_LOG_ERROR, "_send_and_receive(): receive timeout.");
                r = got;
                break;
            }
            if (got) {
                PMC_LOG(L(), PMC_LOG_ERROR, "_send_and_receive(): error=%ld.", got);
                r = got;
                done = true;
                break;
            }
            PMC_LOG(L(), PMC_LOG_DEBUG, "_send_and_receive(): receive from %s", text_of(datagram.source.get()));
            long status = 0, id = 0;
            if (pms_codec_registry()->peek_header(datagram.raw.get(), &status, &id, target->get_kind()) != 0 || id != sent_id) {
                PMC_LOG(L(), PMC_LOG_DEBUG,
                        "[RequestSession::check_received_raw_packet] request id not match. sended packet[%ld]:received packet[%ld].",
                        sent_id, id);
                r = PMC_E_REQID;
                continue;
            }
            if (status == PMC_STATUS_TOO_BIG) {
                PMC_LOG(L(), PMC_LOG_DEBUG, "_send_and_receive(): receive packet is too big.");
                *fragments = 2;
                r = PMC_E_TOOBIG;
                done = true;
                break;
            }
            r = pms_codec_registry()->decode(datagram.raw.get(), pdu, target, -1);
            if (r == PMC_E_DECODE) continue;  // a broken answer; a good one may still come
            if (r == 0) answered_from = std::move(datagram.source);
            done = true;
        }
    }
    if (answered_from) target->set_address(answered_from.get());
    return r;
}

// Sends the request in n parts and merges their answers.
long CRequestSession::process_fragments(IPmsPdu* pdu, IPmsSnmpTarget* target, long n) {
    IPmcPtrList<IPmsPdu>* made = nullptr;
    long r = pms_fragment_pdu(pdu, n, &made);
    if (r) return r;
    Held<IPmcPtrList<IPmsPdu>> fragments(made);
    PMC_LOG(L(), PMC_LOG_INFO, "[RequestSession::fragment_process] packet[%ld] is fragmented to %ld.", pdu->get_request_id(),
            fragments->size());
    auto* it = fragments->create_iterator(&r);
    for (IPmsPdu* fragment; it && r == 0 && (fragment = fragments->get(it)) != nullptr; fragments->next(it))
        r = exchange_with_fragmentation(fragment, target);
    if (it) fragments->release_iterator(it);
    if (r == 0) pms_merge_fragments(pdu, fragments.get());
    return r;
}

// For IPX, an answer counts only from the network the broadcast went to (or any, for network 0).
bool qualifies(const IPmcNetworkAddress* destination, const IPmcNetworkAddress* source) {
    if (destination->get_kind() != PMC_ADDR_IPX) return true;
    const char* d = text_of(destination);
    const char* s = text_of(source);
    return std::strncmp(d, "00000000", 8) == 0 || std::strncmp(d, s, 8) == 0;
}

// Whether an answer from the source is in the list already.
bool already_listed(IPmsSnmpPacketList* list, const IPmcNetworkAddress* source, long* result) {
    auto* it = list->create_iterator(result);
    if (!it) return false;
    bool found = false;
    for (IPmsSnmpPacket* p; !found && (p = list->get(it)) != nullptr; list->next(it))
        found = p->get_target() && source->equals(p->get_target()->get_address());
    list->release_iterator(it);
    return found;
}

// An answer to a broadcast becomes a packet of its own, with a target that names its sender.
long append_answer(IPmsSnmpPacketList* list, IPmsRawPacket* raw, const IPmcNetworkAddress* source, long kind) {
    long r = 0;
    Held<IPmsSnmpPacket> packet(pms_create_packet(&r));
    if (!packet) return r;
    Held<IPmsPdu> pdu(pms_create_pdu(&r));
    if (!pdu) return r;
    Held<IPmsSnmpTarget> target(pms_create_target(kind, &r));
    if (!target) return r;
    IPmsPdu* answer = pdu.get();
    IPmsSnmpTarget* sender = target.get();
    packet->set_pdu(pdu.take());  // the packet holds both now
    packet->set_target(target.take());
    r = pms_codec_registry()->decode(raw, answer, sender, -1);
    if (r == 0) r = sender->set_address(source);
    if (r == 0) r = list->push_back(packet.get());
    if (r == 0) packet.take();  // the list holds it now
    return r;
}

// Broadcasts the request and lists the first answer of each agent until the waits end.
long CRequestSession::send_broad_cast_sync(IPmsPdu* pdu, IPmsSnmpTarget* target, IPmsSnmpPacketList** out) {
    PmcTrace trace(L(), "RequestSession::send_broad_cast_sync");
    if (!pdu || !target || !out || !target->get_address()) return PMC_E_INVALID;
    *out = nullptr;
    long r = renew_socket(target);
    if (r == 0) r = socket_->set_broadcast(true);
    if (r) return r;
    Held<IPmsRawPacket> request(pms_create_raw_packet(&r));
    if (!request) return r;
    long fragments = 0;
    r = encode(pdu, target, request.get(), &fragments);
    if (r) return r;
    Held<IPmsSnmpPacketList> list(pms_create_packet_list(&r));
    if (!list) return r;
    const IPmcNetworkAddress* destination = target->get_address();
    PMC_LOG(L(), PMC_LOG_INFO, "broad cast: timeout= %ld, retries=%ld, destination=%s", target->get_timeout(),
            target->get_retries(), text_of(destination));
    bool failed = false;
    for (long attempt = 0; attempt <= target->get_retries() && !failed; ++attempt) {
        PMC_LOG(L(), PMC_LOG_DEBUG, "broad cast: try %ld.", attempt);
        r = send_request(request.get(), destination);
        if (r) break;
        for (WaitBudget wait(clock_, target->get_timeout()); wait.remaining() > 0; wait.charge()) {
            Datagram datagram;
            long got = receive(wait.remaining(), &datagram);
            if (got == PMC_E_TIMEOUT) break;
            if (got) {
                r = got;
                failed = true;
                break;
            }
            if (!qualifies(destination, datagram.source.get())) continue;
            long search = 0;
            bool listed = already_listed(list.get(), datagram.source.get(), &search);
            if (search) {
                PMC_LOG(L(), PMC_LOG_ERROR, "[RequestSession::send_broad_cast_sync] fail search_new_packet().");
                r = search;
                failed = true;
                break;
            }
            if (listed) continue;
            PMC_LOG(L(), PMC_LOG_DEBUG, "broad cast: receive from new address:%s", text_of(datagram.source.get()));
            long decoded = append_answer(list.get(), datagram.raw.get(), datagram.source.get(), target->get_kind());
            if (decoded) r = decoded;
        }
    }
    if (r == 0 || r == PMC_E_TIMEOUT || r == PMC_E_DECODE) {
        *out = list.take();
        return 0;
    }
    PMC_LOG(L(), PMC_LOG_ERROR, "broad cast: error=%ld.", r);
    return r;
}

}  // namespace

// The community session used everywhere outside tests: its waits run on the steady clock.
IPmsSession* pms_create_request_session(long* result) {
    return pms_create_request_session_with_clock(pms_steady_clock(), result);
}

// A session without a clock could not count a wait down, so none is made.
IPmsSession* pms_create_request_session_with_clock(const IPmsSessionClock* clock, long* result) {
    auto* s = clock ? new (std::nothrow) CRequestSession(clock, false) : nullptr;
    set_result(result, !clock ? PMC_E_INVALID : s ? PMC_OK : PMC_E_NOMEM);
    return s;
}

// A session that keeps its socket from one request to the next, for the requests of one walk.
IPmsSession* pms_create_walk_request_session(long* result) {
    auto* s = new (std::nothrow) CRequestSession(pms_steady_clock(), true);
    set_result(result, s ? PMC_OK : PMC_E_NOMEM);
    return s;
}

}  // namespace devlink
