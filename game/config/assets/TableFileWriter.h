#pragma once
// Writes a config table file: the object graph of a filled table object as an MS-NRBF stream, laid
// out record for record as the reference serializer lays it out, so that such a reader reads it into
// the same classes and our reader reads the reference files.

#include <cstdint>
#include <string_view>
#include <vector>

#include "game/config/assets/TableSchema.h"

namespace peckish::Assets::Config {

class TableFileWriter {
public:
    // The code library the game's classes are said to live in.
    static constexpr std::string_view kDefaultLibrary =
        "Peckish.Config, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    // The file for `table`'s rows in their order. Equal texts are written once and referred to
    // afterwards; an empty table is written as a dictionary that was never filled.
    static std::vector<std::uint8_t> Write(const RawTable& table, std::string_view library = kDefaultLibrary);
};

}  // namespace peckish::Assets::Config
