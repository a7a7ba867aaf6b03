// The heap over the C allocator, which already grows on demand and serialises access: the
// heap object is only a token. Blocks carry no header of their own (a count kept in one cost
// every allocation a locked add and 16 bytes, and nothing read it).
#include "platform/Heap.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {

struct Heap {};

Heap* heapCreate(std::size_t /*initialSize*/) {
    void* memory = std::malloc(sizeof(Heap));
    return memory ? new (memory) Heap() : nullptr;
}

void* heapAllocAligned(Heap* /*heap*/, std::size_t size, std::size_t alignment) {
    if (size == 0)
        size = 1;  // a distinct block, never null
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    void* block = nullptr;
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

void* heapAlloc(Heap* heap, std::size_t size) {
    return heapAllocAligned(heap, size, alignof(std::max_align_t));
}

void heapFree(Heap* /*heap*/, void* block) {
    std::free(block);
}

void heapDestroy(Heap* heap) {
    heap->~Heap();
    std::free(heap);
}

void heapReturnFreeMemory() {
    malloc_trim(0);
}

} // namespace platform
