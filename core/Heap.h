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
