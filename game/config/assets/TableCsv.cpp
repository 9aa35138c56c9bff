/*
 * Parses CSV text into a RawTable that follows a given schema. Read checks size and encoding
 * first, lets SplitRows cut the whole text into rows of cells, compares the first row with the
 * schema's field names, and then converts the other rows cell by cell. Each row carries the line
 * it started on, so that later checks can name it. The first problem ends the reading with a
 * message, and the result is handed over only after the last row has passed.
 */
#include "game/config/assets/TableCsv.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

namespace peckish::Assets::Config {

namespace {

struct Cell {
    std::string text;
    // Kept because the text alone cannot tell a bare \N, which is null, from a quoted one, which
    // is those two characters.
    bool quoted = false;
};

struct Row {
    std::size_t line = 0;  // where the row starts, from 1
    std::vector<Cell> cells;
};

// The line (from 1) and column (from 1, in bytes) of an offset.
std::pair<std::size_t, std::size_t> Where(std::string_view text, std::size_t offset) {
    // Scans from the start of the text, which is affordable because it is called only to word an
    // error.
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    return {line, offset - lineStart + 1};
}

// Offset of the first byte that is not valid UTF-8, or npos.
std::size_t FindInvalidUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<std::uint8_t>(text[i]);
        std::size_t length = c < 0x80             ? 1
                             : (c & 0xE0) == 0xC0 ? 2
                             : (c & 0xF0) == 0xE0 ? 3
                             : (c & 0xF8) == 0xF0 ? 4
                                                  : 0;
        if (length == 0 || i + length > text.size()) return i;
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        std::uint32_t cp = length == 1 ? c : c & (0x7F >> length);
        for (std::size_t k = 1; k < length; ++k) {
            auto b = static_cast<std::uint8_t>(text[i + k]);
            if ((b & 0xC0) != 0x80) return i;
            cp = (cp << 6) | (b & 0x3F);
        }
        // Indexed by length: a code point below the entry was written with more bytes than it
        // needs. C0 80 decodes to 0, below 0x80, and is refused.
        static constexpr std::uint32_t kLowest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLowest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
        i += length;
    }
    return std::string_view::npos;
}

// One pass with two running positions, `pos` in bytes and `line` for messages. Every path through
// the loops must move `pos` forward or return, and `line` must grow at each line break, inside
// quotes too, or the rows after it are reported on the wrong line.
bool SplitRows(std::string_view text, std::vector<Row>& rows, std::string& error) {
    std::size_t pos = 0, line = 1;
    const std::size_t n = text.size();
    auto isBreak = [&](std::size_t at) { return at < n && (text[at] == '\n' || text[at] == '\r'); };
    auto skipBreak = [&] {
        // A CR LF pair is one break, so it counts as one line. Call this only when `pos` stands on
        // a break.
        if (text[pos] == '\r' && pos + 1 < n && text[pos + 1] == '\n') ++pos;
        ++pos;
        ++line;
    };
    while (pos < n) {
        if (isBreak(pos)) {  // an empty line holds no row
            skipBreak();
            continue;
        }
        Row row;
        row.line = line;
        while (true) {
            Cell cell;
            if (pos < n && text[pos] == '"') {
                cell.quoted = true;
                std::size_t open = pos++;
                while (true) {
                    if (pos >= n) {
                        error = fmt::format("line {}: the quoted cell opened here is never closed",
                                            Where(text, open).first);
                        return false;
                    }
                    char c = text[pos];
                    if (c == '"') {
                        // A doubled quote stands for one quote and the cell goes on; a single one
                        // closes it.
                        if (pos + 1 < n && text[pos + 1] == '"') {
                            cell.text.push_back('"');
                            pos += 2;
                            continue;
                        }
                        ++pos;
                        break;
                    }
                    if (c == '\n') ++line;
                    cell.text.push_back(c);
                    ++pos;
                }
                // A closed cell may be followed only by a comma, a line break or the end of the
                // text.
                if (pos < n && text[pos] != ',' && !isBreak(pos)) {
                    auto [l, col] = Where(text, pos);
                    error = fmt::format("line {}, column {}: text after the closing quote of a cell", l, col);
                    return false;
                }
            } else {
                std::size_t start = pos;
                while (pos < n && text[pos] != ',' && !isBreak(pos)) {
                    if (text[pos] == '"') {
                        auto [l, col] = Where(text, pos);
                        error = fmt::format(
                            "line {}, column {}: a quote inside a cell that does not start with one (quote "
                            "the "
                            "cell and double the quote)",
                            l, col);
                        return false;
                    }
                    ++pos;
                }
                cell.text.assign(text.substr(start, pos - start));
            }
            row.cells.push_back(std::move(cell));
            if (pos < n && text[pos] == ',') {
                // After a comma another cell is read even at the end of the text, so "a," gives
                // two cells, the second empty.
                ++pos;
                continue;
            }
            if (pos < n) skipBreak();
            break;
        }
        rows.push_back(std::move(row));
    }
    return true;
}

bool ParseUInt32(std::string_view text, std::uint32_t& out) {
    // Ten digits are enough for 4294967295, and at most 9999999999 can build up in 64 bits before
    // the range test. Signs, spaces and an eleventh digit, even a leading zero, are refused.
    if (text.empty() || text.size() > 10) return false;
    std::uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (v > 0xFFFFFFFFull) return false;
    out = static_cast<std::uint32_t>(v);
    return true;
}

}  // namespace

bool TableCsv::Read(std::string_view text, const TableSchema& schema, RawTable& out, std::string& error) {
    if (text.size() > (1u << 30)) {
        error = "the file is larger than 1 GiB";
        return false;
    }
    // A byte order mark would otherwise become part of the first header cell and spoil the
    // comparison with the field names.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    if (std::size_t bad = FindInvalidUtf8(text); bad != std::string_view::npos) {
        auto [line, column] = Where(text, bad);
        error = fmt::format("line {}, column {}: the text is not valid UTF-8", line, column);
        return false;
    }
    std::vector<Row> rows;
    if (!SplitRows(text, rows, error)) return false;
    if (rows.empty()) {
        error = "the file has no header row";
        return false;
    }

    const std::vector<TableField>& fields = schema.fields;
    const Row& header = rows.front();
    bool headerMatches = header.cells.size() == fields.size();
    // The size comparison comes first because the loop indexes both lists with the same `i`. Names
    // must be equal byte for byte and in the same order.
    for (std::size_t i = 0; headerMatches && i < fields.size(); ++i) {
        headerMatches = header.cells[i].text == fields[i].name;
    }
    if (!headerMatches) {
        std::string expected, actual;
        for (const TableField& f : fields)
            expected += (expected.empty() ? "" : ",") + std::string(f.name);
        for (const Cell& c : header.cells)
            actual += (actual.empty() ? "" : ",") + c.text;
        error = fmt::format("line {}: the header row is \"{}\"; {} needs \"{}\"", header.line, actual,
                            schema.tableClass, expected);
        return false;
    }

    const int keyField = schema.FieldIndex("ID");
    // Filled locally and moved to `out` at the end, which keeps `out` untouched on every failure.
    RawTable table(&schema);
    table.Reserve(rows.size() - 1);
    std::unordered_map<std::uint32_t, std::size_t> keyLines;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        Row& row = rows[r];
        // Must stand before the cells are indexed by field number below.
        if (row.cells.size() != fields.size()) {
            error = fmt::format("line {}: {} cells, the header has {}", row.line, row.cells.size(),
                                fields.size());
            return false;
        }
        std::uint32_t key = 0;
        if (keyField >= 0 && !ParseUInt32(row.cells[keyField].text, key)) {
            error = fmt::format("line {}: the ID \"{}\" is not a whole number from 0 to 4294967295", row.line,
                                row.cells[keyField].text);
            return false;
        }
        // try_emplace keeps the first entry, so the message can name the line that used the ID
        // before.
        if (auto [it, added] = keyLines.try_emplace(key, row.line); !added) {
            error = fmt::format("line {}: ID {} is already used on line {}", row.line, key, it->second);
            return false;
        }
        std::size_t index = table.AddRow(key);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            const Cell& cell = row.cells[f];
            if (fields[f].kind == FieldKind::UInt32) {
                // A UInt32 ID column is stored twice: as the row's key above and as an ordinary
                // field here.
                std::uint32_t number;
                if (!ParseUInt32(cell.text, number)) {
                    error = fmt::format("line {}: {} \"{}\" is not a whole number from 0 to 4294967295",
                                        row.line, fields[f].name, cell.text);
                    return false;
                }
                table.SetNumber(index, f, number);
            } else if (!cell.quoted && cell.text == "\\N") {
                // Only the unquoted \N comes here. An empty cell goes to SetText as an empty
                // string.
                table.SetNull(index, f);
            } else {
                table.SetText(index, f, cell.text);
            }
        }
    }
    out = std::move(table);
    return true;
}

}  // namespace peckish::Assets::Config
