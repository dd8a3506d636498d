// What differs between two runs of the same job: the times in the job header (this header
// dialect carries no job id) and in the document comments Ghostscript writes.
#pragma once

#include <string>

namespace testsupport {

// The job with those times replaced by "*".
std::string MaskJobTimes(const std::string& job);

}  // namespace testsupport
