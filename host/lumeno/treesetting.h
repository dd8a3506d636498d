// `lumeno settings set` for the settings the Advanced tree of the printing-preferences sheet
// shows: the sheet is opened as the driver opens it and the setting is chosen in the tree as a
// person would, so the plug-in refuses what conflicts and announces what else changes; OK
// stores the outcome.
#pragma once

#include <string>

#include "printers.h"

namespace lumeno {

// A setting as the tree shows it: the item's keyword (in the plug-in's "KT" form, the item that
// stands for an aliased feature) and the host's feature that names it, if any.
struct TreeSetting {
    std::string item;     // "$JobType", "Duplex", "$UIStaple"
    std::string feature;  // the PPD's or host's feature keyword ("QNStaple"); empty for own items
    bool number = false;
};

// The tree item a keyword is chosen through; false when it is none (installable options, edit
// boxes, keywords the tree never shows).
bool FindTreeSetting(const Printer& p, const std::string& keyword, TreeSetting* pSetting);
// Chooses the value (one the setting can hold) in the printer's tree and presses OK, printing
// each notice the sheet shows; throws Failure with the sheet's text when the choice is refused,
// and nothing is stored then.
void ChooseInTree(const Printer& p, const TreeSetting& setting, const std::string& value);

}  // namespace lumeno
