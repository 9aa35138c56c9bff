#pragma once
// What a table file holds, independent of the record classes: the table and record class names, the
// record's fields in declaration order, and the decoded rows (RawTable). The reader, the writer, the
// exporter and the dumper all work on these; the typed tables are built from a RawTable.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace peckish::Assets::Config {

// The two field types records use: unsigned 32-bit numbers and strings (which may be null).
enum class FieldKind : std::uint8_t { UInt32, String };

struct TableField {
    std::string_view name;
    FieldKind kind;
};

struct TableSchema {
    std::string_view tableClass;   // full name of the table class, e.g. "Assets.Config.LevelIndexDataConfig"
    std::string_view recordClass;  // full name of the record class, e.g. "Assets.Config.LevelIndexData"
    std::vector<TableField> fields;

    // Index of the field named `name`, or -1.
    int FieldIndex(std::string_view name) const;
    // The table class name without its namespace ("LevelIndexDataConfig").
    std::string_view ShortTableClass() const;
    // The record class name without its namespace; also the table's resource name under "Config/".
    std::string_view ShortRecordClass() const;

    // The game's five tables.
    static std::span<const TableSchema* const> Known();
    // A known table by its table class name, with or without namespace; nullptr if none.
    static const TableSchema* Find(std::string_view tableClass);
};

// One field of one row. Text views point into the bytes the table was read from, or into the
// RawTable's own storage.
struct FieldValue {
    std::uint32_t number = 0;
    std::optional<std::string_view> text;  // nullopt: a null string
};

// The rows of one table in stream order, each with its key and one value per schema field.
class RawTable {
public:
    const TableSchema* schema = nullptr;

    RawTable() = default;
    explicit RawTable(const TableSchema* tableSchema) : schema(tableSchema) {}
    // Move only: a copy's views would still point into the original's storage.
    RawTable(RawTable&&) = default;
    RawTable& operator=(RawTable&&) = default;
    RawTable(const RawTable&) = delete;
    RawTable& operator=(const RawTable&) = delete;

    std::size_t RowCount() const { return m_keys.size(); }
    std::uint32_t Key(std::size_t row) const { return m_keys[row]; }
    const FieldValue& Value(std::size_t row, std::size_t field) const {
        return m_values[row * schema->fields.size() + field];
    }

    void Reserve(std::size_t rows);
    // Appends a row; returns its values (one per field, all zero or null) to fill in.
    std::span<FieldValue> AddRow(std::uint32_t key);
    // Keeps a copy of the text in the table itself and returns a view of it.
    std::string_view Own(std::string text);

private:
    std::vector<std::uint32_t> m_keys;
    std::vector<FieldValue> m_values;
    std::deque<std::string> m_owned;  // a deque: growing it never moves the texts
};

}  // namespace peckish::Assets::Config
