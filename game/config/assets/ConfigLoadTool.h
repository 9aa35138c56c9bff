#pragma once
// Loads config tables: a table resource "Config/<record class without namespace>" through a byte
// provider (the game's resource loader), or a table from bytes already at hand.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/config/assets/ConfigBase.h"
#include "game/config/assets/TableFileReader.h"

namespace peckish::Assets::Config {

// The bytes of the resource at `path` ("Config/LevelIndexData"), or nullopt when there is none.
using ConfigBytesProvider = std::function<std::optional<std::vector<std::uint8_t>>(const std::string& path)>;

class ConfigLoadTool {
public:
    // Loads the table resource of record class F into a new table T. On any failure (no resource,
    // a malformed file, another root class, a repeated key, a record whose text cannot be cleaned up)
    // answers nullptr with the reason in `error`.
    template <class T, class F>
    static std::unique_ptr<T> LoadConfig(const ConfigBytesProvider& provider, std::string* error = nullptr) {
        return LoadFromPath<T, F>(ResourcePath(F::Layout().Schema().recordClass), provider, error);
    }

    // Loads a table from bytes; answers nullptr, with no error, when there are no bytes.
    template <class T, class F>
    static std::unique_ptr<T> LoadConfig(std::optional<std::span<const std::uint8_t>> stream,
                                         std::string* error = nullptr) {
        static_assert(std::is_base_of_v<ConfigBase<F>, T>, "T is the table of records F");
        if (!stream) return nullptr;
        RawTable raw;
        TableError fault;
        if (!TableFileReader::Read(*stream, &F::Layout().Schema(), raw, fault)) {
            if (error) *error = fault.ToString();
            return nullptr;
        }
        auto table = std::make_unique<T>();
        table->Reserve(raw.RowCount());
        for (std::size_t row = 0; row < raw.RowCount(); ++row) {
            table->Insert(raw.Key(row), F::Layout().FromRow(raw, row));
        }
        if (!table->DeserializeDataMember(error)) return nullptr;
        return table;
    }

    // "Config/" + the part of `recordClass` after its last dot.
    static std::string ResourcePath(std::string_view recordClass);

    // Loads the table at a resource path through the provider.
    template <class T, class F>
    static std::unique_ptr<T> LoadFromPath(const std::string& path, const ConfigBytesProvider& provider,
                                           std::string* error) {
        std::optional<std::vector<std::uint8_t>> bytes = provider ? provider(path) : std::nullopt;
        if (!bytes) {
            if (error) *error = path + ": no such resource";
            return nullptr;
        }
        std::string why;
        auto table = LoadConfig<T, F>(std::span<const std::uint8_t>(*bytes), &why);
        if (!table && error) *error = path + ": " + why;
        return table;
    }
};

}  // namespace peckish::Assets::Config
