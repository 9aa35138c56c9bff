#pragma once
// The dump of a table for people and scripts: {"class": "<root class>", "records": [{"key": K,
// "<field>": value, ...}, ...]} on one line, records in table order, texts exactly as stored and a
// null string as null.

#include <string>

#include "game/config/assets/TableSchema.h"

namespace peckish::Assets::Config {

class TableJson {
public:
    // The dump, ending with a line feed.
    static std::string Dump(const RawTable& table);
};

}  // namespace peckish::Assets::Config
