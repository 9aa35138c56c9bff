#pragma once
// A record class's fields, declared once: names and types for the table file (its TableSchema) and
// the members they fill, so loading, exporting and dumping share one declaration.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "game/config/assets/TableSchema.h"

namespace peckish::Assets::Config {

template <class F>
class RecordLayout {
public:
    struct Field {
        TableField field;
        std::uint32_t F::*number = nullptr;
        std::optional<std::string> F::*text = nullptr;
    };

    static Field Number(std::string_view name, std::uint32_t F::*member) {
        return {{name, FieldKind::UInt32}, member, nullptr};
    }
    static Field Text(std::string_view name, std::optional<std::string> F::*member) {
        return {{name, FieldKind::String}, nullptr, member};
    }

    RecordLayout(std::string_view tableClass, std::string_view recordClass,
                 std::initializer_list<Field> fields)
        : m_fields(fields) {
        m_schema.tableClass = tableClass;
        m_schema.recordClass = recordClass;
        for (const Field& f : m_fields)
            m_schema.fields.push_back(f.field);
    }

    const TableSchema& Schema() const { return m_schema; }

    // The record of one row (the row's schema must be this one).
    F FromRow(const RawTable& table, std::size_t row) const {
        F record;
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].number) {
                record.*m_fields[i].number = table.Number(row, i);
            } else if (auto text = table.Text(row, i)) {
                record.*m_fields[i].text = std::string(*text);
            }
        }
        return record;
    }

    // Appends the record as a row under `key`.
    void ToRow(const F& record, std::uint32_t key, RawTable& table) const {
        std::size_t row = table.AddRow(key);
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            if (m_fields[i].number) {
                table.SetNumber(row, i, record.*m_fields[i].number);
            } else if (const auto& text = record.*m_fields[i].text) {
                table.SetText(row, i, *text);
            }
        }
    }

private:
    TableSchema m_schema;
    std::vector<Field> m_fields;
};

}  // namespace peckish::Assets::Config
