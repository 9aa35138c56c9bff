#pragma once
// A level shown on its own, for the program's --level flag: in a world running the level scene
// (Scenes/LevelTest), builds level N from the content's level index, shows the first background and
// hangs a stand-in bird (drawn only, no body) at the start, in front of the camera's start pose.

#include <string>

namespace engine {
class World;
}

namespace peckish {

class LevelPreview {
public:
    static bool Build(engine::World& world, int level, std::string* error);
};

}  // namespace peckish
