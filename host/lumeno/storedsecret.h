// A secret as the plug-ins read it from the printer data: a secure-print PIN is read through the
// secret decoder when the printer's capability says secrets are encoded, so it is stored encoded
// then; every other secret is read as it stands.
#pragma once

#include <string>

#include "platform/win32.h"

namespace lumeno {

// The text to store under the printer data value for the secret. Throws Failure for a secret the
// plug-ins could not read back (empty, too long, or not surviving its own encoding).
std::string StoredSecretText(HANDLE printer, const std::string& value, const std::string& secret);

}  // namespace lumeno
