#include "devlink/session/datagramtrace.h"

#include <atomic>

namespace devlink {

namespace {
std::atomic<PmsDatagramObserver> g_observer{nullptr};
}

// Sets (or, with null, removes) the observer of every datagram sent and received.
void pms_set_datagram_observer(PmsDatagramObserver observer) { g_observer.store(observer); }

// Whether an observer is set: the sessions skip the formatting otherwise.
bool pms_datagram_observed() { return g_observer.load() != nullptr; }

// Hands one datagram to the observer, if one is set.
void pms_observe_datagram(bool sent, const void* data, size_t length, const char* peer) {
    if (PmsDatagramObserver o = g_observer.load()) o(sent, static_cast<const unsigned char*>(data), length, peer ? peer : "");
}

}  // namespace devlink
