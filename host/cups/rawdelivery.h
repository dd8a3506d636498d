// Delivers a job to a printer's raw TCP port (9100), with a time limit on every step, so that
// a printer that does not answer or stops taking data fails the job instead of hanging it.
#pragma once

#include <string>

namespace cupsbackend {

// Copies everything from fd to host:port; false with the reason.
bool SendRaw(int fd, const std::string& host, int port, int timeoutSeconds, unsigned long long* sent, std::string* error);

}  // namespace cupsbackend
