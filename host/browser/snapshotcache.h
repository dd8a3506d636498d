// The last snapshot the page was sent. Requests that only need to know which windows the page
// shows read it here instead of asking the UI thread again.
#pragma once

#include <memory>
#include <mutex>

#include "platform/ui/snapshot.h"

namespace browser {

class SnapshotCache {
public:
    // Takes a fresh snapshot from the UI thread and keeps it.
    std::shared_ptr<const platform::ui::Snapshot> Refresh()
    {
        auto fresh = std::make_shared<const platform::ui::Snapshot>(platform::ui::TakeSnapshot());
        std::lock_guard<std::mutex> hold(lock_);
        latest_ = fresh;
        return fresh;
    }

    // The snapshot kept last, or a fresh one when none is kept yet.
    std::shared_ptr<const platform::ui::Snapshot> Latest()
    {
        {
            std::lock_guard<std::mutex> hold(lock_);
            if (latest_) return latest_;
        }
        return Refresh();
    }

private:
    std::mutex lock_;
    std::shared_ptr<const platform::ui::Snapshot> latest_;
};

}  // namespace browser
