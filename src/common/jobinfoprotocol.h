// The private escape and the job-information block it carries: the host's driver sends them
// and the rendering plug-in takes them, so both read their codes from here.
#pragma once

#include "platform/win32.h"

// The private escape code, also the code QUERYESCSUPPORT is asked about.
constexpr ULONG JOBINFO_ESCAPE = 0x4B545056;
// The first word of the escape's input when a job-information block follows.
constexpr DWORD JOBINFO_ESCAPE_TAG = 0x4B545053;

// The block: a 16-byte header (signature, version, record count, size of the records), then
// records of item index, item kind and data length, each followed by its data.
constexpr DWORD JOBINFO_SIGNATURE = 0x4B744A49;  // "IJtK"
constexpr DWORD JOBINFO_VERSION = 1;
constexpr DWORD JOBINFO_HEADER = 16;
constexpr DWORD JOBINFO_RECORD_HEADER = 12;

// Item kinds.
constexpr DWORD DIK_WORD = 1;
constexpr DWORD DIK_DWORD = 2;
constexpr DWORD DIK_RECORD = 3;
constexpr DWORD DIK_TEXT = 4;
