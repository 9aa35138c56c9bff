#pragma once
// What the allocator holds, for the frame-rate overlay and the soak, and a way to hand back what it
// keeps unused.

#include <cstddef>

namespace engine {

struct MemoryStats {
    size_t allocated = 0;       // bytes in blocks the program has allocated and not freed
    size_t reserved = 0;        // bytes the allocator has taken from the system
    size_t unusedReserved = 0;  // reserved bytes not in use (free blocks the allocator keeps)
};

MemoryStats ReadMemoryStats();

// Hands the allocator's free pages back to the system: after a large release (a level's objects)
// the freed memory otherwise stays resident. Costs well under a millisecond on the game's heap; does
// nothing where the allocator has no such call.
void ReturnFreeMemory();

}  // namespace engine
