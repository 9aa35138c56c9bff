#pragma once
// The spreadsheet side of the table tool chain: a UTF-8 CSV whose header row names the record's
// fields in order, one record a row. Cells may be quoted (holding commas, doubled quotes and line
// breaks); an empty cell is an empty string and an unquoted \N a null string.

#include <string>
#include <string_view>

#include "game/config/assets/TableSchema.h"

namespace peckish::Assets::Config {

class TableCsv {
public:
    // Reads the rows of `text` into `out` (whose texts it owns), keyed by their ID. On failure answers
    // false with the reason, naming the line, in `error`, and leaves `out` untouched.
    static bool Read(std::string_view text, const TableSchema& schema, RawTable& out, std::string& error);
};

}  // namespace peckish::Assets::Config
