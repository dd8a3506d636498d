// Watching the change counter for the event stream.
#include "eventstream.h"

#include <chrono>
#include <thread>

#include "platform/ui/snapshot.h"

namespace browser {

namespace {

// The counter is read without a trip to the UI thread, so polling it is cheap; this interval
// bounds the delay it adds to a click's answer.
constexpr auto kPollInterval = std::chrono::milliseconds(2);
constexpr auto kHeartbeatInterval = std::chrono::seconds(15);

}  // namespace

bool WaitForChange(ULONGLONG lastCount, unsigned lastRevision, const std::function<unsigned()>& revision,
                   const std::atomic<bool>& stopping)
{
    const auto until = std::chrono::steady_clock::now() + kHeartbeatInterval;
    while (!stopping && std::chrono::steady_clock::now() < until) {
        if (platform::ui::SnapshotChangeCount() != lastCount || revision() != lastRevision) return true;
        std::this_thread::sleep_for(kPollInterval);
    }
    return false;
}

std::string EventText(const std::string& json) { return "data: " + json + "\n\n"; }

}  // namespace browser
