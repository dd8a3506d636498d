// An agent of the tests' own on a free loopback port that answers as no honest agent would, in
// the version asked (SNMPv1 or v2c): every request with one error-status, GetNext (and GetBulk,
// max-repetitions names at a time) with two names in turn, or a subtree without end. It answers only loopback peers and stops by itself after a bounded time or count.
#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "devlink/snmp/pdu.h"

namespace devlinktest {

class HostileAgent {
public:
    enum class Mode {
        ErrorStatus,  // every request answered with the bindings asked and the given error-status
        CycleNames,   // GetNext answered with B.2, B.1, B.2, ... (B the first name asked); Get with INTEGER 1
        EndlessRows,  // the n-th GetNext answered with B.n
    };
    HostileAgent(Mode mode, long status = 0);
    ~HostileAgent();
    HostileAgent(const HostileAgent&) = delete;
    HostileAgent& operator=(const HostileAgent&) = delete;

    unsigned short port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    long requests() const { return requests_; }
    // How many local ports the requests came from (a walk that keeps its socket uses one).
    size_t source_ports() const;

    static constexpr int kLifetimeSeconds = 120;
    static constexpr long kMaxRequests = 200000;

private:
    void Serve();
    std::string AnswerTo(const std::string& request);
    std::string NextName(const std::string& asked);
    void AnswerBulk(devlink::IPmsPdu* pdu, devlink::IPmsVarBindList* list);

    Mode mode_;
    long status_;
    int fd_ = -1;
    unsigned short port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<long> requests_{0};
    mutable std::mutex ports_lock_;
    std::set<unsigned short> ports_;  // the source ports of the requests
    std::string base_;  // the first name asked by GetNext
    long nexts_ = 0;    // GetNext requests answered
    std::thread thread_;
};

}  // namespace devlinktest
