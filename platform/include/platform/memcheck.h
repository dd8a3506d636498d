// Whether the caller may write a block of its own memory: for interfaces that must refuse a
// buffer they cannot write instead of faulting on it.
#pragma once

#include "platform/types.h"

// TRUE when any byte of [p, p + cb) is not in a writable mapping of the process.
BOOL IsBadWritePtr(LPVOID p, UINT_PTR cb);
