#pragma once
// A map that enumerates its entries in the order they were first added, as the game's tables and
// stored maps expect. Entries are never removed; references to values stay valid as entries are added.

#include <cstddef>
#include <deque>
#include <unordered_map>
#include <utility>

namespace peckish {

template <class K, class V>
class OrderedMap {
public:
    using Entry = std::pair<K, V>;

    std::size_t size() const { return m_entries.size(); }
    bool empty() const { return m_entries.empty(); }
    void reserve(std::size_t count) { m_index.reserve(count); }

    bool Contains(const K& key) const { return m_index.find(key) != m_index.end(); }

    V* Find(const K& key) {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }
    const V* Find(const K& key) const {
        auto it = m_index.find(key);
        return it == m_index.end() ? nullptr : &m_entries[it->second].second;
    }

    // Adds the entry unless the key is present; returns whether it was added.
    bool TryAdd(const K& key, V value) {
        auto [it, added] = m_index.try_emplace(key, m_entries.size());
        if (!added) return false;
        m_entries.emplace_back(key, std::move(value));
        return true;
    }

    // Replaces the value of a present key, otherwise adds the entry at the end.
    void Set(const K& key, V value) {
        if (V* existing = Find(key)) {
            *existing = std::move(value);
            return;
        }
        TryAdd(key, std::move(value));
    }

    // The entry added index-th, for walks that change values.
    const K& KeyAt(std::size_t index) const { return m_entries[index].first; }
    V& ValueAt(std::size_t index) { return m_entries[index].second; }

    // Entries in insertion order; values change through Find or Set, keys never.
    auto begin() const { return m_entries.begin(); }
    auto end() const { return m_entries.end(); }

    bool operator==(const OrderedMap& other) const { return m_entries == other.m_entries; }

private:
    std::deque<Entry> m_entries;
    std::unordered_map<K, std::size_t> m_index;
};

}  // namespace peckish
