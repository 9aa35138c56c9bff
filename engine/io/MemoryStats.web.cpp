#include <malloc.h>

#include "engine/io/MemoryStats.h"

namespace engine {

MemoryStats ReadMemoryStats() {
    // The browser's allocator keeps everything in its one heap (arena); there are no mapped blocks.
    struct mallinfo info = mallinfo();
    MemoryStats stats;
    stats.allocated = static_cast<size_t>(info.uordblks);
    stats.reserved = static_cast<size_t>(info.arena);
    stats.unusedReserved = stats.reserved >= stats.allocated ? stats.reserved - stats.allocated : 0;
    return stats;
}

void ReturnFreeMemory() {}

}  // namespace engine
