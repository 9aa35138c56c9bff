#include "engine/io/MemoryStats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

void* volatile g_keep;  // keeps the allocation from being optimised away

// The figures are the C library allocator's; a sanitizer build replaces it with its own.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SKIP_UNDER_A_SANITIZER() GTEST_SKIP() << "the sanitizer's allocator keeps books of its own"
#else
#define SKIP_UNDER_A_SANITIZER() (void)0
#endif

TEST(MemoryStats, AllocatingTenMegabytesRaisesTheFigures) {
    SKIP_UNDER_A_SANITIZER();
    constexpr size_t kSize = 10u << 20;
    engine::MemoryStats before = engine::ReadMemoryStats();
    void* block = std::malloc(kSize);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, kSize);
    g_keep = block;
    engine::MemoryStats during = engine::ReadMemoryStats();
    std::free(g_keep);
    engine::MemoryStats after = engine::ReadMemoryStats();

    EXPECT_GE(during.allocated, before.allocated + kSize);
    EXPECT_GE(during.reserved, before.reserved + kSize);
    EXPECT_EQ(during.unusedReserved, during.reserved - during.allocated);
    EXPECT_LT(after.allocated, during.allocated - kSize / 2);
}

// The resident pages of the process, as the system counts them.
size_t ResidentBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

TEST(MemoryStats, FreedBlocksBelowALiveOneGoBackToTheSystemWhenAsked) {
    SKIP_UNDER_A_SANITIZER();
    // Blocks small enough to come from the heap, not from their own mappings; the last one stays
    // allocated, so the freed ones lie below it and the heap's top cannot simply shrink.
    constexpr size_t kBlock = 32u << 10, kCount = 1024;
    std::vector<void*> blocks;
    for (size_t i = 0; i <= kCount; ++i) {
        blocks.push_back(std::malloc(kBlock));
        ASSERT_NE(blocks.back(), nullptr);
        std::memset(blocks.back(), 1, kBlock);
    }
    g_keep = blocks.back();
    for (size_t i = 0; i < kCount; ++i)
        std::free(blocks[i]);
    const size_t freed = ResidentBytes();
    engine::ReturnFreeMemory();
    const size_t returned = ResidentBytes();
    std::free(g_keep);

    EXPECT_LT(returned + kBlock * kCount / 2, freed);
}

}  // namespace
