// The wrappers every PostScript fragment of a job goes out in, written out from their rules so
// a test can state the exact text it expects at an injection point.
#pragma once

#include <string>

namespace testsupport {

// What one injection call writes: its fragments inside the insertion bracket.
std::string Bracketed(const std::string& fragments);
// A feature the printer description does not know, with its option (none when empty).
std::string NonPpdFeature(const std::string& name, const std::string& option, const std::string& body);
// A call of the printer's custom procedure set; the option shown is the argument text.
std::string CustomCall(const std::string& name, const std::string& procedure, const std::string& args);
// A feature of the printer description with the invocation the description gives it.
std::string PpdFeature(const std::string& feature, const std::string& option, const std::string& invocation);

}  // namespace testsupport
