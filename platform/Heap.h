// The process-wide heap that every allocation of the game comes from.
// Callers: core/Heap.cpp (global operator new and delete, raw buffers); the textures hand free
// memory back once the start-up's pictures are up.
#pragma once
#include <cstddef>

namespace platform {

struct Heap;

// A new heap of the given initial size; null when it cannot be made.
Heap* heapCreate(std::size_t initialSize);
// A block of `size` bytes (never null for size 0); null when the heap is out of room.
void* heapAlloc(Heap* heap, std::size_t size);
// A block aligned to `alignment` (a power of two); null on failure.
void* heapAllocAligned(Heap* heap, std::size_t size, std::size_t alignment);
void heapFree(Heap* heap, void* block);
// Releases the heap itself; blocks still held go with the process.
void heapDestroy(Heap* heap);
// Hands the free memory of every thread's pool back to the system (after a burst of large
// blocks made on worker threads and freed here).
void heapReturnFreeMemory();

} // namespace platform
