// The window tree as the page reads it: each window with what a person would see of it, as JSON.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/ui/snapshot.h"

namespace browser {

// A window's handle as the page names it, and back. The page never sees a pointer it could
// use for anything but naming a window the snapshot showed.
std::string HandleName(HWND window);
HWND HandleFromName(const platform::ui::Snapshot& snapshot, const std::string& name);

// The whole snapshot: change count, focus, the dialog base units (GetDialogBaseUnits' answer,
// taken on the UI thread) and every top-level window.
nlohmann::json SnapshotToJson(const platform::ui::Snapshot& snapshot, LONG baseUnits);

}  // namespace browser
