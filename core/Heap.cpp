/*
 * Replaces the global operator new and delete with versions that work on one private heap, and
 * gives scopes that put that heap into its arena or carve mode for a while. The throwing forms of
 * new end in allocateOrThrow, the nothrow forms in privateHeapAllocate, and the forms of delete in
 * privateHeapFree. They share gPrivateHeap, which ensureHeap fills on first need and
 * destroyPrivateHeap sets back to null.
 */
#include "core/Heap.h"

#include "platform/Heap.h"

#include <new>

// Null is a constant initialiser, so the pointer is valid before the constructors of any file's
// globals run; those may already call operator new.
platform::Heap* gPrivateHeap = nullptr;

namespace {

// The heap starts large so that the many small allocations of loading need not grow it.
constexpr std::size_t kInitialHeapSize = 256u * 1024u * 1024u;

// The standard allocation error carries the text "bad allocation".
struct BadAllocation : std::bad_alloc {
    const char* what() const noexcept override { return "bad allocation"; }
};

// A failed creation leaves the pointer null, so the next call tries again.
bool ensureHeap() {
    if (!gPrivateHeap)
        gPrivateHeap = platform::heapCreate(kInitialHeapSize);
    return gPrivateHeap != nullptr;
}

// The throwing forms of new may not return null, so both failures, no heap and no block, become an
// exception here.
void* allocateOrThrow(std::size_t bytes, std::size_t alignment) {
    if (!ensureHeap())
        throw BadAllocation();
    void* block = platform::heapAllocAligned(gPrivateHeap, bytes, alignment);
    if (!block)
        throw BadAllocation();
    return block;
}

} // namespace

void* privateHeapAllocate(std::size_t bytes) {
    if (!ensureHeap())
        return nullptr;
    return platform::heapAlloc(gPrivateHeap, bytes);
}

// Deleting null must do nothing, and a free that comes while there is no heap is ignored.
void privateHeapFree(void* block) {
    if (gPrivateHeap && block)
        platform::heapFree(gPrivateHeap, block);
}

HeapArenaScope::HeapArenaScope() {
    if (ensureHeap())
        platform::heapArenaEnter(gPrivateHeap);
}

HeapArenaScope::~HeapArenaScope() {
    if (gPrivateHeap)
        platform::heapArenaLeave(gPrivateHeap);
}

HeapCarveScope::HeapCarveScope(char* at, std::size_t size) {
    if (ensureHeap()) {
        // mOpen is set only once a carve has begun, so without a heap left() and the destructor
        // have nothing to end.
        platform::heapCarveBegin(gPrivateHeap, at, size);
        mOpen = true;
    }
}

HeapCarveScope::~HeapCarveScope() {
    left();
}

std::size_t HeapCarveScope::left() {
    if (!mOpen)
        return static_cast<std::size_t>(-1);
    // Cleared first, so the destructor does not end the carve again after an early left().
    mOpen = false;
    return platform::heapCarveEnd(gPrivateHeap);
}

void privateHeapSettleFrees() {
    if (gPrivateHeap)
        platform::heapArenaSettle(gPrivateHeap);
}

void destroyPrivateHeap() {
    if (gPrivateHeap)
        platform::heapDestroy(gPrivateHeap);
    gPrivateHeap = nullptr;
}

void* operator new(std::size_t bytes) {
    return allocateOrThrow(bytes, alignof(std::max_align_t));
}

void* operator new[](std::size_t bytes) {
    return allocateOrThrow(bytes, alignof(std::max_align_t));
}

void* operator new(std::size_t bytes, std::align_val_t alignment) {
    return allocateOrThrow(bytes, static_cast<std::size_t>(alignment));
}

void* operator new[](std::size_t bytes, std::align_val_t alignment) {
    return allocateOrThrow(bytes, static_cast<std::size_t>(alignment));
}

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    return privateHeapAllocate(bytes);
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    return privateHeapAllocate(bytes);
}

void operator delete(void* block) noexcept {
    privateHeapFree(block);
}

void operator delete[](void* block) noexcept {
    privateHeapFree(block);
}

void operator delete(void* block, std::size_t) noexcept {
    privateHeapFree(block);
}

void operator delete[](void* block, std::size_t) noexcept {
    privateHeapFree(block);
}

void operator delete(void* block, std::align_val_t) noexcept {
    privateHeapFree(block);
}

void operator delete[](void* block, std::align_val_t) noexcept {
    privateHeapFree(block);
}

void operator delete(void* block, std::size_t, std::align_val_t) noexcept {
    privateHeapFree(block);
}

void operator delete[](void* block, std::size_t, std::align_val_t) noexcept {
    privateHeapFree(block);
}

// The language calls this form when a constructor throws inside new (std::nothrow).
void operator delete(void* block, const std::nothrow_t&) noexcept {
    privateHeapFree(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept {
    privateHeapFree(block);
}
