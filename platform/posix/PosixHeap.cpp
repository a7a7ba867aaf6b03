// The heap over the C allocator: the system allocator already grows on demand, so the
// heap object only keeps count of what it holds.
#include "platform/Heap.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace platform {

struct Heap {
    std::atomic<std::size_t> bytesInUse{0};
};

namespace {
// Every block has two words in front of it: the distance back to the raw allocation,
// and the block's size, so that freeing can keep the count.
constexpr std::size_t kMinAlign = alignof(std::max_align_t);
static_assert(kMinAlign >= 2 * sizeof(std::size_t));

std::size_t* headerOf(void* block) {
    return static_cast<std::size_t*>(block) - 2;
}
} // namespace

Heap* heapCreate(std::size_t /*initialSize*/) {
    void* memory = std::malloc(sizeof(Heap));
    return memory ? new (memory) Heap() : nullptr;
}

void* heapAllocAligned(Heap* heap, std::size_t size, std::size_t alignment) {
    if (alignment < kMinAlign)
        alignment = kMinAlign;
    if (size > SIZE_MAX - 2 * alignment)
        return nullptr;
    auto* raw = static_cast<unsigned char*>(std::malloc(size + alignment));
    if (!raw)
        return nullptr;
    // malloc gives kMinAlign, so the first aligned address past the raw start leaves room
    // for the header.
    std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + 1;
    std::uintptr_t aligned = (start + alignment - 1) & ~(static_cast<std::uintptr_t>(alignment) - 1);
    auto* block = reinterpret_cast<unsigned char*>(aligned);
    std::size_t* header = headerOf(block);
    header[0] = static_cast<std::size_t>(block - raw);
    header[1] = size;
    heap->bytesInUse += size;
    return block;
}

void* heapAlloc(Heap* heap, std::size_t size) {
    return heapAllocAligned(heap, size, kMinAlign);
}

void heapFree(Heap* heap, void* block) {
    std::size_t* header = headerOf(block);
    heap->bytesInUse -= header[1];
    std::free(static_cast<unsigned char*>(block) - header[0]);
}

void heapDestroy(Heap* heap) {
    heap->~Heap();
    std::free(heap);
}

std::size_t heapBytesInUse(const Heap* heap) {
    return heap->bytesInUse.load();
}

} // namespace platform
