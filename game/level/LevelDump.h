#pragma once
// The level just built, as JSON, for tests and designers: every child of the level root (name,
// world position, local scale, active flag, and whether its root body is kinematic: null when it
// has none), the end markers and legs, LevelInfo and the height cache. The digests of the 200
// levels' dumps are kept with the tests, so that a change to how levels are built is seen.

#include <nlohmann/json.hpp>
#include <string>

namespace engine {
class World;
}

namespace peckish {

class LevelMaker;
class GameData;

class LevelDump {
public:
    static nlohmann::ordered_json Dump(const LevelMaker& maker, const GameData& data);
    // One top-level field a line, one level object a line.
    static std::string ToText(const nlohmann::ordered_json& dump);
    // In a world running the level scene: clears the level built last, as the player controller
    // does, builds level `level` and gives its dump's text (empty without a GameData and LevelMaker).
    static std::string Rebuild(engine::World& world, int level);
    // A short fingerprint of a dump's text: 16 hex digits.
    static std::string Digest(const std::string& text);
};

}  // namespace peckish
