#include "engine/io/MemoryStats.h"

#include <malloc.h>

namespace engine {

MemoryStats ReadMemoryStats() {
    // Large blocks are mapped one by one (hblkhd); the rest lives in the arenas (arena).
    struct mallinfo2 info = mallinfo2();
    MemoryStats stats;
    stats.allocated = info.uordblks + info.hblkhd;
    stats.reserved = info.arena + info.hblkhd;
    stats.unusedReserved = stats.reserved >= stats.allocated ? stats.reserved - stats.allocated : 0;
    return stats;
}

void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace engine
