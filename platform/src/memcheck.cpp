#include "platform/memcheck.h"

#include <cstdio>
#include <cstdint>

namespace {

// Whether [from, to) lies in writable mappings, read from the process's map list; a block
// spanning adjacent writable mappings counts as writable.
bool RangeWritable(uintptr_t from, uintptr_t to)
{
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return false;
    unsigned long start = 0, end = 0;
    char perms[8] = {};
    char line[512];
    uintptr_t covered = from;
    while (covered < to && std::fgets(line, sizeof line, maps)) {
        if (std::sscanf(line, "%lx-%lx %7s", &start, &end, perms) != 3) continue;
        if (covered < start || covered >= end) continue;
        if (perms[1] != 'w') break;
        covered = end;
    }
    std::fclose(maps);
    return covered >= to;
}

}  // namespace

BOOL IsBadWritePtr(LPVOID p, UINT_PTR cb)
{
    if (cb == 0) return FALSE;
    if (!p) return TRUE;
    const auto from = reinterpret_cast<uintptr_t>(p);
    if (from + cb < from) return TRUE;
    return RangeWritable(from, from + cb) ? FALSE : TRUE;
}
