// One allocation shared by objects that are released one by one.
#include "devlink/snmp/sharedblock.h"

#include <new>

#include "devlink/snmp/recycler.h"

namespace devlink {

// A block of slots with the creator's hold; null when memory runs out.
CSharedBlock* CSharedBlock::create(size_t slot_size, size_t slots) {
    size_t bytes = 0;  // checked without a division, which would cost more than the rest
    if (slot_size % kAlign != 0 || __builtin_mul_overflow(slot_size, slots, &bytes) ||
        __builtin_add_overflow(bytes, kSharedBlockHeader, &bytes))
        return nullptr;
    void* memory = recycler_take(bytes);
    if (!memory) return nullptr;
    return new (memory) CSharedBlock(slot_size, slots);
}

// Frees the block once its last object and hold are gone.
void CSharedBlock::free_block() {
    size_t size = kSharedBlockHeader + slot_size_ * slots_;
    this->~CSharedBlock();
    ASAN_UNPOISON_MEMORY_REGION(this, size);
    recycler_give(this, size);
}

}  // namespace devlink
