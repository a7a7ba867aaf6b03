// The process-wide heap that every allocation of the game comes from.
// Callers: core/Heap.cpp (global operator new and delete, raw buffers) only.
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

// Between enter and leave (they nest), the calling thread's small blocks are cut in order from
// chunks of the heap's arena instead of the C allocator: a tree built there lies in a few
// chunks and freeing it only counts its blocks, and a chunk whose blocks are all free is taken
// back whole, so many such trees of different sizes leave no holes behind. Leave closes the
// thread's chunk (what is left of it is not used again).
void heapArenaEnter(Heap* heap);
void heapArenaLeave(Heap* heap);
// Between begin and end, the calling thread's allocations are cut in order from [at, at + size)
// of a block its caller holds, with no alignment and no count: for the byte texts of strings
// that are never freed on their own but go with that block. One that does not fit comes from
// the arena as usual (it then is a block of its own). End says how many bytes were left over.
void heapCarveBegin(Heap* heap, char* at, std::size_t size);
std::size_t heapCarveEnd(Heap* heap);
// Hands on the frees this thread has counted but not yet told their chunk, so that a chunk
// freed whole is taken back now; for the end of freeing a tree.
void heapArenaSettle(Heap* heap);

// What the arena holds: chunks with blocks in use, and chunks free (kept with their pages for
// the next tree, or given back to the system).
struct HeapArenaStats {
    std::size_t chunkBytes;
    std::size_t chunksInUse;
    std::size_t chunksKept;
    std::size_t chunksReturned;
};
HeapArenaStats heapArenaStats(Heap* heap);

} // namespace platform
