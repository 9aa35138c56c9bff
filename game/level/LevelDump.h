#pragma once
// The level just built, as JSON, for tests and designers: every child of the level root (name,
// world position, local scale, active flag, and whether its root body is kinematic: null when it
// has none), the end markers and legs, LevelInfo and the height cache.

#include <nlohmann/json.hpp>
#include <string>

namespace peckish {

class LevelMaker;
class GameData;

class LevelDump {
public:
    static nlohmann::ordered_json Dump(const LevelMaker& maker, const GameData& data);
    // One top-level field a line, one level object a line.
    static std::string ToText(const nlohmann::ordered_json& dump);
};

}  // namespace peckish
