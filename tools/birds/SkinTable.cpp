/*
 * Turns the skin table's CSV into SkinRow values, all or nothing. Read loads the whole text,
 * parses it by the schema, finds the columns by name and passes each row's two file names through
 * IsPlainName; the first bad one ends the read with an error instead of a shorter list.
 */
#include "tools/birds/SkinTable.h"

#include <fstream>
#include <sstream>

#include "game/config/assets/TableCsv.h"
#include "game/config/assets/TableSchema.h"

namespace peckish::birds {

namespace {

using Assets::Config::RawTable;
using Assets::Config::TableCsv;
using Assets::Config::TableSchema;

// Letters, digits, '_' and '-': nothing that could reach outside the folder it is written to.
bool IsPlainName(const std::string& name) {
    if (name.empty()) return false;
    for (char ch : name) {
        // Only ASCII passes, whatever the locale. A dot is refused as well, so "../x" fails at its
        // first character and "bird.json" at its fifth.
        const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                        ch == '_' || ch == '-';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<SkinRow>> SkinTable::Read(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot read the skin table";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    const TableSchema* schema = TableSchema::Find("SkinConfigDataConfig");
    RawTable table;
    std::string reason;
    // The schema is tested first, so it is dereferenced only when it was found; the message below
    // makes the same distinction.
    if (!schema || !TableCsv::Read(text.str(), *schema, table, reason)) {
        *error = path + ": " + (schema ? reason : "the skin table's layout is unknown");
        return std::nullopt;
    }
    const int type = schema->FieldIndex("Type"), icon = schema->FieldIndex("Icon"),
              prefab = schema->FieldIndex("Prefab");
    std::vector<SkinRow> rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        SkinRow row;
        row.id = table.Key(r);
        row.type = table.Number(r, static_cast<std::size_t>(type));
        // A cell without text becomes an empty string, which IsPlainName then refuses.
        row.icon = std::string(table.Text(r, static_cast<std::size_t>(icon)).value_or(""));
        row.prefab = std::string(table.Text(r, static_cast<std::size_t>(prefab)).value_or(""));
        for (const auto& [column, value] : {std::pair{"Icon", &row.icon}, std::pair{"Prefab", &row.prefab}}) {
            if (!IsPlainName(*value)) {
                *error = path + ": skin " + std::to_string(row.id) + ": " + column + " \"" + *value +
                         "\" is not a plain name (letters, digits, '_' and '-')";
                return std::nullopt;
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace peckish::birds
