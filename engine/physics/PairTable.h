#pragma once
// The pairs of colliders that touched, keyed by the two colliders' ids and the kind of touch: an
// open-addressing table kept in one array, since the physics world looks up every touching pair
// and walks the whole table after each step.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class PairTable {
public:
    struct Key {
        uint64_t a = 0;  // the lower collider id first
        uint64_t b = 0;
        bool trigger = false;
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        const void* first = nullptr;  // the physics objects standing for the key's two colliders
        const void* second = nullptr;
        uint32_t step = 0;  // last step the pair touched
    };

    // The entry for a key, made empty when new (`inserted` then true).
    Entry& FindOrInsert(const Key& key, bool& inserted);
    // Drops the entries for which `keep` is false.
    template <class Keep>
    void Retain(Keep keep) {
        bool dropped = false;
        for (Slot& slot : m_slots) {
            if (slot.used && !keep(slot.entry)) {
                slot.used = false;
                --m_count;
                dropped = true;
            }
        }
        if (dropped) Rehash(m_slots.size());  // keeps every probe chain whole
    }
    template <class Visit>
    void ForEach(Visit visit) const {
        for (const Slot& slot : m_slots) {
            if (slot.used) visit(slot.entry);
        }
    }
    size_t size() const { return m_count; }
    void clear();

private:
    struct Slot {
        Key key;
        Entry entry;
        bool used = false;
    };
    static size_t Hash(const Key& key);
    void Rehash(size_t capacity);

    std::vector<Slot> m_slots;
    size_t m_count = 0;
};

}  // namespace engine
