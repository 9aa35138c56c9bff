/*
 * Looks up table schemas by name and stores decoded rows in a compact form. A row is a key plus
 * one run of cells, and a text cell holds an offset and size instead of a pointer. The offset
 * counts into either the bytes the table was read from or the table's own string, and the top bit
 * of the size tells which. Rows must be added before their cells are set.
 */
#include "game/config/assets/TableSchema.h"

#include <array>

#include "game/config/ConstStringData.h"
#include "game/config/ConstStringDataCN.h"
#include "game/config/assets/LevelIndexData.h"
#include "game/config/assets/SkinConfigData.h"
#include "game/config/assets/TestConfigData.h"

namespace peckish::Assets::Config {

namespace {

std::string_view AfterLastDot(std::string_view name) {
    std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

}  // namespace

int TableSchema::FieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

std::string_view TableSchema::ShortTableClass() const {
    return AfterLastDot(tableClass);
}
std::string_view TableSchema::ShortRecordClass() const {
    return AfterLastDot(recordClass);
}

// The array is static because the returned span only points at it; it is filled on the first call
// from the record classes' layouts.
std::span<const TableSchema* const> TableSchema::Known() {
    static const std::array<const TableSchema*, 5> known = {
        &ConstStringData::Layout().Schema(), &ConstStringDataCN::Layout().Schema(),
        &SkinConfigData::Layout().Schema(),  &LevelIndexData::Layout().Schema(),
        &TestConfigData::Layout().Schema(),
    };
    return known;
}

const TableSchema* TableSchema::Find(std::string_view tableClass) {
    for (const TableSchema* schema : Known()) {
        if (schema->tableClass == tableClass || schema->ShortTableClass() == tableClass) return schema;
    }
    return nullptr;
}

RawTable::RawTable(const TableSchema* tableSchema, std::span<const std::uint8_t> viewed)
    : schema(tableSchema),
      m_viewed(reinterpret_cast<const char*>(viewed.data())),
      m_viewedSize(viewed.size()) {}

std::optional<std::string_view> RawTable::Text(std::size_t row, std::size_t field) const {
    const FieldCell& cell = Cell(row, field);
    // Null must be tested first: its marker has every bit set, so it would also pass the owned
    // test below.
    if (cell.size == kNull) return std::nullopt;
    // Masking off the top bit restores the length: 0x80000005 is an owned text of 5 bytes. A later
    // SetText may reallocate the string, so a view of an owned text must not be kept across it.
    if (cell.size & kOwned) return std::string_view(m_owned).substr(cell.value, cell.size & ~kOwned);
    return std::string_view(m_viewed + cell.value, cell.size);
}

void RawTable::Reserve(std::size_t rows) {
    m_keys.reserve(rows);
    m_cells.reserve(rows * schema->fields.size());
}

std::size_t RawTable::AddRow(std::uint32_t key) {
    m_keys.push_back(key);
    // New cells take their defaults, value 0 and size kNull, which is what makes fresh numbers
    // zero and fresh texts null.
    m_cells.resize(m_cells.size() + schema->fields.size());
    return m_keys.size() - 1;
}

void RawTable::SetText(std::size_t row, std::size_t field, std::string_view text) {
    FieldCell& cell = Cell(row, field);
    // Texts over 2 GiB cannot be marked; tables are far smaller (the reader refuses files over 1 GiB).
    const auto size = static_cast<std::uint32_t>(text.size());
    // Only a text lying wholly inside the viewed bytes can be stored as an offset into them.
    if (m_viewed && text.data() >= m_viewed && text.data() + text.size() <= m_viewed + m_viewedSize) {
        cell = {static_cast<std::uint32_t>(text.data() - m_viewed), size};
    } else {
        // The offset is taken before the append: with 10 bytes already owned, a 3-byte text gets
        // offset 10 and size 0x80000003. An empty text gets size 0x80000000, so it stays distinct
        // from null.
        cell = {static_cast<std::uint32_t>(m_owned.size()), size | kOwned};
        m_owned.append(text);
    }
}

}  // namespace peckish::Assets::Config
