// The context menu every page and dialog shows over its controls, with its one command.
// Plain #defines, so the resource scripts read the same numbers.
#pragma once

#define POPUPMENU_HELP 10050
#define IDM_WHATS_THIS 10008
