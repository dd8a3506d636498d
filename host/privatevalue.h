// A "$" setting given as text, the same way wherever it is given (`lumeno settings set`, a
// print job's -o): one rule per setting.
#pragma once

#include <string>

#include "common/devmode.h"

// Stores the text as the value of the keyword in the record. False, with a one-line reason,
// when the keyword is unknown or the text is no value of it; the record is then unchanged.
bool SetPrivateValue(OEMPrivateDevmode* pdm, const std::string& keyword, const std::string& text, std::string* error);
