#include "engine/scene/Object.h"

#include <memory>

namespace engine {

namespace {

// A free slot keeps the index of the next free one, so the free list costs no memory of its own.
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
    uint32_t nextFree = 0;  // while free: the slot freed before it (0: none)
};

// Slots live in fixed pages, so the table grows a page at a time as levels get bigger instead of
// doubling (and copying) one array; a slot never moves. Slot 0 stays empty so that a default
// ObjectId never resolves. Freed slots are reused most recently freed first.
class ObjectTable {
public:
    static constexpr uint32_t kPageBits = 10;
    static constexpr uint32_t kPageSlots = 1u << kPageBits;  // 16 KB a page

    ObjectTable() { Grow(); }

    uint32_t count() const { return m_count; }
    Slot& at(uint32_t index) { return m_pages[index >> kPageBits][index & (kPageSlots - 1)]; }
    const Slot& at(uint32_t index) const { return m_pages[index >> kPageBits][index & (kPageSlots - 1)]; }

    uint32_t Take() {
        if (m_firstFree != 0) {
            uint32_t index = m_firstFree;
            m_firstFree = at(index).nextFree;
            return index;
        }
        if (m_count == m_pages.size() * kPageSlots) Grow();
        return m_count++;
    }
    void Release(uint32_t index) {
        at(index).nextFree = m_firstFree;
        m_firstFree = index;
    }

private:
    void Grow() { m_pages.push_back(std::make_unique<Slot[]>(kPageSlots)); }

    std::vector<std::unique_ptr<Slot[]>> m_pages;
    uint32_t m_count = 1;  // slots handed out so far, slot 0 included
    uint32_t m_firstFree = 0;
};

// Never destroyed: assets holding objects may outlive every other static at exit.
ObjectTable& Table() {
    static ObjectTable* table = new ObjectTable;
    return *table;
}

}  // namespace

Object::Object() {
    ObjectTable& table = Table();
    uint32_t index = table.Take();
    Slot& slot = table.at(index);
    slot.object = this;
    m_id = ObjectId{index, slot.generation};
}

Object::~Object() {
    ObjectTable& table = Table();
    Slot& slot = table.at(m_id.index);
    slot.object = nullptr;
    ++slot.generation;
    table.Release(m_id.index);
}

Object* Object::Resolve(ObjectId id) {
    const ObjectTable& table = Table();
    if (id.index == 0 || id.index >= table.count()) return nullptr;
    const Slot& slot = table.at(id.index);
    return slot.generation == id.generation ? slot.object : nullptr;
}

}  // namespace engine
