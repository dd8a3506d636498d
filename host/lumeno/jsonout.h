// --json output of the listing commands: one JSON document on standard output, its keys in the
// order the command writes them.
#pragma once

#include <nlohmann/json.hpp>

namespace lumeno {

using Json = nlohmann::ordered_json;

// Writes the document, indented, and a line end.
void PrintJson(const Json& document);

}  // namespace lumeno
