// The game's private heap: created on the first allocation, destroyed by the entry point just
// before the process ends. Global operator new and delete go through it.
#pragma once
#include <cstddef>

namespace platform {
struct Heap;
}

// The heap, made on first use; null before the first allocation and after destroyPrivateHeap.
extern platform::Heap* gPrivateHeap;

// A block from the private heap, or null when it cannot be had (the heap is made when missing).
void* privateHeapAllocate(std::size_t bytes);
void privateHeapFree(void* block);
// Ends the heap; nothing may be allocated or freed after this.
void destroyPrivateHeap();

// While one lives, the thread's small blocks come from the heap's arena (platform/Heap.h): for
// building a tree that is freed together, such as a data file's elements.
class HeapArenaScope {
public:
    HeapArenaScope();
    ~HeapArenaScope();
    HeapArenaScope(const HeapArenaScope&) = delete;
    HeapArenaScope& operator=(const HeapArenaScope&) = delete;
};
// While one lives, the thread's allocations are cut from [at, at + size) of a block the caller
// holds, unaligned and uncounted (platform/Heap.h): for building strings whose texts go with
// that block and are never freed on their own. left() ends it early.
class HeapCarveScope {
public:
    HeapCarveScope(char* at, std::size_t size);
    ~HeapCarveScope();
    HeapCarveScope(const HeapCarveScope&) = delete;
    HeapCarveScope& operator=(const HeapCarveScope&) = delete;
    // Ends the carve; the bytes of it not cut (all of size_t's range when it was not open).
    std::size_t left();

private:
    bool mOpen = false;
};
// After freeing such a tree: lets its chunks go back now rather than at the thread's next free.
void privateHeapSettleFrees();
