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

void RawTable::Reserve(std::size_t rows) {
    m_keys.reserve(rows);
    m_values.reserve(rows * schema->fields.size());
}

std::span<FieldValue> RawTable::AddRow(std::uint32_t key) {
    m_keys.push_back(key);
    std::size_t width = schema->fields.size();
    m_values.resize(m_values.size() + width);
    return {m_values.data() + m_values.size() - width, width};
}

std::string_view RawTable::Own(std::string text) {
    return m_owned.emplace_back(std::move(text));
}

}  // namespace peckish::Assets::Config
