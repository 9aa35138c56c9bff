#pragma once
// What a table file holds, independent of the record classes: the table and record class names, the
// record's fields in declaration order, and the decoded rows (RawTable). The reader, the writer, the
// exporter and the dumper all work on these; the typed tables are built from a RawTable.

#include <cstddef>
#include <cstdint>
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

// The rows of one table in stream order, each with its key and one value per schema field: a number
// for UInt32 fields, a text or null for string fields. Texts that lie inside the bytes the table was
// read from are viewed there (those bytes must outlive the table); any other text is copied in.
class RawTable {
public:
    const TableSchema* schema = nullptr;

    RawTable() = default;
    explicit RawTable(const TableSchema* tableSchema, std::span<const std::uint8_t> viewed = {});
    RawTable(RawTable&&) = default;
    RawTable& operator=(RawTable&&) = default;
    RawTable(const RawTable&) = delete;
    RawTable& operator=(const RawTable&) = delete;

    std::size_t RowCount() const { return m_keys.size(); }
    std::uint32_t Key(std::size_t row) const { return m_keys[row]; }
    std::uint32_t Number(std::size_t row, std::size_t field) const { return Cell(row, field).value; }
    // The text, or nullopt for a null string.
    std::optional<std::string_view> Text(std::size_t row, std::size_t field) const;

    void Reserve(std::size_t rows);
    // Appends a row with every number 0 and every text null; answers its index.
    std::size_t AddRow(std::uint32_t key);
    void SetNumber(std::size_t row, std::size_t field, std::uint32_t number) {
        Cell(row, field).value = number;
    }
    void SetText(std::size_t row, std::size_t field, std::string_view text);
    void SetNull(std::size_t row, std::size_t field) { Cell(row, field) = {0, kNull}; }

private:
    // A number in `value`; a text as its offset in `value` and its size in `size`, whose top bit says
    // whether it lies in the table's own copy or in the viewed bytes.
    struct FieldCell {
        std::uint32_t value = 0;
        std::uint32_t size = kNull;
    };
    static constexpr std::uint32_t kNull = 0xFFFFFFFFu;
    static constexpr std::uint32_t kOwned = 0x80000000u;

    FieldCell& Cell(std::size_t row, std::size_t field) {
        return m_cells[row * schema->fields.size() + field];
    }
    const FieldCell& Cell(std::size_t row, std::size_t field) const {
        return m_cells[row * schema->fields.size() + field];
    }

    std::vector<std::uint32_t> m_keys;
    std::vector<FieldCell> m_cells;
    const char* m_viewed = nullptr;
    std::size_t m_viewedSize = 0;
    std::string m_owned;
};

}  // namespace peckish::Assets::Config
