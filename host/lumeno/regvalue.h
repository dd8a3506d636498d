// Registry-typed values as the reg and printer data commands take and print them: a type word
// (sz, dword, binary, multi_sz) and text in; the type's name and the data in words out.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/win32.h"

namespace lumeno {

// Text that the value's type cannot hold; each command says in its own way how it fails.
struct BadValue : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The type's name as reg query prints it (REG_SZ ...; REG_NONE for a type it does not name).
const char* RegTypeName(DWORD type);

// A value's data as reg query prints it: text to its first NUL, a DWORD in hex, strings of a
// multi-string separated by \0, anything else in hex pairs.
std::string RegDataText(DWORD type, const std::vector<BYTE>& data);

// The bytes of a value typed as text in the type word's type; sets *regType. Throws UsageError
// for an unknown type word and BadValue for text the type cannot hold.
std::vector<BYTE> EncodeRegData(const std::string& type, const std::string& text, DWORD* regType);

}  // namespace lumeno
