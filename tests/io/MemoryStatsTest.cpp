#include "engine/io/MemoryStats.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

void* volatile g_keep;  // keeps the allocation from being optimised away

TEST(MemoryStats, AllocatingTenMegabytesRaisesTheFigures) {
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

}  // namespace
