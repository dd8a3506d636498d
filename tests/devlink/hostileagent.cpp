/*
 * A scripted SNMP agent on a loopback UDP port, for tests that need answers no ordinary agent
 * gives. The constructor binds a kernel-chosen port and starts a thread running Serve, which
 * receives each datagram, counts it, records its source port, and replies with whatever AnswerTo
 * builds. AnswerTo decodes the request, rewrites it into a Response according to the mode, and
 * encodes it again. NextName keeps the first asked name as a base and a counter that lasts across
 * requests, so answers move on from one call to the next. The destructor sets stop_ and joins the
 * thread; the receive timeout bounds how long that join waits.
 */
#include "hostileagent.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include "devlink/codec/codec.h"
#include "devlink/snmp/pdu.h"

using namespace devlink;

namespace devlinktest {

HostileAgent::HostileAgent(Mode mode, long status) : mode_(mode), status_(status)
{
    // Binding a zeroed address lets the kernel pick a free port, which getsockname reads back. On
    // any failure the constructor returns before setting port_ or starting the thread.
    fd_ = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0)
        return;
    port_ = ntohs(a.sin_port);
    // A 100 ms receive timeout makes recvfrom return regularly, so stop_ is seen within one
    // timeout.
    timeval tv{0, 100 * 1000};  // wakes up to see whether it should stop
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    thread_ = std::thread([this] { Serve(); });
}

HostileAgent::~HostileAgent()
{
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    // The descriptor is closed only after the thread has joined, so recvfrom never runs on a
    // closed socket.
    if (fd_ >= 0) close(fd_);
}

void HostileAgent::Serve()
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kLifetimeSeconds);
    char buf[4096];
    // Serving ends on stop_, after kMaxRequests datagrams, or when the lifetime runs out,
    // whichever comes first.
    while (!stop_ && requests_ < kMaxRequests && std::chrono::steady_clock::now() < end) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = recvfrom(fd_, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        // Timeouts and datagrams from any address other than loopback loop again without being
        // counted.
        if (n <= 0 || from.sin_addr.s_addr != htonl(INADDR_LOOPBACK)) continue;
        ++requests_;
        {
            // ports_ is shared with source_ports, which reads it from the test's thread.
            std::lock_guard<std::mutex> hold(ports_lock_);
            ports_.insert(ntohs(from.sin_port));
        }
        const std::string answer = AnswerTo(std::string(buf, static_cast<size_t>(n)));
        // An undecodable request or a failed encode leaves the answer empty, and then nothing is
        // sent.
        if (!answer.empty())
            sendto(fd_, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from), sizeof from);
    }
}

size_t HostileAgent::source_ports() const
{
    std::lock_guard<std::mutex> hold(ports_lock_);
    return ports_.size();
}

std::string HostileAgent::NextName(const std::string& asked)
{
    if (base_.empty()) base_ = asked;
    ++nexts_;
    // In CycleNames, odd counts give base.2 and even counts base.1, so a later answer goes
    // backwards; every other mode climbs through base.N without end.
    if (mode_ == Mode::CycleNames) return base_ + (nexts_ % 2 ? ".2" : ".1");
    return base_ + "." + std::to_string(nexts_);
}

// A GetBulk gets max-repetitions names after its first binding, as GetNext would give them.
void HostileAgent::AnswerBulk(IPmsPdu* pdu, IPmsVarBindList* list)
{
    const std::string asked = list->get(0)->get_oid()->get_text();
    // For a GetBulk the error-index field carries max-repetitions.
    const long repetitions = pdu->get_error_index();
    // The asked binding is dropped, so the answer holds only generated names, each with INTEGER 1.
    list->truncate(0);
    for (long i = 0; i < repetitions; ++i)
        list->add(pms_create_oid(NextName(asked).c_str(), nullptr), pms_create_value_from_number(1, PMS_INTEGER, nullptr));
    pdu->set_error_status(0);
    pdu->set_error_index(0);
}

std::string HostileAgent::AnswerTo(const std::string& request)
{
    IPmsRawPacket* in = pms_create_raw_packet(nullptr);
    auto* bytes = static_cast<unsigned char*>(std::malloc(request.size()));
    std::memcpy(bytes, request.data(), request.size());
    // bytes is not freed here; the owner flag tells the packet that it came from malloc.
    in->attach(bytes, static_cast<long>(request.size()), PMS_OWNER_HEAP);
    IPmsPdu* pdu = pms_create_pdu(nullptr);
    IPmsSnmpTarget* target = pms_create_target(PMS_TARGET_COMMUNITY, nullptr);
    std::string answer;
    if (pms_codec_registry()->decode(in, pdu, target, -1) == 0) {
        const long type = pdu->get_type();
        IPmsVarBindList* list = pdu->get_varbinds();
        pdu->set_type(PMS_PDU_RESPONSE);
        // The bindings go back as asked, with error index 1 pointing at the first one.
        if (mode_ == Mode::ErrorStatus) {
            pdu->set_error_status(status_);
            pdu->set_error_index(1);
        } else if (type == PMS_PDU_GETBULK && list && list->get_count() > 0) {
            AnswerBulk(pdu, list);
        } else {
            for (long i = 0; list && i < list->get_count(); ++i) {
                IPmsVarBind* b = list->get(i);
                // For a GetNext, each name is replaced by the next generated name before the value
                // is set.
                if (type == PMS_PDU_GETNEXT) b->set_oid(pms_create_oid(NextName(b->get_oid()->get_text()).c_str(), nullptr));
                b->set_value(pms_create_value_from_number(1, PMS_INTEGER, nullptr));
            }
        }
        target->set_max_size(1400);
        IPmsRawPacket* out = pms_create_raw_packet(nullptr);
        if (pms_codec_registry()->encode(pdu, target, out, nullptr) == 0)
            answer.assign(reinterpret_cast<const char*>(out->get_position()), static_cast<size_t>(out->get_remaining()));
        out->release();
    }
    in->release();
    pdu->release();
    target->release();
    return answer;
}

}  // namespace devlinktest
