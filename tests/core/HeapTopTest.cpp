// The C heap under the game's heap keeps a megabyte or so of free space at its top with their
// pages: the GL driver takes and frees about that much in small blocks every frame, and handing
// it back to the system each time made every frame fault its pages in again. The threads share
// a few such heaps.
#include "core/Heap.h"

#include <gtest/gtest.h>

#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

TEST(HeapTop, AFramesWorthOfSmallBlocksFreedKeepsItsPagesInAFewHeaps) {
#if !defined(__GLIBC__)
    GTEST_SKIP() << "the C heap's settings are glibc's";
#else
    if (kOwnAllocator)
        GTEST_SKIP() << "the sanitizer's allocator replaces the C heap";
    void* first = privateHeapAllocate(1);  // the game's heap made, and its settings with it
    ASSERT_NE(first, nullptr);
    privateHeapFree(first);
    // Blocks under the size that gets a mapping of its own, until the heap has grown by 1 MB,
    // then freed from the top down: the heap keeps them.
    malloc_trim(0);
    const auto* start = static_cast<const char*>(sbrk(0));
    std::vector<void*> pieces;
    while (static_cast<const char*>(sbrk(0)) - start < 1024 * 1024 && pieces.size() < 1000)
        pieces.push_back(std::malloc(64 * 1024));
    const void* grown = sbrk(0);
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
        std::free(*it);
    EXPECT_EQ(sbrk(0), grown);

    // Threads allocating at once share a few heaps, not one each that would keep as much again.
    // A thread's own heap is a 64 MB aligned mapping; the first heap lies below the break.
    constexpr int kThreads = 8;
    std::barrier allocated(kThreads + 1);
    std::vector<std::uintptr_t> blocks(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            void* block = std::malloc(256);
            blocks[i] = reinterpret_cast<std::uintptr_t>(block);
            allocated.arrive_and_wait();  // all alive at once
            allocated.arrive_and_wait();
            std::free(block);
        });
    allocated.arrive_and_wait();
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    allocated.arrive_and_wait();
    for (std::thread& thread : threads)
        thread.join();
    std::set<std::uintptr_t> heaps;
    for (std::uintptr_t block : blocks)
        heaps.insert(block < top ? 0 : block & ~((std::uintptr_t{1} << 26) - 1));
    EXPECT_LE(heaps.size(), 4u);
#endif
}

} // namespace
