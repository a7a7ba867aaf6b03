// The heap over the C allocator, which already grows on demand and serialises access: the
// heap object is only a token. Blocks carry no header of their own (a count kept in one cost
// every allocation a locked add and 16 bytes, and nothing read it).
//
// Beside it, the arena: one range of address space reserved at first use, cut into chunks.
// A thread inside an arena scope takes a chunk and cuts blocks from it in order; the chunk's
// header counts its live blocks. A free inside the range only counts (on the freeing thread,
// handed to the chunk when the thread moves to another chunk or settles), so freeing a tree
// cut from a few chunks costs a few atomic operations, and a chunk reaches zero only once it
// is closed and every block is gone. Chunks taken back are kept with their pages, up to a
// limit, and beyond it handed back to the system. A carve lends a thread the rest of a block its
// caller holds: what the thread allocates meanwhile is cut from it, uncounted.
#include "platform/Heap.h"

#include <sys/mman.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Under the leak checker the chunks in use are roots of its scan: a block of the C heap that only
// a tree in the arena points to is still in use.
#if defined(__SANITIZE_ADDRESS__)
#define FERNWICK_LEAK_CHECKER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define FERNWICK_LEAK_CHECKER 1
#endif
#endif
#if defined(FERNWICK_LEAK_CHECKER)
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <new>

namespace platform {

struct Heap {};

namespace {

constexpr std::size_t kChunkSize = 64 * 1024;
constexpr std::size_t kChunkCount = 16 * 1024;  // 1 GB of address space
constexpr std::size_t kRegionSize = kChunkSize * kChunkCount;
// A larger block comes from the C allocator: a chunk holds many blocks, and a child list of
// thousands of entries grown by doubling would leave its old copies behind in the chunk.
constexpr std::size_t kLargestBlock = 8 * 1024;
constexpr std::size_t kBlockAlignment = 16;
constexpr std::size_t kHeaderSize = 16;
// Free chunks kept with their pages for the next tree (32 MB); the rest go back to the system.
constexpr std::size_t kKeptChunkLimit = 512;

// From this size on, a block of the C allocator has a mapping of its own.
constexpr std::size_t kLargeBlockLimit = 128 * 1024;
// Free space at the top of the C heap kept with its pages rather than handed back.
constexpr std::size_t kKeptTopLimit = 1536 * 1024;
// The C allocator's heaps for all threads together.
constexpr std::size_t kHeapCountLimit = 4;

struct ChunkHeader {
    // Closed chunk: blocks still in use. Open chunk: minus the frees handed on so far (the
    // blocks cut are added when it closes), so it cannot reach zero while blocks are cut.
    std::atomic<std::int64_t> live;
};

// The range's first byte. Until it is reserved, the range lies at the top of the address space,
// where no block of the process can be.
std::atomic<std::uintptr_t> gRegionBegin{~std::uintptr_t(0) - kRegionSize + 1};
bool gRegionReserved = false;  // under gRegionMutex

std::mutex gRegionMutex;
bool gRegionTried = false;
std::size_t gFreshChunks = 0;  // chunks never handed out begin at this index
// Free chunks by index: kept ones with their pages, returned ones given back to the system.
std::uint32_t gKept[kKeptChunkLimit];
std::size_t gKeptCount = 0;
std::uint32_t gReturned[kChunkCount];
std::size_t gReturnedCount = 0;
std::size_t gChunksInUse = 0;

struct ThreadArena {
    int depth;                // nested scopes
    char* chunk;              // the chunk blocks are cut from, or null
    std::size_t used;         // bytes of it cut so far
    std::int64_t cut;         // blocks cut from it
    char* freedChunk;         // the chunk of the frees counted here, or null
    std::int64_t freed;       // frees counted and not yet handed on
    char* carveAt;            // the open carve's next byte, or null
    char* carveEnd;
};
constinit thread_local ThreadArena tArena{};

inline bool inRegion(const void* block) {
    return reinterpret_cast<std::uintptr_t>(block) - gRegionBegin.load(std::memory_order_relaxed) < kRegionSize;
}

inline std::size_t chunkIndex(const char* chunk) {
    return (reinterpret_cast<std::uintptr_t>(chunk) - gRegionBegin.load(std::memory_order_relaxed)) / kChunkSize;
}

inline char* chunkAt(std::size_t index) {
    return reinterpret_cast<char*>(gRegionBegin.load(std::memory_order_relaxed) + index * kChunkSize);
}

inline ChunkHeader* header(char* chunk) {
    return reinterpret_cast<ChunkHeader*>(chunk);
}

void reserveRegion() {
    gRegionTried = true;
    // Address space only: pages are backed as blocks touch them.
    void* memory = mmap(nullptr, kRegionSize + kChunkSize, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return;
    // Chunks aligned to their size, so a block's chunk is its address rounded down.
    const auto raw = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t begin = (raw + kChunkSize - 1) & ~(kChunkSize - 1);
    gRegionBegin.store(begin, std::memory_order_relaxed);
    gRegionReserved = true;
}

// A free chunk with its live count at zero, or null when the range is used up.
char* takeChunk() {
    std::lock_guard lock(gRegionMutex);
    if (!gRegionTried)
        reserveRegion();
    if (!gRegionReserved)
        return nullptr;
    std::size_t index = 0;
    if (gKeptCount > 0)
        index = gKept[--gKeptCount];
    else if (gFreshChunks < kChunkCount)
        index = gFreshChunks++;
    else if (gReturnedCount > 0)
        index = gReturned[--gReturnedCount];
    else
        return nullptr;
    ++gChunksInUse;
    char* chunk = chunkAt(index);
    new (chunk) ChunkHeader{};
#if defined(FERNWICK_LEAK_CHECKER)
    __lsan_register_root_region(chunk, kChunkSize);
#endif
    return chunk;
}

void giveBackChunk(char* chunk) {
    std::lock_guard lock(gRegionMutex);
    --gChunksInUse;
#if defined(FERNWICK_LEAK_CHECKER)
    __lsan_unregister_root_region(chunk, kChunkSize);
#endif
    const auto index = static_cast<std::uint32_t>(chunkIndex(chunk));
    if (gKeptCount < kKeptChunkLimit) {
        gKept[gKeptCount++] = index;
        return;
    }
    madvise(chunk, kChunkSize, MADV_DONTNEED);
    gReturned[gReturnedCount++] = index;
}

void settleFrees(ThreadArena& arena) {
    if (arena.freed > 0) {
        if (header(arena.freedChunk)->live.fetch_sub(arena.freed, std::memory_order_acq_rel) == arena.freed)
            giveBackChunk(arena.freedChunk);
    }
    arena.freedChunk = nullptr;
    arena.freed = 0;
}

void closeChunk(ThreadArena& arena) {
    if (!arena.chunk)
        return;
    if (header(arena.chunk)->live.fetch_add(arena.cut, std::memory_order_acq_rel) + arena.cut == 0)
        giveBackChunk(arena.chunk);
    arena.chunk = nullptr;
    arena.used = 0;
    arena.cut = 0;
}

// Hands on what a thread counted when it ends.
struct ThreadArenaEnd {
    bool armed = false;
    ~ThreadArenaEnd() {
        settleFrees(tArena);
        closeChunk(tArena);
    }
};
thread_local ThreadArenaEnd tArenaEnd;

// Apart from heapAllocAligned and heapFree, so that their usual path (the C allocator) saves no
// registers for it.
[[gnu::noinline]] void* arenaAlloc(std::size_t size, std::size_t alignment) {
    ThreadArena& arena = tArena;
    // Byte texts laid out by their holder: cut in order, never blocks of their own.
    if (arena.carveAt && size <= static_cast<std::size_t>(arena.carveEnd - arena.carveAt)) {
        void* block = arena.carveAt;
        arena.carveAt += size;
        return block;
    }
    if (size > kLargestBlock || alignment > kBlockAlignment)
        return nullptr;
    size = (size + kBlockAlignment - 1) & ~(kBlockAlignment - 1);
    if (!arena.chunk || arena.used + size > kChunkSize) {
        closeChunk(arena);
        arena.chunk = takeChunk();
        if (!arena.chunk)
            return nullptr;
        tArenaEnd.armed = true;
        arena.used = kHeaderSize;
    }
    void* block = arena.chunk + arena.used;
    arena.used += size;
    ++arena.cut;
    return block;
}

[[gnu::noinline]] void arenaFree(void* block) {
    ThreadArena& arena = tArena;
    const std::uintptr_t begin = gRegionBegin.load(std::memory_order_relaxed);
    char* chunk = reinterpret_cast<char*>(
        begin + ((reinterpret_cast<std::uintptr_t>(block) - begin) & ~(kChunkSize - 1)));
    if (chunk != arena.freedChunk) {
        settleFrees(arena);
        arena.freedChunk = chunk;
        tArenaEnd.armed = true;
    }
    ++arena.freed;
}

[[gnu::noinline]] void* alignedAlloc(std::size_t size, std::size_t alignment) {
    void* block = nullptr;
    if (alignment < sizeof(void*))
        alignment = sizeof(void*);
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

} // namespace

Heap* heapCreate(std::size_t /*initialSize*/) {
#if defined(__GLIBC__)
    // Large blocks (pictures on their way to a texture, a texture's own storage in a software
    // renderer) each get their own mapping, given back whole when freed. By default the C
    // allocator raises that limit after the first such free and puts later large blocks in its
    // heap, where blocks of slightly different sizes at every level start and restart left holes
    // that nothing fitted: resident memory grew with play while the blocks in use did not.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargeBlockLimit));
    // Fixing that limit also fixes the free space the heap keeps at its top at 128 KB: the GL
    // driver's blocks for each frame's drawing went back to the system after every frame and
    // were faulted in again in the next (about half of a map page's main thread). The threads share
    // a few heaps, or each thread's heap would keep that much too (one alone kept the loading
    // workers waiting on each other).
    mallopt(M_ARENA_MAX, static_cast<int>(kHeapCountLimit));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kKeptTopLimit));
#endif
    void* memory = std::malloc(sizeof(Heap));
    return memory ? new (memory) Heap() : nullptr;
}

void* heapAllocAligned(Heap* /*heap*/, std::size_t size, std::size_t alignment) {
    if (size == 0)
        size = 1;  // a distinct block, never null
    if (tArena.depth > 0) [[unlikely]] {
        if (void* block = arenaAlloc(size, alignment))
            return block;
    }
    if (alignment <= alignof(std::max_align_t))
        return std::malloc(size);
    return alignedAlloc(size, alignment);
}

void* heapAlloc(Heap* heap, std::size_t size) {
    return heapAllocAligned(heap, size, alignof(std::max_align_t));
}

void heapFree(Heap* /*heap*/, void* block) {
    if (inRegion(block)) [[unlikely]]
        arenaFree(block);
    else
        std::free(block);
}

void heapDestroy(Heap* heap) {
    heap->~Heap();
    std::free(heap);
}

void heapArenaEnter(Heap* /*heap*/) {
    ++tArena.depth;
}

void heapArenaLeave(Heap* /*heap*/) {
    if (--tArena.depth == 0) {
        closeChunk(tArena);
        settleFrees(tArena);
    }
}

void heapCarveBegin(Heap* /*heap*/, char* at, std::size_t size) {
    ++tArena.depth;
    tArena.carveAt = at;
    tArena.carveEnd = at + size;
}

std::size_t heapCarveEnd(Heap* heap) {
    const auto left = static_cast<std::size_t>(tArena.carveEnd - tArena.carveAt);
    tArena.carveAt = nullptr;
    tArena.carveEnd = nullptr;
    heapArenaLeave(heap);
    return left;
}

void heapArenaSettle(Heap* /*heap*/) {
    settleFrees(tArena);
}

HeapArenaStats heapArenaStats(Heap* /*heap*/) {
    std::lock_guard lock(gRegionMutex);
    return {kChunkSize, gChunksInUse, gKeptCount, gReturnedCount};
}

} // namespace platform
