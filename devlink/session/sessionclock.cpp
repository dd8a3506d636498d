// The steady clock behind every request session's waits.
#include "devlink/session/sessionclock.h"

namespace devlink {

namespace {

// The monotonic clock: waits are not fooled by a change of the wall clock.
class CSteadyClock final : public IPmsSessionClock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
};

}  // namespace

// One stateless instance serves every session in the process.
const IPmsSessionClock* pms_steady_clock() {
    static const CSteadyClock clock;
    return &clock;
}

}  // namespace devlink
