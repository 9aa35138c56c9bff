/*
 * Builds the JSON text by appending to one string, walking the rows in order and, within a row,
 * the schema's fields. Names and texts pass through one quoting helper, while keys and numbers are
 * formatted as bare decimals.
 */
#include "game/config/assets/TableJson.h"

#include <fmt/format.h>

namespace peckish::Assets::Config {

namespace {

// Escapes quotes, backslashes and control characters, which JSON forbids raw inside a string;
// every other byte goes out unchanged, so UTF-8 sequences survive intact.
void AppendString(std::string& out, std::string_view text) {
    out.push_back('"');
    for (char c : text) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20) {
                    out += fmt::format("\\u{:04x}", static_cast<unsigned>(c));
                } else {
                    out.push_back(c);
                }
        }
    }
    out.push_back('"');
}

}  // namespace

std::string TableJson::Dump(const RawTable& table) {
    // The table must have a schema; a default-constructed RawTable has a null one.
    const TableSchema& schema = *table.schema;
    std::string out = "{\"class\": ";
    AppendString(out, schema.tableClass);
    out += ", \"records\": [";
    for (std::size_t row = 0; row < table.RowCount(); ++row) {
        if (row > 0) out += ", ";
        out += fmt::format("{{\"key\": {}", table.Key(row));
        for (std::size_t f = 0; f < schema.fields.size(); ++f) {
            out += ", ";
            AppendString(out, schema.fields[f].name);
            out += ": ";
            if (schema.fields[f].kind == FieldKind::UInt32) {
                out += fmt::format("{}", table.Number(row, f));
            } else if (auto text = table.Text(row, f)) {
                AppendString(out, *text);
            } else {
                out += "null";
            }
        }
        out.push_back('}');
    }
    out += "]}\n";
    return out;
}

}  // namespace peckish::Assets::Config
