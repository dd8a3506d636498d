// The page's push channel: a server-sent event with the whole snapshot whenever anything a
// person could see has changed, so timers and boxes the plug-in opens show without a click.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include "platform/types.h"

namespace browser {

// Waits until the window system's change counter differs from lastCount or the revision of what
// else the page shows (help, launched addresses) from lastRevision, or stopping is set, or the
// heartbeat time has passed. True when something changed.
bool WaitForChange(ULONGLONG lastCount, unsigned lastRevision, const std::function<unsigned()>& revision,
                   const std::atomic<bool>& stopping);

// One event of the stream: "data: <json>\n\n" (JSON holds no raw line breaks).
std::string EventText(const std::string& json);

// A comment line that keeps the connection open and finds a page that has gone.
constexpr const char* kHeartbeat = ": alive\n\n";

}  // namespace browser
