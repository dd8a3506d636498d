// A person's action sent by the page, read into the input API's form.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/ui/input.h"
#include "platform/ui/snapshot.h"

namespace browser {

// Reads {"kind": ..., "target": ..., ...}. False with a reason in words when the action is not
// one the page may send, or names a window the snapshot does not show.
bool ActionFromJson(const nlohmann::json& in, const platform::ui::Snapshot& snapshot, platform::ui::UserAction* action,
                    std::string* error);

}  // namespace browser
