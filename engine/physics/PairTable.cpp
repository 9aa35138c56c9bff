/*
 * A hash table with linear probing that finds or adds the entry of a pair. FindOrInsert may move
 * the slots through Rehash, so a reference it returned earlier must not be used after the next
 * call.
 */
#include "engine/physics/PairTable.h"

#include <utility>

namespace engine {

size_t PairTable::Hash(const Key& key) {
    uint64_t h = key.a * 0x9E3779B97F4A7C15ull;
    h ^= (key.b + (key.trigger ? 0x632BE59BD9B4E019ull : 0)) * 0xC2B2AE3D27D4EB4Full;
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 32;
    return static_cast<size_t>(h);
}

PairTable::Entry& PairTable::FindOrInsert(const Key& key, bool& inserted) {
    // Kept at most half full, so the probe below is sure to meet a free slot and end: the 33rd key
    // takes 64 slots to 128.
    if ((m_count + 1) * 2 > m_slots.size()) Rehash(m_slots.empty() ? 64 : m_slots.size() * 2);
    // The mask stands in for a modulo only because the capacity is a power of two.
    const size_t mask = m_slots.size() - 1;
    for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
        Slot& slot = m_slots[i];
        if (!slot.used) {
            slot.used = true;
            slot.key = key;
            slot.entry = Entry{};
            ++m_count;
            inserted = true;
            return slot.entry;
        }
        if (slot.key == key) {
            inserted = false;
            return slot.entry;
        }
    }
}

void PairTable::Rehash(size_t capacity) {
    std::vector<Slot> old(capacity);
    // Now m_slots holds the empty slots and old the entries to place again; m_count does not
    // change.
    old.swap(m_slots);
    const size_t mask = capacity - 1;
    for (const Slot& slot : old) {
        if (!slot.used) continue;
        size_t i = Hash(slot.key) & mask;
        while (m_slots[i].used)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

void PairTable::clear() {
    m_slots.clear();
    m_count = 0;
}

}  // namespace engine
