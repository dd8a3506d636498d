// Dialog units from the dialog font's metrics.
#pragma once

#include "platform/ui/uiresource.h"
#include "platform/ui/uitypes.h"

namespace platform::ui {

// The base units of the font a template names (its point size; 8 points when it sets none).
SIZE DialogBaseUnitsFor(const DialogTemplate& dialog);

}  // namespace platform::ui
