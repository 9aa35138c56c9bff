#pragma once
// What the allocator holds, for the frame-rate overlay.

#include <cstddef>

namespace engine {

struct MemoryStats {
    size_t allocated = 0;       // bytes in blocks the program has allocated and not freed
    size_t reserved = 0;        // bytes the allocator has taken from the system
    size_t unusedReserved = 0;  // reserved bytes not in use (free blocks the allocator keeps)
};

MemoryStats ReadMemoryStats();

}  // namespace engine
