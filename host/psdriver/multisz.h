// Answers of the driver's interfaces: values and multi-string lists copied into the caller's
// buffer, with the size needed reported either way.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/errors.h"
#include "platform/types.h"

namespace psdriver {

// Copies cb bytes of data; E_OUTOFMEMORY (size needed set) when the buffer is missing or short.
inline HRESULT Answer(const void* data, DWORD cb, DWORD type, DWORD* pdwDataType, BYTE* pbData, DWORD cbSize,
                      DWORD* pcbNeeded)
{
    if (pdwDataType) *pdwDataType = type;
    if (pcbNeeded) *pcbNeeded = cb;
    if (!pbData || cbSize < cb) return E_OUTOFMEMORY;
    std::memcpy(pbData, data, cb);
    return S_OK;
}

// list holds its strings each terminated; the answer ends it with one more terminator.
inline HRESULT AnswerList(const std::string& list, LPSTR buf, DWORD cbSize, DWORD* pcbNeeded)
{
    const DWORD cb = static_cast<DWORD>(list.size() + 1);
    if (pcbNeeded) *pcbNeeded = cb;
    if (!buf || cbSize < cb) return E_OUTOFMEMORY;
    std::memcpy(buf, list.data(), list.size());
    buf[list.size()] = '\0';
    return S_OK;
}

// The strings of a multi-string of at most cb bytes; false when it is not ended within them.
inline bool ParseMultiSz(LPCSTR buf, DWORD cb, std::vector<std::string>* out)
{
    out->clear();
    if (!buf) return false;
    DWORD pos = 0;
    while (pos < cb) {
        const size_t n = strnlen(buf + pos, cb - pos);
        if (pos + n >= cb) return false;
        if (n == 0) return true;
        out->emplace_back(buf + pos, n);
        pos += static_cast<DWORD>(n + 1);
    }
    return false;
}

}  // namespace psdriver
