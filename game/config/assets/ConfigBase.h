#pragma once
// A read-only table of records of type T keyed by an unsigned 32-bit number, enumerated in the order
// the records were added (for a loaded table, the order of the pairs in its file).

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "engine/io/Log.h"
#include "game/config/OrderedMap.h"
#include "game/config/assets/ConfigDataBase.h"

namespace peckish::Assets::Config {

template <class T>
class ConfigBase {
    static_assert(std::is_base_of_v<ConfigDataBase, T>, "table records derive from ConfigDataBase");

public:
    using Record = T;

    virtual ~ConfigBase() = default;

    // The record stored under `key`; logs "can't find ..." and answers nullptr when there is none.
    const T* GetData(std::uint32_t key) const {
        if (const T* record = m_Datas.Find(key)) return record;
        engine::Log::Error(
            fmt::format("can't find {} data by key = {}", T::Layout().Schema().tableClass, key));
        return nullptr;
    }

    // All records in table order. Built on the first call; later calls hand out the same list, even
    // when records were added since.
    const std::vector<const T*>& GetDataList() const {
        if (!_list) {
            _list.emplace();
            _list->reserve(m_Datas.size());
            for (const auto& [key, record] : m_Datas)
                _list->push_back(&record);
        }
        return *_list;
    }

    // Adds a record under its own key; a record whose key is already present is ignored.
    void AddData(T Data) {
        std::uint32_t key = Data.Key();
        m_Datas.TryAdd(key, std::move(Data));
    }

    // Stores a record under the given key (the loader's way in, with the key of the file's pair);
    // returns false and keeps the first record when the key is present.
    bool Insert(std::uint32_t key, T record) { return m_Datas.TryAdd(key, std::move(record)); }

    // Runs every record's post-processing in table order; stops at the first record that fails.
    bool DeserializeDataMember(std::string* error = nullptr) {
        for (std::size_t i = 0; i < m_Datas.size(); ++i) {
            std::string why;
            if (!m_Datas.ValueAt(i).DeserializeMember(&why)) {
                if (error) *error = fmt::format("record with key {}: {}", m_Datas.KeyAt(i), why);
                return false;
            }
        }
        return true;
    }

    const OrderedMap<std::uint32_t, T>& Datas() const { return m_Datas; }
    std::size_t Count() const { return m_Datas.size(); }
    void Reserve(std::size_t count) { m_Datas.reserve(count); }

private:
    OrderedMap<std::uint32_t, T> m_Datas;
    mutable std::optional<std::vector<const T*>> _list;
};

}  // namespace peckish::Assets::Config
