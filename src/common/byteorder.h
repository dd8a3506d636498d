// Little-endian fields of a byte range, the order every stored record and wire block of the
// driver uses. Each read and write checks the range first: a read past the end gives 0 and a
// write past it is dropped, and the first such offset is kept, so that a caller checks once
// after a run of fields and can say where its data fell short.
#pragma once

#include <cstddef>
#include <string>

#include "platform/types.h"

class ByteReader {
public:
    static constexpr size_t kNoFault = static_cast<size_t>(-1);

    ByteReader(const void* p, size_t cb) : m_p(static_cast<const BYTE*>(p)), m_cb(cb) {}

    BYTE Byte(size_t off) { return static_cast<BYTE>(Read(off, 1)); }
    WORD Word(size_t off) { return static_cast<WORD>(Read(off, 2)); }
    DWORD Dword(size_t off) { return Read(off, 4); }

    // Whether every access so far was inside the range.
    bool Ok() const { return m_faultAt == kNoFault; }
    // The offset of the first access outside the range (kNoFault when none was).
    size_t FaultAt() const { return m_faultAt; }

protected:
    // Whether n bytes at off lie inside the range; records the first offset that does not.
    bool Inside(size_t off, size_t n)
    {
        if (m_p && off <= m_cb && n <= m_cb - off) return true;
        if (m_faultAt == kNoFault) m_faultAt = off;
        return false;
    }

private:
    // The n-byte value at off, least significant byte first.
    DWORD Read(size_t off, size_t n)
    {
        if (!Inside(off, n)) return 0;
        DWORD v = 0;
        for (size_t i = 0; i < n; ++i) v |= static_cast<DWORD>(m_p[off + i]) << (8 * i);
        return v;
    }

    const BYTE* m_p;
    size_t m_cb;
    size_t m_faultAt = kNoFault;
};

class ByteWriter : public ByteReader {
public:
    ByteWriter(void* p, size_t cb) : ByteReader(p, cb), m_p(static_cast<BYTE*>(p)) {}

    void PutWord(size_t off, WORD v) { Write(off, v, 2); }
    void PutDword(size_t off, DWORD v) { Write(off, v, 4); }

private:
    // Stores the low n bytes of v at off, least significant first.
    void Write(size_t off, DWORD v, size_t n)
    {
        if (!Inside(off, n)) return;
        for (size_t i = 0; i < n; ++i) m_p[off + i] = static_cast<BYTE>(v >> (8 * i));
    }

    BYTE* m_p;
};

// Appends a 32-bit value, least significant byte first, to a growing block.
inline void AppendDword(std::string* pOut, DWORD v)
{
    for (int i = 0; i < 4; ++i) pOut->push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
