#pragma once
// Reads a config table file: one object graph in the published binary object-graph stream format
// (MS-NRBF), holding a table object, its UInt32-keyed dictionary, the pair array and the records.
//
// The file is outside data. Every length, count and id is checked against what is left of the input
// before anything is allocated; ids are any signed 32-bit numbers; references are resolved once the
// whole stream has been read; nested objects are read with an explicit stack, never by recursion.
// Anything malformed, truncated, of another root class, with invalid UTF-8 or a repeated key gives
// an error naming the fault and its byte offset, and no table.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "game/config/assets/TableSchema.h"

namespace peckish::Assets::Config {

struct TableError {
    std::size_t offset = 0;  // byte offset in the file where the fault was found
    std::string message;

    // "at byte 12: message"
    std::string ToString() const;
};

class TableFileReader {
public:
    // Decodes `bytes` into `out`. With `expected`, the root object must be of that table class;
    // without, of any of the known tables. The texts of `out` view `bytes`, which must outlive it.
    // On failure, answers false with the fault in `error` and leaves `out` untouched.
    static bool Read(std::span<const std::uint8_t> bytes, const TableSchema* expected, RawTable& out,
                     TableError& error);
};

}  // namespace peckish::Assets::Config
