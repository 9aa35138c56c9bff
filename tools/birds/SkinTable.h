#pragma once
// The rows of the skin table source (ID, Type, Icon, Prefab), read with the table tool chain's own
// CSV reader so the tool sees exactly the skins the game will.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace peckish::birds {

struct SkinRow {
    std::uint32_t id = 0;
    std::uint32_t type = 0;  // 1 a bird, 2 a tail
    std::string icon;        // the picture "Image/Skins/<icon>"
    std::string prefab;      // the player template "balls/<prefab>"
};

class SkinTable {
public:
    // The rows of the CSV file in table order, or nullopt with the reason (naming the file, and the
    // row when one is at fault). Icon and Prefab become file names, so each must be a plain name.
    static std::optional<std::vector<SkinRow>> Read(const std::string& path, std::string* error);
};

}  // namespace peckish::birds
