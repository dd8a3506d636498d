// The clock a request session counts its waits against. Sessions use the steady clock; a test
// hands a session a clock of its own to decide when a wait's time has run out.
#pragma once

#include <chrono>

namespace devlink {

// Where a session reads the time, so tests can drive its waits.
class IPmsSessionClock {
public:
    virtual std::chrono::steady_clock::time_point now() const = 0;
    virtual ~IPmsSessionClock() = default;
};

// The process's steady clock, the one a session uses unless it is given another.
const IPmsSessionClock* pms_steady_clock();

}  // namespace devlink
