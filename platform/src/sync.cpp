/*
 * Emulates Win32 critical sections with a heap-allocated recursive mutex per section, so one
 * thread may enter repeatedly; every call ignores a null section, and Enter and Leave do nothing
 * before Initialize or after Delete.
 */
#include "platform/sync.h"

void InitializeCriticalSection(LPCRITICAL_SECTION cs)
{
    // Initializing twice keeps the existing mutex instead of leaking it.
    if (cs && !cs->lock) cs->lock = new std::recursive_mutex;
}

void DeleteCriticalSection(LPCRITICAL_SECTION cs)
{
    if (!cs) return;
    delete cs->lock;
    cs->lock = nullptr;
}

void EnterCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs && cs->lock) cs->lock->lock();
}

void LeaveCriticalSection(LPCRITICAL_SECTION cs)
{
    if (cs && cs->lock) cs->lock->unlock();
}

namespace {
// Atomic access to a volatile LONG, as the Interlocked calls give.
std::atomic_ref<LONG> Ref(volatile LONG* value) { return std::atomic_ref<LONG>(*const_cast<LONG*>(value)); }
}  // namespace

LONG InterlockedIncrement(volatile LONG* value) { return Ref(value).fetch_add(1) + 1; }
LONG InterlockedDecrement(volatile LONG* value) { return Ref(value).fetch_sub(1) - 1; }
LONG InterlockedExchange(volatile LONG* target, LONG value) { return Ref(target).exchange(value); }

LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand)
{
    LONG expected = comparand;
    Ref(target).compare_exchange_strong(expected, exchange);
    // On failure compare_exchange_strong writes the current value into expected, so the old value
    // returns either way: target 5, comparand 5 gives 5 and stores exchange.
    return expected;
}
