// Reading a secret (a PIN, a pass phrase, a password) so that it never appears on the command
// line, where other users' ps would see it.
#pragma once

#include <string>

namespace lumeno {

// One line of standard input without its line end; on a terminal, asked for with the prompt on
// standard error and read without echo. Throws Failure when nothing can be read.
std::string ReadSecret(const std::string& prompt);

}  // namespace lumeno
